/*
 * Maps a slot number to the board element that carries its font and colour, for reading and for
 * writing alike. Slots 4 and 5 have branches of their own, while 1, 2, 3 and 6 share a lookup. An
 * unknown number reads as a default FontChoice and writes nothing.
 */
#include "dialogs/FontSlots.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/TFormTablo.h"
#include "toolkit/TPanel.h"

namespace FontSlots {

namespace {

// Null for 4 and 5 as well as for unknown numbers, so callers handle those two slots first.
TLabel3D *labelOf(const TFormTablo &board, int slot)
{
    switch (slot) {
    case 1: return board.Label1;
    case 2: return board.Label2;
    case 3: return board.Label3;
    case 6: return board.LabelPart1;
    default: return nullptr;
    }
}

} // namespace

FontChoice read(const TFormTablo &board, int slot)
{
    if (slot == 4)
        return {board.Label4->font(), board.Label4->fontColor()};
    if (slot == 5)
        return {board.RunLabel->rFont(), board.RunLabel->rFontColor()};
    if (TLabel3D *label = labelOf(board, slot))
        return {label->font(), label->fontColor()};
    return {};
}

void write(TFormTablo &board, int slot, const FontChoice &choice)
{
    if (slot == 4) {
        board.Label4->setFont(choice.font);
        board.Label4->setFontColor(choice.color);
    } else if (slot == 5) {
        board.RunLabel->setRFont(choice.font);
        board.RunLabel->setRFontColor(choice.color);
    } else if (TLabel3D *label = labelOf(board, slot)) {
        label->setFont(choice.font);
        label->setFontColor(choice.color);
        // The second label copies what the first holds after the assignment, so reading slot 6
        // from LabelPart1 alone is enough.
        if (slot == 6) {
            board.LabelPart2->setFont(board.LabelPart1->font());
            board.LabelPart2->setFontColor(board.LabelPart1->fontColor());
        }
    }
}

} // namespace FontSlots
