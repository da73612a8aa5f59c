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

signals:
    void dropDown();
};
