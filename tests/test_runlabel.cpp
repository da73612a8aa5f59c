#include "controls/TRunLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

QFont testFont(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// A shown control with a slow timer, so that a stray real tick cannot interfere while a
// test drives timerTick() itself.
std::unique_ptr<TRunLabel> makeShown(int w, int h)
{
    auto label = std::make_unique<TRunLabel>();
    label->setSpeed(1000);
    label->resize(w, h);
    label->show();
    if (!QTest::qWaitForWindowExposed(label.get()))
        qWarning("control window not exposed");
    return label;
}

// Plain look for position probes: white text, no copies, on black.
void plainLook(TRunLabel &label, const QString &text, int pixels = 20)
{
    label.setLabelStyle(rlNormal);
    label.setDepth(0);
    label.setColor(clBlack);
    label.setRFont(testFont(pixels));
    label.setRText(text);
}

QImage shot(TRunLabel &label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Bounding box of every pixel that differs from the background colour.
QRect ink(const QImage &image, QRgb background = qRgb(0, 0, 0))
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The largest difference of one colour channel between two pictures of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Puts the control at a step without leaving its timer running.
void placeAt(TRunLabel &label, int position)
{
    label.startAt(position);
    label.stop();
}

// The area of every paint of the control.
class PaintAreas : public QObject
{
public:
    QList<QRect> areas;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            areas.append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

class PaintCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TestRunLabel : public QObject
{
    Q_OBJECT

private slots:
    void constructionValues();
    void stepRules_data();
    void stepRules();
    void speedIsLimited_data();
    void speedIsLimited();
    void lookChangesRemeasureAndRedraw();
    void extentOfText_data();
    void extentOfText();
    void emptyTextPassTakesStepsTicks();
    void resizeKeepsSteps();
    void startAt_data();
    void startAt();
    void stopFreezesAndSilencesQueuedTick();
    void passEventsInOrder();
    void startAtOneSkipsFirstBegin();
    void endOfPass_data();
    void endOfPass();
    void endHandlerMayRetextOrStop();
    void tickPaintsAtOnceOnlyWhenVisible();
    void directionChangeWaitsForRepaint();
    void rightToLeftMovesOnePixelPerStep();
    void directionsPlaceText_data();
    void directionsPlaceText();
    void halfStepRoundsToEven();
    void staticText_data();
    void staticText();
    void stylesDrawCopies_data();
    void stylesDrawCopies();
    void picturesMatchPlainText_data();
    void picturesMatchPlainText();
    void hugeTextStillDraws();
    void longLineShowsItsPartInView_data();
    void longLineShowsItsPartInView();
    void stepsOnScreenMatchAFreshPaint_data();
    void stepsOnScreenMatchAFreshPaint();
};

void TestRunLabel::constructionValues()
{
    TRunLabel label;
    QCOMPARE(label.size(), QSize(192, 20));
    QCOMPARE(label.steps(), 192);
    QCOMPARE(label.stepToView(), 96);
    QCOMPARE(label.oneStep(), 1);
    QCOMPARE(label.speed(), 10);
    QCOMPARE(label.position(), 0);
    QCOMPARE(label.labelStyle(), rlRaised);
    QCOMPARE(label.depth(), 1);
    QCOMPARE(label.color(), clBlack);
    QCOMPARE(label.colorH(), clBlue);
    QCOMPARE(label.colorS(), clBlue);
    QCOMPARE(label.rFontColor(), clWhite);
    QCOMPARE(label.rFont().pixelSize(), 13); // 10 pt at 96 ppi
    QVERIFY(label.autoRewind());
    QCOMPARE(label.direction(), rdRightToLeft);
    QCOMPARE(label.rText(), QStringLiteral("Running label"));

    auto *timer = label.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    QVERIFY(!label.running());
    QCOMPARE(timer->interval(), 10);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
}

void TestRunLabel::stepRules_data()
{
    QTest::addColumn<bool>("steps"); // else OneStep
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("OneStep 0") << false << 0 << 1;
    QTest::newRow("OneStep 5") << false << 5 << 5;
    QTest::newRow("Steps 0") << true << 0 << 1;
    QTest::newRow("Steps 427") << true << 427 << 427;
}

void TestRunLabel::stepRules()
{
    QFETCH(bool, steps);
    QFETCH(int, value);
    QFETCH(int, stored);
    TRunLabel label;
    if (steps) {
        label.setSteps(value);
        QCOMPARE(label.steps(), stored);
    } else {
        label.setOneStep(value);
        QCOMPARE(label.oneStep(), stored);
    }
}

void TestRunLabel::speedIsLimited_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -50 << 1;
    QTest::newRow("1001") << 1001 << 1000;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("1000") << 1000 << 1000;
    QTest::newRow("40") << 40 << 40;
}

void TestRunLabel::speedIsLimited()
{
    QFETCH(int, value);
    QFETCH(int, stored);
    TRunLabel label;
    label.setSpeed(value);
    QCOMPARE(label.speed(), stored);
    auto *timer = label.findChild<QTimer *>();
    QCOMPARE(timer->interval(), stored);
    QVERIFY(!timer->isActive());
}

// Every change of text, font or look re-measures (Steps follows the text) and shows on the
// next paint; the other properties leave Steps alone.
void TestRunLabel::lookChangesRemeasureAndRedraw()
{
    struct Change
    {
        const char *name;
        std::function<void(TRunLabel &)> apply;
        bool remeasures;
    };
    const std::vector<Change> changes = {
        {"RText", [](TRunLabel &l) { l.setRText(QStringLiteral("Tor!")); }, true},
        {"RFont", [](TRunLabel &l) { l.setRFont(testFont(14)); }, true},
        {"RFont colour", [](TRunLabel &l) { l.setRFontColor(clYellow); }, true},
        {"Color", [](TRunLabel &l) { l.setColor(clNavy); }, true},
        {"ColorH", [](TRunLabel &l) { l.setColorH(clLime); }, true},
        {"ColorS", [](TRunLabel &l) { l.setColorS(clLime); }, true},
        {"Depth", [](TRunLabel &l) { l.setDepth(3); }, true},
        {"LabelStyle", [](TRunLabel &l) { l.setLabelStyle(rlLowered); }, true},
        {"Direction", [](TRunLabel &l) { l.setDirection(rdLeftToRight); }, false},
        {"OneStep", [](TRunLabel &l) { l.setOneStep(4); }, false},
        {"Speed", [](TRunLabel &l) { l.setSpeed(20); }, false},
        {"AutoRewind", [](TRunLabel &l) { l.setAutoRewind(false); }, false},
    };
    for (const Change &change : changes) {
        auto label = makeShown(200, 30);
        label->setRFont(testFont(18));
        label->setColorH(clRed);
        label->setDirection(rdStatic);
        label->setSteps(5);
        const QImage before = shot(*label);

        change.apply(*label);
        const int expectedSteps = change.remeasures ? label->textWidth() + label->width() : 5;
        QVERIFY2(label->steps() == expectedSteps, change.name);
        if (change.remeasures) {
            label->repaint();
            QVERIFY2(shot(*label) != before, change.name);
        }
    }
}

void TestRunLabel::extentOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depth");
    QTest::newRow("empty, depth 1") << QString() << 1;
    QTest::newRow("empty, depth 4") << QString() << 4;
    QTest::newRow("text, depth 2") << QStringLiteral("Satzball") << 2;
}

void TestRunLabel::extentOfText()
{
    QFETCH(QString, text);
    QFETCH(int, depth);
    TRunLabel label;
    label.resize(300, 50);
    label.setRFont(testFont(20));
    label.setDepth(depth);
    label.setRText(text);

    const QFontMetrics fm(testFont(20));
    const int width = text.isEmpty() ? 2 * depth : fm.horizontalAdvance(text) + 2 * depth;
    QCOMPARE(label.textWidth(), width);
    QCOMPARE(label.textHeight(), fm.height() + 2 * depth);
    QCOMPARE(label.steps(), width + 300);
    QCOMPARE(label.centerX(), (300 - width) / 2);
    QCOMPARE(label.centerY(), (50 - label.textHeight()) / 2);
}

void TestRunLabel::emptyTextPassTakesStepsTicks()
{
    TRunLabel label;
    label.setSpeed(1000);
    label.setRText(QString());
    QCOMPARE(label.steps(), 2 + 192);

    int ends = 0;
    label.setOnEnd([&](TRunString *) { ++ends; });
    label.startAt(0);
    int ticks = 0;
    while (ends == 0 && ticks < 1000) {
        label.timerTick();
        ++ticks;
    }
    QCOMPARE(ticks, label.steps());
    QCOMPARE(label.position(), 0);
}

void TestRunLabel::resizeKeepsSteps()
{
    TRunLabel label;
    label.setRText(QStringLiteral("Auszeit"));
    const int steps = label.steps();
    label.resize(400, 20);
    QCOMPARE(label.steps(), steps);
    // The next text change measures against the new width.
    label.setRText(QStringLiteral("Satz"));
    QCOMPARE(label.steps(), label.textWidth() + 400);
}

void TestRunLabel::startAt_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("position");
    QTest::newRow("negative: unchanged") << -1 << 5;
    QTest::newRow("above Steps: unchanged") << 11 << 5;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("Steps") << 10 << 10;
    QTest::newRow("inside") << 7 << 7;
}

void TestRunLabel::startAt()
{
    QFETCH(int, step);
    QFETCH(int, position);
    TRunLabel label;
    label.setSpeed(1000);
    label.setSteps(10);
    placeAt(label, 5);
    label.startAt(step);
    QCOMPARE(label.position(), position);
    QVERIFY(label.running());
}

void TestRunLabel::stopFreezesAndSilencesQueuedTick()
{
    TRunLabel label;
    label.setSpeed(1000);
    int events = 0;
    label.setOnBegin([&](TRunString *) { ++events; });
    label.setOnStep([&](TRunString *) { ++events; });
    label.startAt(4);
    QCOMPARE(label.stop(), 4);
    QVERIFY(!label.running());
    label.timerTick();
    QCOMPARE(label.position(), 4);
    QCOMPARE(events, 0);
}

void TestRunLabel::passEventsInOrder()
{
    TRunLabel label;
    label.setSpeed(1000);
    label.setSteps(10);
    label.setOneStep(3);
    QStringList log;
    label.setOnBegin([&](TRunString *s) { log << QStringLiteral("B%1").arg(s->position()); });
    label.setOnStep([&](TRunString *s) { log << QStringLiteral("S%1").arg(s->position()); });
    label.setOnEnd([&](TRunString *s) { log << QStringLiteral("E%1").arg(s->position()); });
    label.startAt(0);
    for (int i = 0; i < 5; ++i)
        label.timerTick();
    QCOMPARE(log, QStringList({"B0", "S3", "S6", "S9", "S12", "E12", "B0", "S3"}));
    QCOMPARE(label.position(), 3);
    QVERIFY(label.running());
}

void TestRunLabel::startAtOneSkipsFirstBegin()
{
    TRunLabel label;
    label.setSpeed(1000);
    label.setSteps(3);
    QStringList log;
    label.setOnBegin([&](TRunString *) { log << QStringLiteral("B"); });
    label.setOnEnd([&](TRunString *) { log << QStringLiteral("E"); });
    label.startAt(1);
    for (int i = 0; i < 3; ++i)
        label.timerTick();
    QCOMPARE(log, QStringList({"E", "B"}));
}

void TestRunLabel::endOfPass_data()
{
    QTest::addColumn<bool>("autoRewind");
    QTest::newRow("AutoRewind") << true;
    QTest::newRow("no AutoRewind") << false;
}

void TestRunLabel::endOfPass()
{
    QFETCH(bool, autoRewind);
    TRunLabel label;
    label.setSpeed(1000);
    label.setSteps(2);
    label.setAutoRewind(autoRewind);
    bool runningAtEnd = !autoRewind;
    int begins = 0;
    label.setOnBegin([&](TRunString *) { ++begins; });
    label.setOnEnd([&](TRunString *s) { runningAtEnd = s->running(); });
    label.startAt(0);
    label.timerTick();
    label.timerTick();
    QCOMPARE(runningAtEnd, autoRewind);
    QCOMPARE(label.running(), autoRewind);
    QCOMPARE(label.position(), 0);
    // The next tick starts a new pass only while the timer runs.
    label.timerTick();
    QCOMPARE(begins, autoRewind ? 2 : 1);
    QCOMPARE(label.position(), autoRewind ? 1 : 0);
}

void TestRunLabel::endHandlerMayRetextOrStop()
{
    TRunLabel label;
    label.setSpeed(1000);
    label.setRText(QStringLiteral("A"));
    const int firstSteps = label.steps();
    label.setOnEnd([&](TRunString *s) { s->setRText(QStringLiteral("Eine viel laengere Zeile")); });
    label.startAt(firstSteps - 1);
    label.timerTick();
    QCOMPARE(label.position(), 0);
    QVERIFY(label.steps() > firstSteps);

    // The next pass runs over the new Steps.
    int ends = 0;
    label.setOnEnd([&](TRunString *s) {
        ++ends;
        static_cast<TRunLabel *>(s)->stop();
    });
    int ticks = 0;
    while (ends == 0 && ticks < 10000) {
        label.timerTick();
        ++ticks;
    }
    QCOMPARE(ticks, label.steps());
    // Stopped inside OnEnd: Position is still reset, and the timer stays off.
    QCOMPARE(label.position(), 0);
    QVERIFY(!label.running());
}

void TestRunLabel::tickPaintsAtOnceOnlyWhenVisible()
{
    auto label = makeShown(200, 30);
    PaintCounter paints;
    label->installEventFilter(&paints);
    // Whoever follows the steps hears of one only once it is painted.
    int paintsAtStepShown = -1;
    QObject::connect(label.get(), &TRunString::stepShown, label.get(), [&] { paintsAtStepShown = paints.count; });
    label->startAt(0);
    label->timerTick();
    QCOMPARE(paints.count, 1); // no event loop ran: the paint was synchronous
    QCOMPARE(paintsAtStepShown, 1);

    label->hide();
    label->timerTick();
    QCOMPARE(label->position(), 2);
    QCOMPARE(paints.count, 1);
}

void TestRunLabel::directionChangeWaitsForRepaint()
{
    auto label = makeShown(200, 40);
    plainLook(*label, QStringLiteral("HH"));
    label->setSteps(100);
    placeAt(*label, 25);
    label->repaint();
    const QRect before = ink(shot(*label));
    QVERIFY(!before.isEmpty());

    PaintCounter paints;
    label->installEventFilter(&paints);
    label->setDirection(rdLeftToRight);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    label->repaint();
    QCOMPARE(paints.count, 1);
    QVERIFY(ink(shot(*label)).left() < before.left() - 50);
}

void TestRunLabel::rightToLeftMovesOnePixelPerStep()
{
    auto label = makeShown(200, 30);
    plainLook(*label, QStringLiteral("HH"));
    QCOMPARE(label->steps(), label->textWidth() + 200);
    const int bearing = QFontMetrics(testFont(20)).tightBoundingRect(QStringLiteral("HH")).left();

    placeAt(*label, 0); // just beyond the right edge
    QVERIFY(ink(shot(*label)).isEmpty());
    placeAt(*label, label->steps()); // just beyond the left edge
    QVERIFY(ink(shot(*label)).isEmpty());

    placeAt(*label, 20);
    const int left20 = ink(shot(*label)).left();
    QVERIFY(qAbs(left20 - (200 - 20 + bearing)) <= 1);
    for (int position : {21, 60, 133}) {
        placeAt(*label, position);
        QCOMPARE(ink(shot(*label)).left(), left20 - (position - 20));
    }
}

void TestRunLabel::directionsPlaceText_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("rdRightToLeft") << int(rdRightToLeft);
    QTest::newRow("rdLeftToRight") << int(rdLeftToRight);
    QTest::newRow("rdTopToBottom") << int(rdTopToBottom);
    QTest::newRow("rdBottomToTop") << int(rdBottomToTop);
}

// At 40 of 100 steps each direction puts the text where the position table says; the
// vertical ones run against their names (rdTopToBottom rises from the bottom edge).
void TestRunLabel::directionsPlaceText()
{
    QFETCH(int, direction);
    const int w = 200, h = 100;
    auto label = makeShown(w, h);
    plainLook(*label, QStringLiteral("HH"));
    label->setSteps(100);
    placeAt(*label, 40);
    label->setDirection(rdStatic);
    const QRect atCentre = ink(shot(*label));
    const int tw = label->textWidth(), th = label->textHeight();
    const int cx = label->centerX(), cy = label->centerY();

    QPoint origin;
    switch (direction) {
    case rdRightToLeft: origin = {qRound(0.6 * (tw + w)) - tw, cy}; break;
    case rdLeftToRight: origin = {qRound(0.4 * (tw + w)) - tw, cy}; break;
    case rdTopToBottom: origin = {cx, qRound(0.6 * (th + h)) - th}; break;
    case rdBottomToTop: origin = {cx, qRound(0.4 * (th + h)) - th}; break;
    }
    label->setDirection(TRDirection(direction));
    QCOMPARE(ink(shot(*label)), atCentre.translated(origin - QPoint(cx, cy)));
    if (direction == rdTopToBottom)
        QVERIFY(origin.y() > h / 2 - th);
    if (direction == rdBottomToTop)
        QVERIFY(origin.y() < h / 2 - th);
}

// f x (TextWidth + width) = m + 0.5 with m even must place the text at m, not m + 1.
void TestRunLabel::halfStepRoundsToEven()
{
    auto label = makeShown(200, 30);
    plainLook(*label, QStringLiteral("HH"));
    label->setDirection(rdLeftToRight);
    const int tw = label->textWidth();
    const int w = 200 + ((1 - (tw + 200) % 4) + 4) % 4; // tw + w = 4k + 1
    label->resize(w, 30);
    const int span = tw + w;
    const int m = (span - 1) / 2;
    QCOMPARE(m % 2, 0);

    label->setSteps(2);
    placeAt(*label, 1);
    const QImage half = shot(*label);
    label->setSteps(span); // f x span is now exactly the position
    placeAt(*label, m);
    QCOMPARE(shot(*label), half);
    placeAt(*label, m + 1);
    QVERIFY(shot(*label) != half);
}

void TestRunLabel::staticText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wide");
    QTest::newRow("narrow") << QStringLiteral("Satz") << false;
    QTest::newRow("wider than the control") << QStringLiteral("Willkommen zum Heimspiel") << true;
}

void TestRunLabel::staticText()
{
    QFETCH(QString, text);
    QFETCH(bool, wide);
    auto label = makeShown(120, 30);
    plainLook(*label, text);
    label->setDirection(rdStatic);
    label->repaint();
    const QRect box = ink(shot(*label));
    QCOMPARE(label->textWidth() > 120, wide);
    if (wide) {
        QCOMPARE(label->centerX(), 0);
        QVERIFY(box.left() <= 2);     // starts at the left edge
        QVERIFY(box.right() >= 112);  // and runs on to the right edge (a gap between
                                      // letters may fall on the last columns)
    } else {
        // Centred: the margins differ by the glyphs' side bearings only.
        QVERIFY(qAbs(box.left() - (119 - box.right())) <= 3);
        QVERIFY(box.left() > 20);
    }
}

void TestRunLabel::stylesDrawCopies_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("leftEdge");  // dominant colour of the text's left edge
    QTest::addColumn<QString>("rightEdge");
    QTest::newRow("rlRaised") << int(rlRaised) << "red" << "blue";
    QTest::newRow("rlLowered") << int(rlLowered) << "blue" << "red";
    QTest::newRow("rlNormal") << int(rlNormal) << "white" << "white";
}

// Raised: highlight copy up-left, shadow copy down-right, font colour on top between them.
void TestRunLabel::stylesDrawCopies()
{
    QFETCH(int, style);
    QFETCH(QString, leftEdge);
    QFETCH(QString, rightEdge);
    auto label = makeShown(120, 60);
    label->setRFont(testFont(40));
    label->setRText(QStringLiteral("I"));
    label->setDepth(3);
    label->setColorH(clRed);
    label->setColorS(clBlue);
    label->setRFontColor(clWhite);
    label->setLabelStyle(TRLabelStyle(style));
    label->setDirection(rdStatic);
    label->repaint();
    const QImage image = shot(*label);
    const QRect box = ink(image);
    QVERIFY(!box.isEmpty());

    const auto colourName = [](QRgb p) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (r > g + 40 && r > b + 40)
            return QStringLiteral("red");
        if (b > g + 40 && b > r + 40)
            return QStringLiteral("blue");
        return QStringLiteral("white");
    };
    const int row = box.center().y();
    int left = 0, right = image.width() - 1;
    // Faint antialiased edge pixels carry no clear colour: look for solid ones.
    const auto solid = [&](int x) {
        const QRgb p = image.pixel(x, row);
        return std::max({qRed(p), qGreen(p), qBlue(p)}) > 160;
    };
    while (left < right && !solid(left))
        ++left;
    while (right > left && !solid(right))
        --right;
    QCOMPARE(colourName(image.pixel(left, row)), leftEdge);
    QCOMPARE(colourName(image.pixel(right, row)), rightEdge);
    // The font colour lies on top in the middle of the stem.
    QCOMPARE(colourName(image.pixel((left + right) / 2, row)), QStringLiteral("white"));
}

void TestRunLabel::picturesMatchPlainText_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("underline");
    QTest::newRow("30 px raised") << 30 << int(rlRaised) << false;
    QTest::newRow("90 px raised") << 90 << int(rlRaised) << false;
    QTest::newRow("90 px lowered") << 90 << int(rlLowered) << false;
    QTest::newRow("90 px underlined") << 90 << int(rlNormal) << true;
}

// Whatever the control caches or splits up, the picture is the text drawn plainly: the
// two copies at (x, y) and (x + 2D, y + 2D), then the font colour at (x + D, y + D).
void TestRunLabel::picturesMatchPlainText()
{
    QFETCH(int, pixels);
    QFETCH(int, style);
    QFETCH(bool, underline);
    const QString text = QStringLiteral("Tor! Satzball");
    QFont font = testFont(pixels);
    font.setUnderline(underline);
    auto label = makeShown(pixels * 8, pixels * 2);
    label->setRFont(font);
    label->setRText(text);
    label->setDepth(2);
    label->setColor(clGray);
    label->setColorH(clWhite);
    label->setColorS(clBlack);
    label->setRFontColor(clYellow);
    label->setLabelStyle(TRLabelStyle(style));
    label->setDirection(rdStatic);
    label->repaint();

    QImage expected(label->size(), QImage::Format_RGB32);
    expected.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&expected);
    painter.setFont(font);
    const int ascent = QFontMetrics(font).ascent();
    const auto draw = [&](Qt::GlobalColor colour, int offset) {
        painter.setPen(colour);
        painter.drawText(QPoint(label->centerX() + offset, label->centerY() + offset + ascent), text);
    };
    if (style == rlRaised) {
        draw(Qt::white, 0);
        draw(Qt::black, 4);
    } else if (style == rlLowered) {
        draw(Qt::black, 0);
        draw(Qt::white, 4);
    }
    draw(Qt::yellow, 2);
    painter.end();
    QCOMPARE(shot(*label), expected);
}

// A line too large to keep as one image is drawn straight into the frame instead.
void TestRunLabel::hugeTextStillDraws()
{
    auto label = makeShown(300, 600);
    plainLook(*label, QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), 1500);
    label->setDirection(rdStatic);
    label->setRFontColor(clYellow);
    label->repaint();
    const QImage image = shot(*label);
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            yellow += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
    QVERIFY(yellow > 1000);
}

void TestRunLabel::longLineShowsItsPartInView_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("100,000 characters, 12 px") << 12 << 100000 << 0;
    // Glyphs this large are filled from outlines a few at a time (one path for a whole line
    // is far too slow); where their antialiased edges meet, a channel may differ by one.
    QTest::newRow("300 characters, 90 px") << 90 << 300 << 1;
}

// However long the line, the bar shows exactly the stretch of it that lies in view: the same
// pixels as the whole line drawn in one large picture, at the start, in the middle and at the
// end of a pass, and at the start again (a bar wider than the control's pieces of cached
// picture always shows several of them side by side).
void TestRunLabel::longLineShowsItsPartInView()
{
    QFETCH(int, pixels);
    QFETCH(int, length);
    QFETCH(int, tolerance);
    const QString words = QStringLiteral("Tor! Satzball für Bäckerei Lindner & Söhne, 19:30 Uhr +++ ");
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);

    const int width = 700, height = pixels * 2;
    auto label = makeShown(width, height);
    label->setRFont(testFont(pixels));
    label->setRText(text);
    label->setDepth(1);
    label->setColor(clGray);
    label->setColorH(clWhite);
    label->setColorS(clBlack);
    label->setRFontColor(clYellow);
    label->setLabelStyle(rlRaised);
    const int steps = label->steps();
    QCOMPARE(steps, label->textWidth() + width);

    // Right to left, the text's cell lies at width - Position: the whole line drawn with its
    // cell at x = width shows at column x + Position what the bar shows at column x.
    QImage whole(label->textWidth() + 2 * width, height, QImage::Format_RGB32);
    QVERIFY(!whole.isNull());
    whole.fill(QColor(0x80, 0x80, 0x80));
    {
        QPainter painter(&whole);
        painter.setFont(testFont(pixels));
        const int ascent = QFontMetrics(testFont(pixels)).ascent();
        const auto draw = [&](Qt::GlobalColor colour, int offset) {
            painter.setPen(colour);
            painter.drawText(QPoint(width + offset, label->centerY() + offset + ascent), text);
        };
        draw(Qt::white, 0);
        draw(Qt::black, 2);
        draw(Qt::yellow, 1);
    }

    for (const int position : {width / 3, steps / 2 - 1, steps / 2 + 511, steps - width / 2, width / 3}) {
        placeAt(*label, position);
        label->repaint();
        QVERIFY2(largestDifference(shot(*label), whole.copy(position, 0, width, height)) <= tolerance,
                 qPrintable(QStringLiteral("at step %1 of %2").arg(position).arg(steps)));
    }
}

void TestRunLabel::stepsOnScreenMatchAFreshPaint_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("oneStep");
    QTest::addColumn<int>("fromEnd"); // the pass starts this many steps before its end
    QTest::newRow("right to left, 1") << int(rdRightToLeft) << 1 << 400;
    QTest::newRow("right to left, 7, across the end") << int(rdRightToLeft) << 7 << 150;
    QTest::newRow("left to right, 3") << int(rdLeftToRight) << 3 << 300;
    // Upwards and downwards a step of the pass is a fraction of a pixel (a pass takes as many
    // steps as across): larger steps move the text at most ticks.
    QTest::newRow("top to bottom, 9") << int(rdTopToBottom) << 9 << 600;
    QTest::newRow("bottom to top, 11, across the end") << int(rdBottomToTop) << 11 << 150;
}

// The steps reach the screen by moving what it shows and painting the uncovered edge only:
// on the screen the bar must then show exactly what a paint of the whole bar shows, also
// after the text changed during the pass and after a pass ended and the next began. The bar
// lies inside a window, as on the scoreboard.
void TestRunLabel::stepsOnScreenMatchAFreshPaint()
{
    QFETCH(int, direction);
    QFETCH(int, oneStep);
    QFETCH(int, fromEnd);
    QWidget window;
    window.resize(360, 140);
    auto *label = new TRunLabel(&window);
    label->setGeometry(17, 29, 300, 80);
    label->setSpeed(1000); // no real tick while the test drives them
    label->setRFont(testFont(30));
    label->setDepth(2);
    label->setColor(clNavy);
    label->setColorH(clWhite);
    label->setColorS(clBlack);
    label->setRFontColor(clYellow);
    label->setLabelStyle(rlRaised);
    label->setRText(QStringLiteral("Grüße – Satzball Hg"));
    label->setDirection(TRDirection(direction));
    label->setOneStep(oneStep);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    label->startAt(label->steps() - fromEnd);
    QCoreApplication::processEvents();

    PaintAreas painted;
    label->installEventFilter(&painted);
    for (int tick = 0; tick < 60; ++tick) {
        if (tick == 25)
            label->setRText(QStringLiteral("Auszeit +++ Heim"));
        label->timerTick();
    }
    label->stop();

    const QImage onScreen = window.screen()
                                ->grabWindow(window.winId(), label->x(), label->y(), label->width(), label->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen.size(), label->size());
    QCOMPARE(largestDifference(onScreen, shot(*label)), 0);
    // Most steps painted only a strip at an edge: the moving did happen.
    const auto strips = std::count_if(painted.areas.begin(), painted.areas.end(),
                                      [&](const QRect &area) { return area != label->rect(); });
    QVERIFY2(strips > painted.areas.size() / 2, qPrintable(QStringLiteral("%1 of %2 paints were strips").arg(strips).arg(painted.areas.size())));
}

QTEST_MAIN(TestRunLabel)
#include "test_runlabel.moc"
