#pragma once

class QFont;
class QWidget;

// Font sizes the way the scoreboard's layout counts them: a size of s points is a character
// height (the font's em height, internal leading excluded) of s * ppi / 72 pixels, and back;
// both round to the nearest integer with halves away from zero. Fonts always carry a pixel
// size, so the figures do not depend on how the platform rounds point sizes.
int pointsToPixels(int points, int ppi = 96);
int pixelsToPoints(int pixels, int ppi = 96);

// The logical pixels per inch of the screen the widget is on (96 at the usual setting).
int logicalPpi(const QWidget *widget);

// Size of a font in points, read back from its character height.
int fontPoints(const QFont &font, int ppi = 96);
// Sets the font's character height from a size in points.
void setFontPoints(QFont &font, int points, int ppi = 96);
