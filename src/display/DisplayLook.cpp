/*
 * Packs a font's four styles into one integer and back; bold and italic together give 1 + 2 = 3.
 */
#include "display/DisplayLook.h"

int FontStyleToBits(const QFont &font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

void FontStyleFromBits(QFont &font, int bits)
{
    font.setBold((bits & 1) != 0);
    font.setItalic((bits & 2) != 0);
    font.setUnderline((bits & 4) != 0);
    font.setStrikeOut((bits & 8) != 0);
}
