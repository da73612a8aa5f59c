/*
 * Puts Qt's font dialog and a list of named colours into one dialog with a single pair of buttons.
 * The constructor preselects the initial font and colour, and choice() reads both back from the
 * widgets, so they hold the only copy of the selection.
 */
#include "platform/FontChooserDialog.h"

#include "platform/NamedColors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QIcon swatch(TColor color)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(toQColor(color));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so 23 by 13
    // fills the 24 by 14 pixmap exactly.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

FontChooserDialog::FontChooserDialog(const FontChoice &initial, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Schriftart"));

    // Embedded as a plain widget: its own buttons off, ours below the colour row.
    m_fonts = new QFontDialog(this);
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons
                        | QFontDialog::ScalableFonts);
    m_fonts->setCurrentFont(initial.font);

    m_colors = new QComboBox(this);
    bool named = false;
    for (const NamedColor &entry : kNamedColors) {
        m_colors->addItem(swatch(entry.value), QString::fromLatin1(entry.name), uint(entry.value));
        if (entry.value == initial.color) {
            m_colors->setCurrentIndex(m_colors->count() - 1);
            named = true;
        }
    }
    // A colour without a name gets its own entry, so that confirming the dialog untouched gives it
    // back unchanged.
    if (!named) {
        m_colors->addItem(swatch(initial.color), QStringLiteral("Benutzerdefiniert"), uint(initial.color));
        m_colors->setCurrentIndex(m_colors->count() - 1);
    }

    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Farbe:"), this));
    colorRow->addWidget(m_colors, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

FontChoice FontChooserDialog::choice() const
{
    // The entry's data is the raw value, not the colour drawn: a system colour such as 0xFF00000F
    // comes back as that, not as its grey.
    return {m_fonts->currentFont(), TColor(m_colors->currentData().toUInt())};
}
