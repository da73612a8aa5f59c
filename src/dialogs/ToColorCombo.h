#pragma once

#include "platform/Colors.h"

#include <QComboBox>
#include <QStyledItemDelegate>

// A drop-down list of colours, drawn by the program: each entry a swatch, with its name
// beside it when DrawColorName is on. Which entries it has is ColorSet: the sixteen named
// colours (clrPure), the twenty-one system colours (clrCtrl) and a last entry "Other..."
// (clrUser) that takes any colour written to it.
class ToColorCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int ColorSet READ colorSetBits WRITE setColorSetBits)
    Q_PROPERTY(uint ColorValue READ colorValue WRITE setColorValue)
    Q_PROPERTY(uint ColorUser READ colorValue WRITE setColorUser)
    Q_PROPERTY(bool DrawColorName READ drawColorName WRITE setDrawColorName)
public:
    enum ColorGroup { clrPure = 1, clrCtrl = 2, clrUser = 4 };
    Q_DECLARE_FLAGS(ColorGroups, ColorGroup)

    explicit ToColorCombo(QWidget *parent = nullptr);

    ColorGroups colorSet() const { return m_colorSet; }
    // Rebuilds the list when the set differs; an empty set counts as clrUser alone.
    void setColorSet(ColorGroups set);

    TColor colorValue() const { return m_value; }
    // Selects the first entry of that colour, else (with clrUser) gives "Other..." the colour;
    // fires Change when the value changed. The same value again does nothing.
    void setColorValue(TColor value);
    // As setColorValue, only when clrUser is in the set.
    void setColorUser(TColor value);

    bool drawColorName() const { return m_drawColorName; }
    void setDrawColorName(bool draw);

    // "Other..." is the selected entry.
    bool isOtherSelected() const;
    TColor entryColor(int index) const;
    // Height of one entry: 12/10 of the font's character height, at least 10 pixels.
    int entryHeight() const;

    // Draws one entry into `rect` on `background`.
    static void drawEntry(QPainter &painter, const QRect &rect, TColor color, const QString &name,
                          bool drawName, const QColor &background, const QColor &text);

signals:
    // The value changed: by the operator's choice or by writing ColorValue.
    void Change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int colorSetBits() const { return int(m_colorSet); }
    void setColorSetBits(int bits) { setColorSet(ColorGroups(bits)); }
    void rebuild();
    void onActivated(int index);

    ColorGroups m_colorSet = ColorGroups(clrPure | clrCtrl);
    TColor m_value = 0;
    bool m_drawColorName = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ToColorCombo::ColorGroups)

// Draws the combo's entries in its drop-down list.
class ColorItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ColorItemDelegate(ToColorCombo *combo);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ToColorCombo *m_combo;
};
