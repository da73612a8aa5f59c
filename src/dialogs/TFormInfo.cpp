#include "dialogs/TFormInfo.h"

#include "dialogs/BevelPanel.h"
#include "platform/Colors.h"
#include "platform/ProgramIcon.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 256;
constexpr int kClientHeight = 168;

QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A right-aligned label sized to its text, its right edge at `right`, the way an auto-sized
// label keeps its right edge.
void placeRightAligned(QLabel *label, int right, int top)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const QSize size = label->sizeHint();
    label->setGeometry(right - size.width(), top, size.width(), size.height());
}

// A green tick, greyed out by QIcon when the button is disabled.
QIcon okGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    p.end();
    return QIcon(pixmap);
}

} // namespace

TFormInfo::TFormInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Information"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(clSilver));
    setPalette(pal);
    setSizeGripEnabled(false);

    Panel1 = new BevelPanel(2, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 48, 38, 38);

    ImageICON = new QLabel(Panel1);
    ImageICON->setObjectName(QStringLiteral("ImageICON"));
    ImageICON->setGeometry(3, 3, 32, 32);

    Label1 = new QLabel(QStringLiteral("Brantelo"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont nameFont = pixelFont(QStringLiteral("Arial"), 19, true);
    nameFont.setUnderline(true);
    Label1->setFont(nameFont);
    QPalette namePal = Label1->palette();
    namePal.setColor(QPalette::WindowText, toQColor(clMaroon));
    Label1->setPalette(namePal);
    Label1->setAutoFillBackground(false);
    placeRightAligned(Label1, 244, 71);

    LabelVer = new QLabel(QStringLiteral("Version 0.92 (15.03.2009)"), this);
    LabelVer->setObjectName(QStringLiteral("LabelVer"));
    LabelVer->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 15));
    placeRightAligned(LabelVer, 243, 96);

    sOK = new QPushButton(okGlyph(), QStringLiteral("Einverstanden"), this);
    sOK->setObjectName(QStringLiteral("sOK"));
    sOK->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 15, true));
    sOK->setFlat(true);
    // A flat tool-style button: it takes no focus and is never the default, so Enter cannot
    // press it; Esc and a click are the ways out.
    sOK->setFocusPolicy(Qt::NoFocus);
    sOK->setAutoDefault(false);
    sOK->setDefault(false);
    sOK->setGeometry((kClientWidth - 145) / 2, 128, 145, 28);
    connect(sOK, &QPushButton::clicked, this, &TFormInfo::sOKClick);

    setFixedSize(kClientWidth, kClientHeight);
    FormCreate();
}

void TFormInfo::FormCreate()
{
    ImageICON->setPixmap(programIconPixmap(32));
    setWindowIcon(programIcon());
}

void TFormInfo::sOKClick()
{
    accept();
}

void TFormInfo::keyPressEvent(QKeyEvent *event)
{
    // Only the typed Esc character closes; Enter and every other key are ignored (QDialog
    // would otherwise press a default button on Enter).
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    event->ignore();
}

int TFormInfo::execCentredOver(QWidget *owner)
{
    if (owner) {
        const QRect area = owner->isWindow() ? owner->frameGeometry() : owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return exec();
}
