#pragma once

#include <QFont>
#include <QString>

// The largest font size, in whole points, at which `caption` on one line is narrower than
// `width` and the line's full height (ascent and descent) is no more than `height`, so no
// descender ("g", "p") and no accent is cut by the label's edge: the search starts at the
// largest whole point size whose character height is at most `height` pixels and goes down
// one point at a time, never below `minPoints` (a caption too wide even then is cut off by its
// label). The result is read back in points from the font that stopped the search. Face and
// style come from `font`; only its size is changed.
int fitFontPoints(QFont font, const QString &caption, int width, int height, int ppi, int minPoints);
