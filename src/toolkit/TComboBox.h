#pragma once

#include <QComboBox>

// A drop-down list that says when its list is about to open, so that its owner can move or
// size it first (the list opens below the box's new place).
class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

    // Makes the list's pop-up window now: made at the first opening, it held the user-interface
    // thread long enough to stall the scoreboard's running text.
    void prepareDropDown();

signals:
    void dropDown();
};
