#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"
#include "display/FitLabelFont.h"
#include "display/TFormTablo.h"
#include "media/PictureTransitionView.h"
#include "media/VideoView.h"
#include "platform/FontUnits.h"
#include "support/FakeServices.h"
#include "toolkit/DockLayout.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"
#include "toolkit/TShape.h"

#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum Measure { Width, Height, Left, Top, Points, Border };

int measure(TFormTablo &form, const QString &name, Measure what)
{
    auto *w = form.findChild<QWidget *>(name);
    if (!w)
        return -1;
    switch (what) {
    case Width: return w->width();
    case Height: return w->height();
    case Left: return w->x();
    case Top: return w->y();
    case Border: return DockLayout::borderWidth(w);
    case Points:
        if (auto *run = qobject_cast<TRunLabel *>(w))
            return fontPoints(run->rFont(), 96);
        return fontPoints(w->font(), 96);
    }
    return -1;
}

// Every element's geometry relative to the window, by name.
QMap<QString, QRect> geometries(TFormTablo &form)
{
    QMap<QString, QRect> map;
    for (QWidget *w : form.findChildren<QWidget *>())
        if (!w->objectName().isEmpty())
            map.insert(w->objectName(), QRect(w->mapTo(&form, QPoint(0, 0)), w->size()));
    return map;
}

int textWidth(const QFont &font, int points, const QString &caption)
{
    QFont f = font;
    setFontPoints(f, points, 96);
    return QFontMetrics(f).horizontalAdvance(caption);
}

// What the window's backing store holds: the pixels the screen shows.
QImage shownPixels(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Every element marked for painting, then drawn at once, as when the window is exposed. (A
// window's own repaint() leaves out what opaque children cover.)
void repaintAll(TFormTablo &form)
{
    // Large logos are scaled on a worker thread first.
    for (TImage *image : form.findChildren<TImage *>())
        image->repaint();
    for (TImage *image : form.findChildren<TImage *>())
        image->finishScaling();
    form.update();
    for (QWidget *w : form.findChildren<QWidget *>())
        w->update();
    form.repaint();
}

// A board with something in every element: texts, scores, logos with a transparent
// background, the serve marker, the lamps and the running text in mid-pass.
void fillBoard(TFormTablo &form)
{
    form.Label1->setCaption(QStringLiteral("VOLLEYBALL KREISLIGA"));
    form.Label3->setCaption(QStringLiteral("TSV NORDHAUSEN - SV BRENNER"));
    form.Label5L->setCaption(QStringLiteral("23"));
    form.Label5R->setCaption(QStringLiteral("21"));
    form.Label5->setCaption(QStringLiteral("3"));
    form.LabelPart1->setCaption(QStringLiteral("2"));
    form.LabelPart2->setCaption(QStringLiteral("1"));
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::white); // the transparent colour: the panel shows through
    QPainter painter(&logo);
    painter.fillRect(10, 5, 40, 30, Qt::blue);
    painter.end();
    form.Image1->setPicture(logo);
    form.Image2->setPicture(logo);
    form.Shape->show();
    form.Shape1_1->setBrushColor(clYellow);
    form.RunLabel->setRText(QStringLiteral("+++ Nächstes Heimspiel am Samstag um 19:30 Uhr +++"));
    form.RunLabel->show();
    form.RunLabel->startAt(form.RunLabel->steps() / 2);
    form.RunLabel->stop();
}

// The first and last rows of `image` that hold ink (a green channel above 192: the title's
// aqua and the names' yellow on their teal and olive bars), or (-1, -1).
QPair<int, int> inkRows(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGreen(image.pixel(x, y)) > 192) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestTablo : public QObject
{
    Q_OBJECT
private slots:
    void elementsByName();
    void layoutAt1024x768_data();
    void layoutAt1024x768();
    void shownWindowLaysOutAsHiddenOne();
    void percentRoundsHalfToEven_data();
    void percentRoundsHalfToEven();
    void smallerSizeIsRaisedToMinimum();
    void lampsSitAtOuterEnds();
    void setsWonLieOverSatzEnds();
    void fitLabelFont_data();
    void fitLabelFont();
    void fitLabelFontFindsLargestFittingSize();
    void fittedTextIsNeverCut_data();
    void fittedTextIsNeverCut();
    void windowRefusesCloseAndReportsActivation();
    void staysAboveDocksOnAMonitorOfItsOwn();
    void titleLogoFillsTheTitleBar();
    void titleLogoIsDecodedWithoutHoldingUpTheBoard();
    void scoreAreaStyleDoesNotReachThePoints();
    void opaqueElementsKeepEveryPixel_data();
    void opaqueElementsKeepEveryPixel();
};

void TestTablo::elementsByName()
{
    TFormTablo form;
    const QList<QPair<const char *, QWidget *>> members = {
        {"Label1", form.Label1}, {"ImageTop", form.ImageTop}, {"Label1time", form.Label1time},
        {"PanelBigVideo", form.PanelBigVideo}, {"Label3", form.Label3}, {"Panel4", form.Panel4},
        {"Panel7", form.Panel7}, {"LabelSatz", form.LabelSatz}, {"Label2", form.Label2},
        {"ImageTmp", form.ImageTmp}, {"LabelPart1", form.LabelPart1}, {"LabelPart2", form.LabelPart2},
        {"Panel2a", form.Panel2a}, {"PicShow2", form.PicShow2}, {"Panel1a", form.Panel1a},
        {"PicShow1", form.PicShow1}, {"Panel5", form.Panel5}, {"Image2", form.Image2}, {"Image1", form.Image1},
        {"Panel6", form.Panel6}, {"LabelSpiel", form.LabelSpiel}, {"Label4", form.Label4}, {"Panel1", form.Panel1},
        {"Label5", form.Label5}, {"Label5R", form.Label5R}, {"Label5L", form.Label5L}, {"Shape", form.Shape},
        {"Panel8", form.Panel8}, {"PanelPereryv1", form.PanelPereryv1}, {"Shape1_1", form.Shape1_1},
        {"Shape1_2", form.Shape1_2}, {"PanelPereryv2", form.PanelPereryv2}, {"Shape2_1", form.Shape2_1},
        {"Shape2_2", form.Shape2_2}, {"VideoWindow1", form.VideoWindow1}, {"Panel3", form.Panel3},
        {"RunLabel", form.RunLabel}, {"PanelBadge", form.PanelBadge}, {"ImageBadgeFlag", form.ImageBadgeFlag},
        {"LabelBadge", form.LabelBadge},
    };
    for (const auto &[name, member] : members) {
        QVERIFY2(member, name);
        QCOMPARE(form.findChild<QWidget *>(QLatin1String(name)), member);
    }
    // What the console relies on before any setting is applied.
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.cursor().shape(), Qt::BlankCursor);
    QCOMPARE(form.PanelBadge->cursor().shape(), Qt::WhatsThisCursor);
    QCOMPARE(form.Label1->caption(), QStringLiteral("TITEL"));
    QCOMPARE(form.Label3->caption(), QStringLiteral("HEIM - GAST"));
    QCOMPARE(form.LabelBadge->caption(), QStringLiteral("Quorvane"));
    form.setVersionCaption(QStringLiteral("Brantelo 0.92"));
    QCOMPARE(form.LabelBadge->toolTip(), QStringLiteral("Programmversion Brantelo 0.92"));
    QCOMPARE(form.RunLabel->rText(), QStringLiteral("Running label"));
    QCOMPARE(form.RunLabel->color(), form.Panel3->color());
    QCOMPARE(form.RunLabel->rFontColor(), clYellow);
    QVERIFY(form.RunLabel->isHidden() && form.ImageTop->isHidden() && form.Label1time->isHidden());
    QVERIFY(form.VideoWindow1->isHidden() && form.Shape->isHidden() && form.ImageTmp->isHidden());
    // Labels without a colour of their own show their container's.
    QCOMPARE(form.Label2->color(), clGreen);
    QCOMPARE(form.LabelPart1->color(), clGreen);
    QCOMPARE(form.Label5L->color(), clGray);
}

void TestTablo::layoutAt1024x768_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("expected");
    const auto row = [](const char *element, Measure what, int expected) {
        QTest::addRow("%s %d", element, int(what)) << QString::fromLatin1(element) << int(what) << expected;
    };
    row("Label1", Height, 115);
    row("Panel3", Height, 77);
    row("Label3", Height, 77);
    row("PanelBigVideo", Height, 576);
    row("Panel4", Height, 166);
    row("Panel5", Height, 333);
    row("Image1", Width, 294);
    row("Image2", Width, 294);
    row("Panel1a", Width, 294);
    row("Panel2a", Width, 294);
    row("Panel6", Width, 436);
    row("LabelSpiel", Height, 77);
    row("Panel8", Height, 77);
    row("Panel8", Border, 15);
    row("Label4", Height, 179);
    row("Panel1", Height, 179);
    row("Label5L", Width, 174);
    row("Label5R", Width, 174);
    row("Label5", Width, 88);
    row("PanelPereryv1", Width, 174);
    row("PanelPereryv2", Width, 174);
    row("Shape1_1", Width, 87);
    row("Shape2_1", Width, 87);
    row("LabelSatz", Height, 77);
    row("LabelPart1", Width, 115);
    row("LabelPart1", Left, 0);
    row("LabelPart2", Width, 115);
    row("LabelPart2", Left, 321);
    row("Label2", Height, 89);
    row("LabelSpiel", Points, 28);
    row("LabelSatz", Points, 38);
    row("Label2", Points, 58);
    row("LabelPart1", Points, 50);
    row("LabelPart2", Points, 50);
    row("Label5L", Points, 118);
    row("Label5R", Points, 118);
    row("Label5", Points, 59);
    row("RunLabel", Points, 29);
    // What follows from those: the badge and its flag.
    row("PanelBadge", Width, 294);
    row("ImageBadgeFlag", Width, 73);
    row("ImageTop", Height, 115);
    row("Label1time", Width, 1024);
}

void TestTablo::layoutAt1024x768()
{
    QFETCH(QString, element);
    QFETCH(int, what);
    QFETCH(int, expected);
    TFormTablo form; // laid out while hidden: no resize event reaches it
    form.setFormBounds(QRect(0, 0, 1024, 768));
    QVERIFY(!form.isVisible());
    QCOMPARE(measure(form, element, Measure(what)), expected);
}

void TestTablo::shownWindowLaysOutAsHiddenOne()
{
    TFormTablo hidden;
    hidden.setFormBounds(QRect(0, 0, 1024, 768));
    TFormTablo shown;
    shown.resize(1024, 768);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    const auto expected = geometries(hidden);
    const auto actual = geometries(shown);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    // Show also fitted the badge's caption into its label, and a move to a smaller monitor
    // fits it again: the badge shrinks with the window, and its caption must not be cut.
    const auto badgeFits = [&shown] {
        const TLabel3D *badge = shown.LabelBadge;
        return QFontMetrics(badge->font()).horizontalAdvance(badge->caption()) < badge->width()
            && badge->font().pixelSize() <= badge->height();
    };
    QVERIFY(badgeFits());
    shown.setFormBounds(QRect(0, 0, 640, 480));
    QCOMPARE(shown.size(), QSize(640, 480));
    QVERIFY(badgeFits());
}

void TestTablo::percentRoundsHalfToEven_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tenPercent");
    QTest::addColumn<int>("panel4");
    QTest::newRow("765 halves down to even") << 765 << 76 << 166;
    QTest::newRow("775 halves up to even") << 775 << 78 << 168;
    QTest::newRow("810 just below a half") << 810 << 81 << 175;
}

void TestTablo::percentRoundsHalfToEven()
{
    QFETCH(int, height);
    QFETCH(int, tenPercent);
    QFETCH(int, panel4);
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 1024, height));
    QCOMPARE(form.PercentOfHeight(10), tenPercent);
    QCOMPARE(form.Panel3->height(), tenPercent);
    QCOMPARE(form.Panel4->height(), panel4);
}

void TestTablo::smallerSizeIsRaisedToMinimum()
{
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 300, 200));
    QCOMPARE(form.size(), QSize(416, 336));
    QCOMPARE(form.Label1->height(), 50);  // 50.4
    QCOMPARE(form.Panel3->height(), 34);  // 33.6
    QCOMPARE(form.Image2->width(), 120);  // 119.6
    QCOMPARE(form.Panel4->height(), 73);  // 72.8
    QCOMPARE(form.PanelBigVideo->height(), 336 - 50 - 34);

    TFormTablo shown;
    shown.resize(300, 200);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(shown.size(), QSize(416, 336));
    QCOMPARE(shown.Label1->height(), 50);
}

void TestTablo::lampsSitAtOuterEnds()
{
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 1024, 768));
    const auto xIn = [&](QWidget *w) { return w->mapTo(form.Panel8, QPoint(0, 0)).x(); };
    const int border = DockLayout::borderWidth(form.Panel8) + DockLayout::borderWidth(form.PanelPereryv1);
    QCOMPARE(xIn(form.Shape1_1), border);
    QVERIFY(xIn(form.Shape1_2) > xIn(form.Shape1_1));
    QCOMPARE(xIn(form.Shape2_1) + form.Shape2_1->width(), form.Panel8->width() - border);
    QVERIFY(xIn(form.Shape2_2) < xIn(form.Shape2_1));
}

void TestTablo::setsWonLieOverSatzEnds()
{
    TFormTablo form;
    form.resize(1024, 768);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect satz = form.LabelSatz->geometry();
    QCOMPARE(form.LabelPart1->geometry(), QRect(satz.left(), satz.top(), 115, satz.height()));
    QCOMPARE(form.LabelPart2->geometry(), QRect(satz.right() + 1 - 115, satz.top(), 115, satz.height()));
    for (TLabel3D *part : {form.LabelPart1, form.LabelPart2})
        QCOMPARE(form.Panel7->childAt(part->geometry().center()), static_cast<QWidget *>(part));
}

void TestTablo::fitLabelFont_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("points");
    // Empty: only the height counts. 115 px hold the whole line (ascent and descent) of Arial
    // bold (Liberation Sans) at 77 points (103 px), not at 86 points (115 px).
    QTest::newRow("empty") << QString() << 1024 << 77;
    QTest::newRow("too long even at the bound") << QString(400, QLatin1Char('W')) << 300 << TFormTablo::MinFitPoints;
    QTest::newRow("zero width") << QStringLiteral("TITEL") << 0 << TFormTablo::MinFitPoints;
}

void TestTablo::fitLabelFont()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(int, points);
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 1024, 768));
    form.Label1->setCaption(caption);
    DockLayout::setBounds(form.Label1time, QRect(0, 0, width, 115));
    form.Label1time->setCaption(caption);
    form.FitLabelFont(form.Label1time);
    QCOMPARE(fontPoints(form.Label1time->font()), points);
    QCOMPARE(form.Label1time->font().pixelSize(), pointsToPixels(points));
    // Only the size changes.
    QCOMPARE(form.Label1time->font().family(), form.Label1->font().family());
    QVERIFY(form.Label1time->font().bold());
    if (caption.size() > 100) // the caption stays wider than its label: drawn cut off
        QVERIFY(QFontMetrics(form.Label1time->font()).horizontalAdvance(caption) >= width);
}

void TestTablo::fitLabelFontFindsLargestFittingSize()
{
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 1024, 768));
    form.Label3->setCaption(QStringLiteral("TSV Oberwiesenbach - Volleyballfreunde Unterau"));
    form.FitLabelFont(form.Label3);
    const int points = fontPoints(form.Label3->font());
    QVERIFY(points < pixelsToPoints(form.Label3->height()));
    QVERIFY(textWidth(form.Label3->font(), points, form.Label3->caption()) < form.Label3->width());
    QVERIFY(textWidth(form.Label3->font(), points + 1, form.Label3->caption()) >= form.Label3->width());
    // A resize fits it again from the full height.
    form.setFormBounds(QRect(0, 0, 1920, 1080));
    QVERIFY(fontPoints(form.Label3->font()) > points);
}

void TestTablo::fittedTextIsNeverCut_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("416 x 336") << QSize(416, 336);
    QTest::newRow("640 x 480") << QSize(640, 480);
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("3840 x 2160") << QSize(3840, 2160);
}

// The names line and the title, fitted to their bars, show every row of their glyphs: the
// ink of "p", "g" and "y" reaches as far down on the board as in the same line drawn with
// room to spare.
void TestTablo::fittedTextIsNeverCut()
{
    QFETCH(QSize, size);
    TFormTablo form;
    form.Label1->setCaption(QStringLiteral("Pokalspiel Jugend"));
    form.Label3->setCaption(QStringLiteral("Beispielburg - Gastdorf"));
    form.setFormBounds(QRect(QPoint(0, 0), size));
    for (TLabel3D *label : {form.Label1, form.Label3}) {
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto [top, bottom] = inkRows(shown);
        QVERIFY2(top >= 0, qPrintable(label->objectName()));

        // The same line drawn as the label centres it, one label height further down in a
        // picture three times as high, and not clipped.
        QImage free(label->width(), label->height() * 3, QImage::Format_RGB32);
        free.fill(toQColor(label->color()));
        QPainter painter(&free);
        painter.setFont(label->font());
        painter.setPen(toQColor(label->fontColor()));
        const QRect box(0, label->height(), label->width(), label->height());
        const int flags = Qt::AlignHCenter | Qt::TextExpandTabs;
        const int spare = box.height() - painter.boundingRect(box, flags, label->caption()).height();
        painter.drawText(box.translated(0, spare / 2), flags | Qt::TextDontClip, label->caption());
        painter.end();
        const auto [freeTop, freeBottom] = inkRows(free);

        QVERIFY2(bottom - top == freeBottom - freeTop,
                 qPrintable(QStringLiteral("%1: %2 of %3 ink rows shown")
                                .arg(label->objectName())
                                .arg(bottom - top + 1)
                                .arg(freeBottom - freeTop + 1)));
        QVERIFY(QFontMetrics(label->font()).height() <= label->height());
    }
}

// With a monitor of its own the board asks to stay over the desktop's panels whichever
// window has the focus; once another window of the program stands on its monitor (or there
// is only one monitor) it must not hide that window.
void TestTablo::staysAboveDocksOnAMonitorOfItsOwn()
{
    FakeMonitors monitors;
    const QRect first(0, 0, 1280, 1024);
    const QRect second(1280, 0, 1920, 1080);
    monitors.screens = {first, second};
    QWidget console;
    console.setGeometry(100, 100, 816, 574);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));

    TFormTablo board;
    board.setMonitors(&monitors);
    QCOMPARE(board.PlaceOnMonitor(1), 1);
    QCOMPARE(monitors.covered.last(), second);
    QCOMPARE(monitors.coveredAboveDocks.last(), true);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    // The console moved onto the board's monitor, and back.
    console.move(1500, 200);
    QTRY_COMPARE(monitors.coveredAboveDocks.last(), false);
    QCOMPARE(monitors.covered.last(), second);
    console.move(100, 100);
    QTRY_COMPARE(monitors.coveredAboveDocks.last(), true);
    // A dialog over the board's monitor counts as well; a hidden window does not.
    QWidget dialog(&console, Qt::Dialog);
    dialog.setGeometry(1600, 300, 300, 200);
    dialog.show();
    QTRY_COMPARE(monitors.coveredAboveDocks.last(), false);
    dialog.hide();
    QTRY_COMPARE(monitors.coveredAboveDocks.last(), true);

    // One monitor: the board and the console share it.
    monitors.screens = {first};
    emit monitors.changed();
    QCOMPARE(monitors.covered.last(), first);
    QCOMPARE(monitors.coveredAboveDocks.last(), false);
}

void TestTablo::windowRefusesCloseAndReportsActivation()
{
    TFormTablo form;
    QSignalSpy activated(&form, &TFormTablo::activated);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(activated.count() >= 1);
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
}

void TestTablo::titleLogoFillsTheTitleBar()
{
    // The title text hides while the logo shows; the bar keeps its place.
    TFormTablo form;
    form.resize(1024, 768);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    form.ImageTop->setPicture(logo);
    form.ImageTop->show();
    form.Label1->hide();
    const QImage shot = form.grab().toImage();
    QCOMPARE(form.ImageTop->geometry(), QRect(0, 0, 1024, 115));
    QCOMPARE(fromQColor(shot.pixelColor(512, 57)), clRed);  // logo, stretched to 230 x 115
    QCOMPARE(fromQColor(shot.pixelColor(100, 57)), clBlack); // window background beside it
    QCOMPARE(form.Label3->y() + form.PanelBigVideo->y(), 115);
}

void TestTablo::titleLogoIsDecodedWithoutHoldingUpTheBoard()
{
    // A huge logo decodes on a worker: the call returns at once with the title as it was, and
    // the logo shows when it is ready. Later choices win over loads still running, as if each
    // had loaded at once.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto picture = [&dir](const char *name, QColor colour, QSize size) {
        QImage image(size, QImage::Format_Grayscale8);
        image.fill(colour);
        const QString path = dir.filePath(QLatin1String(name));
        if (!image.save(path, "JPEG"))
            return QString();
        return path;
    };
    const QString big = picture("big.jpg", Qt::white, QSize(3000, 3000));
    const QString small = picture("small.jpg", Qt::black, QSize(40, 20));
    QVERIFY(!big.isEmpty() && !small.isEmpty());
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 1024, 768));

    form.ApplyTitleMode(2, big);
    QVERIFY(form.ImageTop->isHidden());
    QVERIFY(!form.Label1->isHidden());
    form.finishTitleLogo();
    QVERIFY(!form.ImageTop->isHidden());
    QVERIFY(form.Label1->isHidden());
    QVERIFY(qGray(form.ImageTop->picture().pixel(0, 0)) > 250);
    QVERIFY(form.ImageTop->picture().width() <= 1024);

    // The text chosen while a logo loads: the text stays.
    form.ApplyTitleMode(2, small);
    form.ApplyTitleMode(1, QString());
    form.finishTitleLogo();
    QVERIFY(form.ImageTop->isHidden());
    QVERIFY(!form.Label1->isHidden());

    // A good logo, then a bad one before the first is there: the good one shows.
    form.ApplyTitleMode(2, small);
    form.ApplyTitleMode(2, dir.filePath(QStringLiteral("none.jpg")));
    QTRY_VERIFY_WITH_TIMEOUT(!form.ImageTop->isHidden(), 5000);
    QVERIFY(qGray(form.ImageTop->picture().pixel(0, 0)) < 5);
    // Two good ones: the later shows, whichever is decoded first.
    form.ApplyTitleMode(2, big);
    form.ApplyTitleMode(2, small);
    form.finishTitleLogo();
    QCOMPARE(form.ImageTop->picture().size(), QSize(40, 20));
}

void TestTablo::scoreAreaStyleDoesNotReachThePoints()
{
    TFormTablo form;
    form.setFormBounds(QRect(0, 0, 1024, 768));
    QFont slot4 = form.Label4->font();
    slot4.setItalic(true);
    slot4.setFamily(QStringLiteral("Courier"));
    form.Label4->setFont(slot4);
    for (TLabel3D *points : {form.Label5L, form.Label5R, form.Label5}) {
        QVERIFY(!points->font().italic());
        QCOMPARE(points->font().family(), QStringLiteral("Arial"));
    }
}

void TestTablo::opaqueElementsKeepEveryPixel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("3840 x 2160") << QSize(3840, 2160);
}

// Elements that paint every pixel of their area tell Qt so, and their containers then leave
// that area out. The board must look exactly as when every container paints its whole area
// first. Magenta left in the window beforehand shows any pixel that nobody painted.
void TestTablo::opaqueElementsKeepEveryPixel()
{
    QFETCH(QSize, size);
    TFormTablo form;
    form.setFormBounds(QRect(QPoint(0, 0), size));
    fillBoard(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    auto *cover = new QWidget(&form);
    cover->setAutoFillBackground(true);
    QPalette pal = cover->palette();
    pal.setColor(QPalette::Window, Qt::magenta);
    cover->setPalette(pal);
    cover->setGeometry(form.rect());
    cover->show();
    cover->raise();
    QCoreApplication::processEvents();
    form.repaint();
    QCOMPARE(shownPixels(form).pixel(size.width() / 2, size.height() / 2), qRgb(255, 0, 255));
    delete cover;

    repaintAll(form);
    const QImage shown = shownPixels(form);
    QCOMPARE(shown.size(), size);

    // The reference: nothing claims to be opaque, so every container paints all of its area
    // before its children paint over it.
    QList<QWidget *> all = form.findChildren<QWidget *>();
    all.append(&form);
    for (QWidget *w : all)
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    repaintAll(form);
    const QImage reference = shownPixels(form);
    QVERIFY(shown == reference);
}

QTEST_MAIN(TestTablo)
#include "test_tablo.moc"
