#pragma once

#include "platform/Colors.h"

#include <QFont>
#include <array>

// The scoreboard's six colour slots, in slot order: window background, title, clock, names
// bar, centre area, sets won.
using DisplayColorSlots = std::array<TColor, 6>;
inline constexpr DisplayColorSlots kInitialDisplayColors{clBlack, clTeal, clGreen, clOlive, clGray, clMaroon};

// The six font slots are numbered 1 to 6: title, clock, names bar, score area, running text,
// sets won. A slot holds colour, face and style; the layout owns every size.
inline constexpr int kFontSlotCount = 6;

struct FontSlot
{
    TColor color = clBlack;
    QString face;
    int style = 0; // bit mask as stored: 1 bold, 2 italic, 4 underline, 8 strike-out
};

// Stored style bits from a font and back. Bits above 8 are ignored; FontStyleFromBits clears
// all four styles first.
int FontStyleToBits(const QFont &font);
void FontStyleFromBits(QFont &font, int bits);
