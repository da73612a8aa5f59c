#pragma once

#include "platform/Colors.h"

#include <QWidget>

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A windowed container: paints its background colour, draws an optional outer and inner
// bevel and docks its children inside bevel and border width (see DockLayout). Without a
// colour of its own it shows its container's colour. Its font colour is kept for the texts
// its children may take over, since a QFont carries no colour.
class TPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);

    // The colour it paints: its own once set, else the nearest container's.
    TColor color() const;
    void setColor(TColor value);
    bool hasOwnColor() const { return m_ownColor; }

    int borderWidth() const;
    void setBorderWidth(int value);

    TBevelCut bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TBevelCut value);
    TBevelCut bevelInner() const { return m_bevelInner; }
    void setBevelInner(TBevelCut value);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int value);

    TColor fontColor() const { return m_fontColor; }
    void setFontColor(TColor value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateInset();

    TColor m_color = clBtnFace;
    bool m_ownColor = false;
    TBevelCut m_bevelOuter = bvNone;
    TBevelCut m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    TColor m_fontColor = clWindowText;
};
