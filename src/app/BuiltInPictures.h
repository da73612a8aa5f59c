#pragma once

#include <QImage>
#include <QPixmap>

// The console's built-in pictures, painted in code: the background of the score area, the
// no-logo picture of a team without a logo, the maker's logo and the button glyphs.
namespace BuiltInPictures {

QImage background(); // 414 x 265: the score area's court
QImage noLogo();     // 115 x 130
QImage makerLogo();  // 80 x 18

QPixmap helpGlyph();     // "?" in a blue disc
QPixmap settingsGlyph(); // a cog
QPixmap fontGlyph();     // the second configuration button
QPixmap soundGlyph();    // a loudspeaker
QPixmap swapGlyph();     // two arrows, opposite ways

} // namespace BuiltInPictures
