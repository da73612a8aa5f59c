/*
 * A combo box of colours in which the list holds the entries and m_value the colour reported to
 * the program. rebuild fills the list from m_colorSet, each entry carrying its colour under
 * kColorRole. The operator's choice arrives through onActivated, a written value through
 * setColorValue; both store m_value and emit Change. The field and, by way of ColorItemDelegate,
 * the drop-down rows are painted by the same drawEntry, so they look alike.
 */
#include "dialogs/ToColorCombo.h"

#include "platform/NamedColors.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// addItem stores its data argument under Qt::UserRole, so this has to stay the same role.
constexpr int kColorRole = Qt::UserRole;

// System colours in the order of their index.
constexpr std::array<const char *, 21> kSystemColorNames{
    "ScrollBar", "Background", "ActiveCaption", "InactiveCaption", "Menu", "Window", "WindowFrame",
    "MenuText", "WindowText", "CaptionText", "ActiveBorder", "InactiveBorder", "AppWorkSpace",
    "Highlight", "HighlightText", "BtnFace", "BtnShadow", "GrayText", "BtnText",
    "InactiveCaptionText", "BtnHighlight"};

constexpr TColor kOtherInitial = clWhite;

} // namespace

ToColorCombo::ToColorCombo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new ColorItemDelegate(this));
    // activated fires for the operator's choice alone, so the setCurrentIndex calls in
    // setColorValue do not emit Change a second time.
    connect(this, &QComboBox::activated, this, &ToColorCombo::onActivated);
    rebuild();
}

void ToColorCombo::setColorSet(ColorGroups set)
{
    if (!set)
        set = clrUser;
    if (set == m_colorSet)
        return;
    m_colorSet = set;
    rebuild();
    update();
}

void ToColorCombo::rebuild()
{
    const QSignalBlocker block(this);
    clear();
    if (m_colorSet & clrPure) {
        for (const NamedColor &entry : kNamedColors)
            addItem(QString::fromLatin1(entry.name), uint(entry.value));
    }
    if (m_colorSet & clrCtrl) {
        // The position in the array is the colour's index: "Window" at 5 becomes clSystemColor |
        // 5. Reordering the names would put them beside the wrong colours.
        for (std::size_t i = 0; i < kSystemColorNames.size(); ++i)
            addItem(QString::fromLatin1(kSystemColorNames[i]), uint(clSystemColor | TColor(i)));
    }
    // Has to come last: setColorValue and isOtherSelected take the last entry for this one. A
    // rebuild makes it white again.
    if (m_colorSet & clrUser)
        addItem(QStringLiteral("Other..."), uint(kOtherInitial));
    // The first entry shows; the value stays what it was.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

TColor ToColorCombo::entryColor(int index) const
{
    return TColor(itemData(index, kColorRole).toUInt());
}

void ToColorCombo::setColorValue(TColor value)
{
    if (value == m_value)
        return;
    // Searched from the top, so a colour that a fixed entry already has selects that entry and
    // leaves "Other..." alone.
    for (int i = 0; i < count(); ++i) {
        if (entryColor(i) == value) {
            setCurrentIndex(i);
            m_value = value;
            emit Change();
            return;
        }
    }
    // Without clrUser a colour not in the list is dropped: value and selection stay, and Change
    // does not fire.
    if (!(m_colorSet & clrUser))
        return;
    const int last = count() - 1;
    setItemData(last, uint(value), kColorRole);
    setCurrentIndex(last);
    m_value = value;
    emit Change();
    update();
}

void ToColorCombo::setColorUser(TColor value)
{
    if (m_colorSet & clrUser)
        setColorValue(value);
}

void ToColorCombo::setDrawColorName(bool draw)
{
    if (draw == m_drawColorName)
        return;
    m_drawColorName = draw;
    update();
    // The drop-down list is a widget of its own, which update() on the combo does not repaint.
    view()->viewport()->update();
}

bool ToColorCombo::isOtherSelected() const
{
    return (m_colorSet & clrUser) && count() > 0 && currentIndex() == count() - 1;
}

int ToColorCombo::entryHeight() const
{
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize() is -1.
    // In whole numbers 13 gives 156 / 10 = 15, while 8 gives 9, raised to 10.
    return qMax(10, QFontInfo(font()).pixelSize() * 12 / 10);
}

void ToColorCombo::onActivated(int index)
{
    if (index < 0)
        return;
    m_value = entryColor(index);
    emit Change();
}

void ToColorCombo::drawEntry(QPainter &painter, const QRect &rect, TColor color, const QString &name,
                             bool drawName, const QColor &background, const QColor &text)
{
    painter.save();
    painter.fillRect(rect, background);
    // In a rectangle 100 by 16 starting at x 0, the swatch with a name beside it covers x 2 to 23,
    // 22 by 12 pixels with its outline, and the name starts at 28. Without the name the swatch is
    // 96 wide.
    QRect box = rect.adjusted(2, 2, -2, -2);
    if (drawName)
        box.setRight(rect.left() + 24 - 1);
    if (box.width() > 0 && box.height() > 0) {
        // The outline in black, the inside one pixel further in in the entry's colour.
        painter.fillRect(box, Qt::black);
        painter.fillRect(box.adjusted(1, 1, -1, -1), toQColor(color));
    }
    if (drawName) {
        QRect textRect = rect;
        textRect.setLeft(rect.left() + 28);
        painter.setPen(text);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    painter.restore();
}

void ToColorCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon emptied the style draws only the frame and the arrow; drawEntry fills the
    // field afterwards.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    if (index < 0)
        return;
    const bool focused = hasFocus();
    drawEntry(painter, field, entryColor(index), itemText(index), m_drawColorName,
              palette().color(focused ? QPalette::Highlight : QPalette::Base),
              palette().color(focused ? QPalette::HighlightedText : QPalette::Text));
}

void ToColorCombo::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        view()->doItemsLayout(); // entry height follows the font
}

// The combo is also the parent, so Qt deletes the delegate with it.
ColorItemDelegate::ColorItemDelegate(ToColorCombo *combo)
    : QStyledItemDelegate(combo)
    , m_combo(combo)
{
}

void ColorItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    ToColorCombo::drawEntry(*painter, option.rect, TColor(index.data(kColorRole).toUInt()),
                            index.data(Qt::DisplayRole).toString(), m_combo->drawColorName(),
                            pal.color(selected ? QPalette::Highlight : QPalette::Base),
                            pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

QSize ColorItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), m_combo->entryHeight()};
}
