#pragma once

#include "platform/Colors.h"

#include <array>

struct NamedColor
{
    const char *name;
    TColor value;
};

// The sixteen named colours, in the order the colour lists offer them.
inline constexpr std::array<NamedColor, 16> kNamedColors{{
    {"Black", clBlack},   {"Maroon", clMaroon}, {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple}, {"Teal", clTeal},   {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},       {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua}, {"White", clWhite},
}};
