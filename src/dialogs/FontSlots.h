#pragma once

#include "platform/Prompts.h"

class TFormTablo;

// The scoreboard's six font slots, numbered 1 to 6: slot 1 the title, 2 the clock, 3 the
// names bar, 4 the score area, 5 the running text, 6 the sets won. A slot is read from one
// element and written to its element, slot 6 to both sets-won labels.
namespace FontSlots {

constexpr int kCount = 6;

FontChoice read(const TFormTablo &board, int slot);
void write(TFormTablo &board, int slot, const FontChoice &choice);

} // namespace FontSlots
