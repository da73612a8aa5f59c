/*
 * Exercises the 3-D label through its painted pixels, its repaint counter and its click signal.
 * Most tests build a Board, set properties on its label, take a picture of the container area
 * behind it and compare pixels with worked-out values, with a second label, or with a picture
 * composed by hand. Flat, strongly different colours and text without antialiasing make exact
 * comparison possible, so changing the colours or the font setup in Board affects many tests at
 * once. Table-driven tests take their rows from a matching _data slot, and enum values travel
 * through those tables as int. Guards on the amount of ink keep two blank pictures from passing as
 * equal.
 */
#include "controls/TLabel3D.h"

#include "controls/Frame3D.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <functional>
#include <memory>

namespace {

constexpr TColor kParent = 0xFF00FF; // magenta container behind every label
constexpr QRgb kGrey = 0xFF808080;   // clBtnShadow and clGrayText
constexpr QRgb kWhite = 0xFFFFFFFF;  // clBtnHighlight

// The result carries alpha 0xFF, which is also what pixel() returns for a Format_RGB32 image, so
// the two can be compared directly. A TColor keeps red in its low byte: 0x0AFF00 is red 0, green
// 255, blue 10.
QRgb rgb(TColor value) { return toQColor(value).rgb(); }

// Text without antialiasing, so every text pixel is exactly one of the pass colours.
QFont testFont(int pixels)
{
    // The size is set in pixels rather than points, so text has the same size whatever the screen
    // resolution. Bold strokes give the ink checks plenty of pixels to find.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A label on a magenta container; pictures are taken from the container, so whatever the
// label leaves unpainted shows magenta.
struct Board {
    // The container owns the label through Qt's parent link, so the raw pointer below stays valid
    // as long as the Board does and must not be deleted separately.
    QWidget container;
    TLabel3D *label;

    explicit Board(QSize size, const QString &caption = QString())
    {
        QPalette palette = container.palette();
        palette.setColor(QPalette::Window, toQColor(kParent));
        container.setPalette(palette);
        container.setAutoFillBackground(true);
        // Twenty extra pixels each way, with the label placed at (10, 10), leave a margin of 10 on
        // every side.
        container.resize(size + QSize(20, 20));
        label = new TLabel3D(&container);
        label->setGeometry(QRect(QPoint(10, 10), size));
        label->setFont(testFont(40));
        label->setCaption(caption);
        // Fill, text, highlight and shadow each get their own colour, and none of them is the
        // container's magenta. A pixel's colour therefore tells which drawing step touched it
        // last.
        label->setColor(clGreen);
        label->setFontColor(clYellow);
        label->setHighLightColor(clRed);
        label->setShadowColor(clBlue);
    }

    // Grabbing the container rather than the label includes the parent's background under
    // transparent or unpainted spots. It renders on demand, so the Board need not be shown first.
    // The conversion to RGB32 fixes the pixel format that the equality checks rely on.
    QImage image() { return container.grab(label->geometry()).toImage().convertToFormat(QImage::Format_RGB32); }
};

// Rows of the picture that hold anything but the background colour.
int lowestInkRow(const QImage &image, QRgb background)
{
    // Searching from the bottom up means the first differing pixel already gives the answer.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return y;
    // A picture holding only the background gives -1, which cannot be confused with ink in row 0.
    return -1;
}

// Used as the failure text of whole-picture comparisons: it names the first differing pixel in
// reading order with both colours in hex, and is empty when the pictures match.
QString firstDifference(const QImage &actual, const QImage &expected)
{
    // The sizes must agree before the loops run, because they take their limits from the actual
    // picture and would otherwise read outside a smaller expected one.
    if (actual.size() != expected.size())
        return QStringLiteral("size differs");
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1,%2): %3 instead of %4")
                    .arg(x).arg(y).arg(actual.pixel(x, y), 8, 16).arg(expected.pixel(x, y), 8, 16);
    return QString();
}

} // namespace

// Qt Test runs these private slots in the order declared and finds them by name through the
// meta-object. A slot ending in _data is not a test itself; it fills the table for the slot whose
// name it extends, which then runs once per row. A new test needs its slot declared here, and
// renaming one of a pair means renaming the other.
class TestLabel3D : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void equalValueRequestsNoRepaint_data();
    void equalValueRequestsNoRepaint();
    void colorFollowsContainerUntilSet();
    void gradientEndsAreExact_data();
    void gradientEndsAreExact();
    void gradientTooNarrowPaintsNothing_data();
    void gradientTooNarrowPaintsNothing();
    void borderRings_data();
    void borderRings();
    void borderShrinksTextRectangle();
    void hugeBorderWidthEmptiesRectangle();
    void passesLayeredInOrder_data();
    void passesLayeredInOrder();
    void wordBreak_data();
    void wordBreak();
    void tallTextCentredAndCutAtEdges_data();
    void tallTextCentredAndCutAtEdges();
    void blankCaptionDrawsNothing_data();
    void blankCaptionDrawsNothing();
    void accelerators();
    void clickNeedsLeftPressAndReleaseInside();
    void largeTextShowsEveryChange_data();
    void largeTextShowsEveryChange();
};

void TestLabel3D::defaults()
{
    // Built without a parent and read before any setter is called, so the values come from the
    // constructor alone.
    TLabel3D label;
    QCOMPARE(label.size(), QSize(65, 17));
    QCOMPARE(label.firstColor(), clWhite);
    QCOMPARE(label.lastColor(), clTeal);
    QCOMPARE(label.fillGradient(), false);
    QCOMPARE(label.gradientOrientation(), goHorizontal);
    QCOMPARE(label.highLightColor(), clBtnHighlight);
    QCOMPARE(label.shadowColor(), clBtnShadow);
    QCOMPARE(label.bevel(), blRaised);
    QCOMPARE(label.shadowSize(), std::uint8_t(1));
    QCOMPARE(label.borderColor(), clBlack);
    QCOMPARE(label.borderWidth(), 1);
    QCOMPARE(label.borderStyle(), lbNone);
    QCOMPARE(label.shadowNapr(), 1);
    QCOMPARE(label.showAccelChar(), true);
    QCOMPARE(label.transparent(), false);
}

namespace {

// Each setter with its own current value, and with a different one.
struct SetterCase {
    // Doubles as the row name in the test output, so it should stay unique and recognisable.
    const char *name;
    std::function<void(TLabel3D &)> setSame;
    // Must produce a different value on every call, since the test calls it twice on one label.
    // Flipping the lowest colour bit with ^ 1, negating a flag, adding one or appending a
    // character all do that. The enum setters switch to a fixed value, or to another one if they
    // are already there: the bevel goes from raised to blShadow and then to blNone.
    std::function<void(TLabel3D &)> setOther;
};

const std::vector<SetterCase> &setterCases()
{
    // Built once on the first call. The data slot and the test both index this same list, so a
    // row's index leads back to the right pair of functions. A new property is covered by adding
    // one entry here.
    static const std::vector<SetterCase> cases = {
        {"FirstColor", [](TLabel3D &l) { l.setFirstColor(l.firstColor()); },
         [](TLabel3D &l) { l.setFirstColor(l.firstColor() ^ 1); }},
        {"LastColor", [](TLabel3D &l) { l.setLastColor(l.lastColor()); },
         [](TLabel3D &l) { l.setLastColor(l.lastColor() ^ 1); }},
        {"FillGradient", [](TLabel3D &l) { l.setFillGradient(l.fillGradient()); },
         [](TLabel3D &l) { l.setFillGradient(!l.fillGradient()); }},
        {"GradientOrientation", [](TLabel3D &l) { l.setGradientOrientation(l.gradientOrientation()); },
         [](TLabel3D &l) { l.setGradientOrientation(l.gradientOrientation() == goVertical ? goHorizontal : goVertical); }},
        {"HighLightColor", [](TLabel3D &l) { l.setHighLightColor(l.highLightColor()); },
         [](TLabel3D &l) { l.setHighLightColor(l.highLightColor() ^ 1); }},
        {"ShadowColor", [](TLabel3D &l) { l.setShadowColor(l.shadowColor()); },
         [](TLabel3D &l) { l.setShadowColor(l.shadowColor() ^ 1); }},
        {"Bevel", [](TLabel3D &l) { l.setBevel(l.bevel()); },
         [](TLabel3D &l) { l.setBevel(l.bevel() == blShadow ? blNone : blShadow); }},
        {"ShadowSize", [](TLabel3D &l) { l.setShadowSize(l.shadowSize()); },
         [](TLabel3D &l) { l.setShadowSize(std::uint8_t(l.shadowSize() + 1)); }},
        {"BorderColor", [](TLabel3D &l) { l.setBorderColor(l.borderColor()); },
         [](TLabel3D &l) { l.setBorderColor(l.borderColor() ^ 1); }},
        {"BorderWidth", [](TLabel3D &l) { l.setBorderWidth(l.borderWidth()); },
         [](TLabel3D &l) { l.setBorderWidth(l.borderWidth() + 1); }},
        {"BorderStyle", [](TLabel3D &l) { l.setBorderStyle(l.borderStyle()); },
         [](TLabel3D &l) { l.setBorderStyle(l.borderStyle() == lbOut ? lbNone : lbOut); }},
        {"ShadowNapr", [](TLabel3D &l) { l.setShadowNapr(l.shadowNapr()); },
         [](TLabel3D &l) { l.setShadowNapr(l.shadowNapr() + 1); }},
        {"Caption", [](TLabel3D &l) { l.setCaption(l.caption()); },
         [](TLabel3D &l) { l.setCaption(l.caption() + QLatin1Char('x')); }},
        {"FontColor", [](TLabel3D &l) { l.setFontColor(l.fontColor()); },
         [](TLabel3D &l) { l.setFontColor(l.fontColor() ^ 1); }},
        {"Color", [](TLabel3D &l) { l.setColor(l.color()); },
         [](TLabel3D &l) { l.setColor(l.color() ^ 1); }},
        {"Transparent", [](TLabel3D &l) { l.setTransparent(l.transparent()); },
         [](TLabel3D &l) { l.setTransparent(!l.transparent()); }},
        {"Alignment", [](TLabel3D &l) { l.setTextAlignment(l.textAlignment()); },
         [](TLabel3D &l) { l.setTextAlignment(l.textAlignment() == taCenter ? taLeftJustify : taCenter); }},
        {"Layout", [](TLabel3D &l) { l.setTextLayout(l.textLayout()); },
         [](TLabel3D &l) { l.setTextLayout(l.textLayout() == tlBottom ? tlTop : tlBottom); }},
        {"ShowAccelChar", [](TLabel3D &l) { l.setShowAccelChar(l.showAccelChar()); },
         [](TLabel3D &l) { l.setShowAccelChar(!l.showAccelChar()); }},
    };
    return cases;
}

} // namespace

void TestLabel3D::equalValueRequestsNoRepaint_data()
{
    QTest::addColumn<int>("index");
    // Only the index goes into the table; the functions themselves are fetched again from
    // setterCases() in the test.
    for (std::size_t i = 0; i < setterCases().size(); ++i)
        QTest::newRow(setterCases()[i].name) << int(i);
}

void TestLabel3D::equalValueRequestsNoRepaint()
{
    QFETCH(int, index);
    const SetterCase &setter = setterCases()[std::size_t(index)];
    TLabel3D label;
    label.setColor(clGreen); // a colour of its own, so the colour setter compares like the rest

    // The count is taken after setColor, so repaints requested during setup do not matter, only
    // the difference does.
    const int before = label.repaintRequests();
    setter.setOther(label);
    QCOMPARE(label.repaintRequests(), before + 1);
    // Runs after a real change on purpose: the setter has to compare with the value just stored,
    // not with its default. The last setOther then shows that an ignored call does not block later
    // changes. Over the three calls the counter goes up by 1, 0 and 1.
    setter.setSame(label);
    QCOMPARE(label.repaintRequests(), before + 1);
    setter.setOther(label);
    QCOMPARE(label.repaintRequests(), before + 2);
}

void TestLabel3D::colorFollowsContainerUntilSet()
{
    QWidget outer;
    QPalette palette = outer.palette();
    palette.setColor(QPalette::Window, toQColor(clNavy));
    outer.setPalette(palette);
    // The clNavy read through this widget is inherited from outer, so the label's colour can come
    // from further up than its direct parent.
    QWidget inner(&outer); // sets no colour of its own
    TLabel3D label(&inner);
    QVERIFY(!label.hasOwnColor());
    QCOMPARE(label.color(), clNavy);

    palette.setColor(QPalette::Window, toQColor(clOlive));
    // Giving inner a palette of its own must reach the label without any call on the label itself.
    inner.setPalette(palette);
    QCOMPARE(label.color(), clOlive);

    // From here on the label has a colour of its own, and the palette change on outer below must
    // not replace it.
    label.setColor(clMaroon);
    QVERIFY(label.hasOwnColor());
    outer.setPalette(QPalette(toQColor(clWhite)));
    QCOMPARE(label.color(), clMaroon);
}

void TestLabel3D::gradientEndsAreExact_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("border");
    QTest::newRow("horizontal") << false << false << 0;
    QTest::newRow("vertical") << true << false << 0;
    // A transparent label still paints its gradient: this row expects the same colours as the
    // opaque one.
    QTest::newRow("horizontal, transparent label") << false << true << 0;
    QTest::newRow("vertical inside a 2-pixel border") << true << false << 2;
}

void TestLabel3D::gradientEndsAreExact()
{
    QFETCH(bool, vertical);
    QFETCH(bool, transparent);
    QFETCH(int, border);
    // 101 lines inside the border: 100 steps.
    const int lines = 101 + 2 * border;
    // With a border of 2 the label measures 105 lines by 24 across, which leaves 101 by 20 inside.
    // The same line numbers and cross positions then serve for every row of the table.
    const int across = 20 + 2 * border;
    Board board(vertical ? QSize(across, lines) : QSize(lines, across));
    board.label->setFillGradient(true);
    board.label->setGradientOrientation(vertical ? goVertical : goHorizontal);
    board.label->setTransparent(transparent);
    board.label->setBorderStyle(border ? lbNormal : lbNone);
    board.label->setBorderWidth(border);
    board.label->setBorderColor(clBlack);
    const TColor first = 0x0AFF00;  // red 0, green 255, blue 10
    const TColor last = 0xC800FF;   // red 255, green 0, blue 200
    board.label->setFirstColor(first);
    board.label->setLastColor(last);
    const QImage image = board.image();

    // Pixel of line i (0 = first inside the border) at a position across the lines.
    const auto at = [&](int line, int acrossPos) {
        return vertical ? image.pixel(border + acrossPos, border + line)
                        : image.pixel(border + line, border + acrossPos);
    };
    // Both edges and the middle across the lines are sampled, so a line that is not filled over
    // its full extent is noticed.
    for (int pos : {0, 10, 19}) {
        QCOMPARE(at(0, pos), rgb(first));
        QCOMPARE(at(100, pos), rgb(last));
        // Step 1 truncates: 2.55 -> 2, 252.45 -> 252, 11.9 -> 11.
        QCOMPARE(at(1, pos), qRgb(2, 252, 11));
        // Halfway, red and green are both 127.5 and are cut to 127, while blue is 10 + 190 * 50 /
        // 100 = 105 exactly.
        QCOMPARE(at(50, pos), qRgb(127, 127, 105));
    }
    if (border)
        QCOMPARE(image.pixel(0, 0), rgb(clBlack));
}

void TestLabel3D::gradientTooNarrowPaintsNothing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("border");
    QTest::addColumn<QPoint>("probe");
    QTest::newRow("one pixel wide, horizontal") << QSize(1, 20) << false << 0 << QPoint(0, 10);
    QTest::newRow("one pixel high, vertical") << QSize(20, 1) << true << 0 << QPoint(10, 0);
    // A width of 5 minus 2 border pixels on each side leaves the single column x = 2, which is
    // where the probe looks. It shows that the limit applies to the rectangle inside the border,
    // not to the whole label.
    QTest::newRow("one pixel wide inside the border") << QSize(5, 20) << false << 2 << QPoint(2, 10);
}

void TestLabel3D::gradientTooNarrowPaintsNothing()
{
    QFETCH(QSize, size);
    QFETCH(bool, vertical);
    QFETCH(int, border);
    QFETCH(QPoint, probe);
    // A gradient over n lines has n - 1 steps, so a single line leaves no step to divide by. The
    // expected result is that the fill is skipped altogether, although the label is neither
    // transparent nor without a colour.
    Board board(size);
    board.label->setFillGradient(true);
    board.label->setGradientOrientation(vertical ? goVertical : goHorizontal);
    board.label->setBorderStyle(border ? lbNormal : lbNone);
    board.label->setBorderWidth(border);
    board.label->setBorderColor(clBlack);
    // Neither the gradient nor the label's own green: the container shows.
    QCOMPARE(board.image().pixel(probe), rgb(kParent));
}

void TestLabel3D::borderRings_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("probes");
    QTest::addColumn<QList<QRgb>>("colors");
    const QRgb red = rgb(clRed);
    const QRgb green = rgb(clGreen);
    // The label is 20 x 12: x runs 0..19, y 0..11.
    QTest::newRow("none") << int(lbNone) << 1 << QList<QPoint>{{0, 0}, {19, 11}} << QList<QRgb>{green, green};
    QTest::newRow("normal")
        << int(lbNormal) << 1 << QList<QPoint>{{0, 0}, {19, 0}, {0, 11}, {19, 11}, {1, 1}, {18, 10}}
        << QList<QRgb>{red, red, red, red, green, green};
    // Ring k, counted from 0, has its corners at (k, k) and (19 - k, 11 - k). The third ring
    // therefore holds (2, 2) and (17, 9), and (3, 3) is the first pixel of the fill.
    QTest::newRow("normal, 3 rings")
        << int(lbNormal) << 3 << QList<QPoint>{{2, 2}, {17, 9}, {3, 3}}
        << QList<QRgb>{red, red, green};
    // Left column and top row in the top colour, but the top-right and bottom-left corner
    // pixels in the bottom colour.
    QTest::newRow("lowered")
        << int(lbLowered) << 1
        << QList<QPoint>{{0, 0}, {18, 0}, {0, 10}, {19, 0}, {0, 11}, {19, 11}, {19, 5}, {5, 11}, {1, 1}}
        << QList<QRgb>{kGrey, kGrey, kGrey, kWhite, kWhite, kWhite, kWhite, kWhite, green};
    QTest::newRow("raised")
        << int(lbRaised) << 1
        << QList<QPoint>{{0, 0}, {18, 0}, {0, 10}, {19, 0}, {0, 11}, {19, 11}, {1, 1}}
        << QList<QRgb>{kWhite, kWhite, kWhite, kGrey, kGrey, kGrey, green};
    // A lowered frame takes rings 0 and 1, and a raised frame takes rings 2 and 3, so the fill
    // runs from (4, 4) to (15, 7). The bottom-left corner of ring 3 is (3, 8), which is grey
    // because the corner pixels go to the bottom colour here too.
    QTest::newRow("inner, 2 rings per frame")
        << int(lbInn) << 2
        << QList<QPoint>{{0, 0}, {1, 1}, {19, 0}, {18, 1}, {1, 10}, {18, 10},
                         {2, 2}, {3, 3}, {17, 2}, {3, 8}, {16, 8}, {4, 4}, {15, 7}}
        << QList<QRgb>{kGrey, kGrey, kWhite, kWhite, kWhite, kWhite,
                       kWhite, kWhite, kGrey, kGrey, kGrey, green, green};
    // The reverse order of the inner style: the raised frame is outside and the lowered one inside
    // it.
    QTest::newRow("outer")
        << int(lbOut) << 1 << QList<QPoint>{{0, 0}, {19, 11}, {1, 1}, {18, 10}, {2, 2}}
        << QList<QRgb>{kWhite, kGrey, kGrey, kWhite, green};
    // The lowered frame alone covers the label; nothing of the fill is left.
    QTest::newRow("inner, huge width")
        << int(lbInn) << INT_MAX << QList<QPoint>{{0, 0}, {19, 11}, {9, 5}, {10, 6}}
        << QList<QRgb>{kGrey, kWhite, kGrey, kWhite};
}

void TestLabel3D::borderRings()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(QList<QPoint>, probes);
    QFETCH(QList<QRgb>, colors);
    Board board(QSize(20, 12));
    board.label->setBorderStyle(TLabel3DBorderStyle(style));
    board.label->setBorderWidth(width);
    board.label->setBorderColor(clRed);
    const QImage image = board.image();
    for (qsizetype i = 0; i < probes.size(); ++i) {
        // A QVERIFY2 per probe reports the position and the colour found, which comparing whole
        // lists would not.
        const QPoint p = probes[i];
        QVERIFY2(image.pixel(p) == (colors[i] | 0xFF000000u),
                 qPrintable(QStringLiteral("(%1,%2) is %3").arg(p.x()).arg(p.y()).arg(image.pixel(p), 8, 16)));
    }
}

void TestLabel3D::borderShrinksTextRectangle()
{
    // An inner border of 2 rings per frame: the caption, fill and layout see a rectangle 4
    // pixels smaller on every side, exactly a borderless label of that size.
    const QString caption = QStringLiteral("Hg 12");
    Board bordered(QSize(120, 80), caption);
    bordered.label->setBorderStyle(lbInn);
    bordered.label->setBorderWidth(2);
    Board plain(QSize(112, 72), caption);
    for (Board *board : {&bordered, &plain}) {
        // Centring makes the text position depend on both sides of the rectangle, so an inset
        // applied on one side only would shift the caption and show up.
        board->label->setTextAlignment(taCenter);
        board->label->setTextLayout(tlCenter);
        board->label->setWordWrap(true);
    }
    // Two frames of 2 rings take 4 pixels per side: 120 - 8 = 112 and 80 - 8 = 72, the size of the
    // plain label.
    const QImage inside = bordered.image().copy(4, 4, 112, 72);
    const QImage expected = plain.image();
    // Without visible text the comparison below would only prove that the two fills match.
    QVERIFY(lowestInkRow(expected, rgb(clGreen)) > 0);
    QVERIFY2(inside == expected, qPrintable(firstDifference(inside, expected)));
    QCOMPARE(bordered.image().pixel(3, 3), kWhite); // innermost ring of the raised frame
}

void TestLabel3D::hugeBorderWidthEmptiesRectangle()
{
    QImage image(20, 12, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    QRect r = image.rect();
    // The rectangle is passed by reference and comes back reduced by the frame, which is how
    // successive frames nest. With a width of INT_MAX the drawing has to end when the rectangle is
    // used up, not after that many rounds.
    drawFrame3D(painter, r, Qt::red, Qt::blue, INT_MAX);
    drawFrame3D(painter, r, Qt::green, Qt::green, INT_MAX); // nothing left to draw into
    painter.end();
    // Six rings use up the 12 rows while 8 of the 20 columns would still be left. Both dimensions
    // are expected to be gone, so the width must shrink by more than the rings that were visibly
    // drawn.
    QVERIFY2(r.width() <= 0 && r.height() <= 0, qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
    QCOMPARE(image.pixel(0, 0), QColor(Qt::red).rgb());
    QCOMPARE(image.pixel(19, 11), QColor(Qt::blue).rgb());
    // Lies on the innermost ring's top row. Still finding red here also shows that the second,
    // green call drew nothing over it.
    QCOMPARE(image.pixel(9, 5), QColor(Qt::red).rgb());
}

void TestLabel3D::passesLayeredInOrder_data()
{
    QTest::addColumn<int>("bevel");
    QTest::addColumn<int>("napr");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("enabled");
    // Expected copies under the text, bottom first, and the text's colour.
    QTest::addColumn<QList<QPoint>>("offsets");
    QTest::addColumn<QList<TColor>>("colors");
    QTest::addColumn<TColor>("textColor");
    const TColor hi = clRed;
    const TColor sh = clBlue;
    // The diagonals come first, then the straight directions, all at distance 2. These copies
    // share one colour, so their order among themselves cannot be seen in the picture; only the
    // order of highlight, shadow and text can.
    const QList<QPoint> eight = {{2, 2}, {-2, 2}, {-2, -2}, {2, -2}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    const QList<TColor> eightShadows(8, sh);

    QTest::newRow("raised, defaults") << int(blRaised) << 1 << 1 << true
                                      << QList<QPoint>{{-1, -1}, {1, 1}} << QList<TColor>{hi, sh} << clYellow;
    QTest::newRow("lowered swaps the colours") << int(blLowered) << 1 << 1 << true
                                               << QList<QPoint>{{-1, -1}, {1, 1}} << QList<TColor>{sh, hi} << clYellow;
    QTest::newRow("raised, no shadow direction") << int(blRaised) << 0 << 1 << true
                                                 << QList<QPoint>{{-1, -1}} << QList<TColor>{hi} << clYellow;
    // The highlight follows the shadow size as well: with size 2 it sits at (-2, -2). The shadow
    // copy in the same direction then covers it completely, so no red remains from it.
    QTest::newRow("raised, all eight directions")
        << int(blRaised) << 255 << 2 << true << (QList<QPoint>{{-2, -2}} + eight)
        << (QList<TColor>{hi} + eightShadows) << clYellow;
    // Direction value 4 puts the shadow at (-1, -1), exactly on the highlight. Blue must win
    // because the shadow is drawn later.
    QTest::newRow("shadow up-left covers the highlight") << int(blRaised) << 4 << 1 << true
                                                         << QList<QPoint>{{-1, -1}, {-1, -1}} << QList<TColor>{hi, sh} << clYellow;
    // 0x301 has bits 0, 8 and 9 set. Only bit 0 selects a direction, so the result equals that of
    // value 1.
    QTest::newRow("bits above 7 ignored") << int(blRaised) << 0x301 << 1 << true
                                          << QList<QPoint>{{-1, -1}, {1, 1}} << QList<TColor>{hi, sh} << clYellow;
    // With size 0 every copy falls at offset (0, 0) and is fully covered by the text, hence the
    // empty lists.
    QTest::newRow("shadow size 0 hides under the text") << int(blRaised) << 255 << 0 << true
                                                        << QList<QPoint>{} << QList<TColor>{} << clYellow;
    QTest::newRow("drop shadow, no highlight pass") << int(blShadow) << 255 << 2 << true
                                                    << eight << eightShadows << clYellow;
    QTest::newRow("drop shadow, disabled") << int(blShadow) << 255 << 2 << false << eight << eightShadows << clGrayText;
    // Disabling a raised label drops the highlight, keeps the shadow and greys the text. A flat
    // label, in the last row, keeps its font colour even when disabled.
    QTest::newRow("raised, disabled") << int(blRaised) << 1 << 1 << false
                                      << QList<QPoint>{{1, 1}} << QList<TColor>{sh} << clGrayText;
    QTest::newRow("flat, disabled") << int(blNone) << 255 << 2 << false << QList<QPoint>{} << QList<TColor>{} << clYellow;
}

void TestLabel3D::passesLayeredInOrder()
{
    QFETCH(int, bevel);
    QFETCH(int, napr);
    QFETCH(int, size);
    QFETCH(bool, enabled);
    QFETCH(QList<QPoint>, offsets);
    QFETCH(QList<TColor>, colors);
    QFETCH(TColor, textColor);
    const QString caption = QStringLiteral("Hg8");
    const QSize labelSize(160, 100);

    // Where the text's pixels lie: the same caption once, white on black.
    Board reference(labelSize, caption);
    reference.label->setBevel(blNone);
    reference.label->setFontColor(clWhite);
    reference.label->setColor(clBlack);
    Board board(labelSize, caption);
    board.label->setBevel(TLabel3DBevel(bevel));
    board.label->setShadowNapr(napr);
    board.label->setShadowSize(std::uint8_t(size));
    board.label->setEnabled(enabled);
    for (Board *b : {&reference, &board}) {
        b->label->setTextAlignment(taCenter);
        b->label->setTextLayout(tlCenter);
    }
    const QImage mask = reference.image();
    int inkPixels = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb p = mask.pixel(x, y);
            QVERIFY2(p == kWhite || p == 0xFF000000u, "text must be drawn without antialiasing");
            inkPixels += p == kWhite;
        }
    // Rules out an empty mask, with which the expected picture would be a plain green area.
    QVERIFY(inkPixels > 100);

    // Paint the expected picture copy by copy, the later one on top.
    QImage expected(labelSize, QImage::Format_RGB32);
    expected.fill(rgb(clGreen));
    // Recolours the mask's text pixels at a shifted position. The bounds check cuts copies at the
    // picture's edge, as the label's own area does.
    const auto stamp = [&](QPoint offset, TColor color) {
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.pixel(x, y) == kWhite && expected.rect().contains(x + offset.x(), y + offset.y()))
                    expected.setPixel(x + offset.x(), y + offset.y(), rgb(color));
    };
    for (qsizetype i = 0; i < offsets.size(); ++i)
        stamp(offsets[i], colors[i]);
    // The unshifted text goes on last, over the highlight and shadow copies.
    stamp(QPoint(0, 0), textColor);

    const QImage actual = board.image();
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
}

void TestLabel3D::wordBreak_data()
{
    QTest::addColumn<int>("bevel");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("breaks");
    QTest::newRow("flat breaks whatever WordWrap says") << int(blNone) << false << true;
    QTest::newRow("raised without WordWrap stays on one line") << int(blRaised) << false << false;
    QTest::newRow("raised with WordWrap breaks") << int(blRaised) << true << true;
    QTest::newRow("drop shadow without WordWrap stays on one line") << int(blShadow) << false << false;
}

void TestLabel3D::wordBreak()
{
    QFETCH(int, bevel);
    QFETCH(bool, wordWrap);
    QFETCH(bool, breaks);
    // At 40 pixels bold the caption is wider than 150 pixels, so breaking it needs a second line,
    // while 200 rows leave room for the lines to show.
    Board board(QSize(150, 200), QStringLiteral("Wide words here"));
    board.label->setBevel(TLabel3DBevel(bevel));
    board.label->setWordWrap(wordWrap);
    const int lineHeight = QFontMetrics(board.label->font()).height();
    const int lowest = lowestInkRow(board.image(), rgb(clGreen));
    QVERIFY(lowest > 0);
    // A single line at the top keeps its ink within one line height. The extra row allows for the
    // default shadow copy, drawn one pixel lower; ink below that means a second line.
    QCOMPARE(lowest > lineHeight + 1, breaks);
}

void TestLabel3D::tallTextCentredAndCutAtEdges_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("shift"); // rows between the text's top in the tall and the short label
    // The short label is 20 rows shorter than its text, the tall one 20 rows taller.
    QTest::newRow("centre") << int(tlCenter) << 20;
    QTest::newRow("bottom") << int(tlBottom) << 40;
}

void TestLabel3D::tallTextCentredAndCutAtEdges()
{
    QFETCH(int, layout);
    QFETCH(int, shift);
    const QString caption = QStringLiteral("Ab\nCd\nEf");
    const int width = 120;
    const int flags = Qt::AlignHCenter | Qt::TextExpandTabs | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // The height of 10000 merely leaves the measured text block unrestricted downwards; the width
    // is the label's own, so wrapping is taken into account.
    const int textHeight =
        QFontMetrics(testFont(40)).boundingRect(QRect(0, 0, width, 10000), flags, caption).height();
    QVERIFY(textHeight > 60);

    Board tall(QSize(width, textHeight + 20), caption);
    Board shortBoard(QSize(width, textHeight - 20), caption);
    for (Board *b : {&tall, &shortBoard}) {
        b->label->setTextAlignment(taCenter);
        b->label->setTextLayout(TTextLayout(layout));
    }
    // The short label shows a window of the same text block: cut at its top and bottom
    // edges, not at the bottom of its own rectangle.
    const QImage expected = tall.image().copy(0, shift, width, textHeight - 20);
    const QImage actual = shortBoard.image();
    // The short label has textHeight - 20 rows, so this asks for ink within its lowest 20 rows.
    // Text that ended early would fail here.
    QVERIFY(lowestInkRow(actual, rgb(clGreen)) > textHeight - 40);
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
}

void TestLabel3D::blankCaptionDrawsNothing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("layout");
    QTest::newRow("empty, centre") << QString() << int(tlCenter);
    QTest::newRow("empty, bottom") << QString() << int(tlBottom);
    // With accelerators on, as by default, a single ampersand only marks the next character. With
    // none following, nothing may be drawn, and that includes the highlight and shadow copies.
    QTest::newRow("ampersand alone, centre") << QStringLiteral("&") << int(tlCenter);
}

void TestLabel3D::blankCaptionDrawsNothing()
{
    QFETCH(QString, caption);
    QFETCH(int, layout);
    Board board(QSize(60, 30), caption);
    board.label->setTextLayout(TTextLayout(layout));
    QCOMPARE(lowestInkRow(board.image(), rgb(clGreen)), -1);
}

void TestLabel3D::accelerators()
{
    // Every picture comes from a fresh Board of the same size, and the flat bevel leaves out the
    // shifted copies, which would add ink below the letters and disturb the underline check.
    const auto picture = [](const QString &caption, bool showAccel) {
        Board board(QSize(200, 60), caption);
        board.label->setBevel(blNone);
        board.label->setShowAccelChar(showAccel);
        return board.image();
    };
    // "&&" draws one ampersand, as does a literal one with accelerators off.
    const QImage doubled = picture(QStringLiteral("A&&B"), true);
    const QImage literal = picture(QStringLiteral("A&B"), false);
    QVERIFY2(doubled == literal, qPrintable(firstDifference(doubled, literal)));
    // In "A&B" with accelerators on, the ampersand vanishes and B is underlined. The next check
    // makes sure that the literal picture really contains an ampersand.
    QVERIFY(picture(QStringLiteral("A&B"), true) != literal);
    QVERIFY(picture(QStringLiteral("AB"), false) != literal);

    // "&A" underlines the A: ink below the letters' baseline.
    const int lettersBottom = lowestInkRow(picture(QStringLiteral("AB"), false), rgb(clGreen));
    QVERIFY(lettersBottom > 0);
    QVERIFY(lowestInkRow(picture(QStringLiteral("&AB"), true), rgb(clGreen)) > lettersBottom);
}

void TestLabel3D::clickNeedsLeftPressAndReleaseInside()
{
    Board board(QSize(60, 30), QStringLiteral("1"));
    board.container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board.container));
    QSignalSpy clicks(board.label, &TLabel3D::clicked);

    QTest::mouseClick(board.label, Qt::LeftButton, {}, QPoint(30, 15));
    QCOMPARE(clicks.count(), 1);
    QTest::mouseClick(board.label, Qt::RightButton, {}, QPoint(30, 15));
    QCOMPARE(clicks.count(), 1);
    QTest::mousePress(board.label, Qt::LeftButton, {}, QPoint(30, 15));
    // The label is 60 wide, so x = 70 is outside it. The press began inside, yet the count has to
    // stay at 1.
    QTest::mouseRelease(board.label, Qt::LeftButton, {}, QPoint(70, 15));
    QCOMPARE(clicks.count(), 1);
}

// Text above the glyph cache's size is drawn once and copied afterwards; whatever changes,
// the label must show the same as a label that had the new look from the start.
void TestLabel3D::largeTextShowsEveryChange_data()
{
    QTest::addColumn<std::function<void(TLabel3D *)>>("change");
    QTest::addColumn<bool>("seeThrough"); // transparent from the start
    // Wraps the two table columns so that a row can leave out seeThrough and start with an opaque
    // label.
    const auto row = [](const char *name, std::function<void(TLabel3D *)> change, bool seeThrough = false) {
        QTest::newRow(name) << change << seeThrough;
    };
    // Changes the text through setText instead of setCaption; the display has to be up to date
    // either way.
    row("caption set on the base label", [](TLabel3D *l) { l->setText(QStringLiteral("9")); });
    row("caption", [](TLabel3D *l) { l->setCaption(QStringLiteral("17")); });
    row("font colour", [](TLabel3D *l) { l->setFontColor(clAqua); });
    row("font", [](TLabel3D *l) { l->setFont(testFont(90)); });
    row("disabled", [](TLabel3D *l) { l->setEnabled(false); });
    row("shadow directions", [](TLabel3D *l) { l->setShadowNapr(255); });
    // bigBoard leaves the directions at 0x101, and masking gives 1, which draws the same shadow.
    // What changes visibly is the background alone, so the number and the look change
    // independently here.
    row("transparent, unused direction bit cleared", [](TLabel3D *l) {
        l->setShadowNapr(l->shadowNapr() & 0xFF);
        l->setTransparent(true);
    });
    row("size", [](TLabel3D *l) { l->resize(l->width() - 30, l->height()); });
    // The picture of the old caption is drawn over, not made anew: nothing of it may remain
    // where the container shows through.
    row("caption of a transparent label", [](TLabel3D *l) { l->setCaption(QStringLiteral("1")); }, true);
}

void TestLabel3D::largeTextShowsEveryChange()
{
    QFETCH(std::function<void(TLabel3D *)>, change);
    QFETCH(bool, seeThrough);
    // Applied to both boards so that they start out identical; the default direction 1 becomes
    // 0x101.
    const auto bigBoard = [seeThrough](Board &b) {
        b.label->setTransparent(seeThrough);
        b.label->setFont(testFont(120));
        b.label->setTextAlignment(taCenter);
        b.label->setCaption(QStringLiteral("8"));
        b.label->setShadowNapr(b.label->shadowNapr() | 0x100); // a bit that draws nothing
    };
    Board changed(QSize(200, 150));
    bigBoard(changed);
    // This painting has to come before the change: it makes the label draw its large text once, so
    // that the change meets an existing picture instead of a first painting.
    const QImage before = changed.image();
    change(changed.label);
    const QImage after = changed.image();

    // This label is changed before it is ever painted, so its picture cannot contain anything from
    // the old look.
    Board fresh(QSize(200, 150));
    bigBoard(fresh);
    change(fresh.label);
    // Proves that the change is visible at all; otherwise a label that ignored it could still
    // match.
    QVERIFY(after != before);
    QVERIFY2(after == fresh.image(), qPrintable(firstDifference(after, fresh.image())));
}

// QTEST_MAIN sets up the application object that widgets need before any test runs. The class uses
// Q_OBJECT inside a .cpp, so its generated moc code is included here, after the class definition
// it refers to.
QTEST_MAIN(TestLabel3D)
#include "test_label3d.moc"
