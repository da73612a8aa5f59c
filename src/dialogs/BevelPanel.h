#pragma once

#include <QFrame>

// A plain panel framed by two lowered bevels of the given width each (outer, then inner),
// shadow at the top and left, highlight at the bottom and right.
class BevelPanel : public QFrame
{
public:
    explicit BevelPanel(int bevelWidth, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bevelWidth;
};
