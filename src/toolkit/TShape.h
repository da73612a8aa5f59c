#pragma once

#include "platform/Colors.h"

#include <QWidget>

// A lightweight filled circle: diameter min(width, height), centred in its box, a one-pixel
// outline in the pen colour and filled with the brush colour.
class TShape : public QWidget
{
    Q_OBJECT
public:
    explicit TShape(QWidget *parent = nullptr);

    TColor penColor() const { return m_penColor; }
    void setPenColor(TColor value);
    TColor brushColor() const { return m_brushColor; }
    void setBrushColor(TColor value);

    // The circle's bounding square inside the element.
    QRect circleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_penColor = clBlack;
    TColor m_brushColor = clWhite;
};
