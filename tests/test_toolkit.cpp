#include "toolkit/BackgroundWork.h"
#include "toolkit/DockLayout.h"
#include "toolkit/RepaintPacer.h"
#include "toolkit/TComboBox.h"
#include "toolkit/TImage.h"
#include "toolkit/TPanel.h"
#include "toolkit/TShape.h"

#include <QAbstractItemView>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QLabel>
#include <QTemporaryDir>
#include <QPainter>
#include <QtTest>

namespace {

QWidget *child(QWidget *parent, Dock dock, QSize size, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->resize(size);
    DockLayout::setDock(w, dock);
    return w;
}

// Counts its paint events.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

    // Shown, exposed and past its first paints.
    bool showSettled()
    {
        resize(50, 50);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        QTest::qWait(20);
        return true;
    }

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestToolkit : public QObject
{
    Q_OBJECT
private slots:
    void docksByKindInFixedOrder();
    void borderAndBevelInsetTheClientArea();
    void anchorsKeepEdgeDistances_data();
    void anchorsKeepEdgeDistances();
    void redocksSynchronouslyWhileHidden();
    void windowedChildrenLieAboveLightweightOnes();
    void dropDownWindowIsMadeAhead();
    void pictureDestinationRect_data();
    void pictureDestinationRect();
    void transparentPictureShowsContainer();
    void largePictureShowsLatestWhenScaled();
    void largePictureShowsOldUntilNewIsScaled();
    void swappedPicturesShowAtOnce();
    void failedLoadKeepsPicture_data();
    void failedLoadKeepsPicture();
    void circleFillsSmallerSideCentred();
    void pacedRepaintFollowsTheNextStep();
    void pacedRepaintIsAnUpdateWithoutSteps();
    void pacedRepaintStopsWaitingWhenNoStepComes();
    void pacedJobsRunOneAtAStepWithoutRepaints();
    void pacedJobsRunWithoutSteps();
    void backgroundWorkRunsBelowTheUserInterface();
};

void TestToolkit::docksByKindInFixedOrder()
{
    // Created in an order unlike the docking order: fill first, kinds interleaved.
    QWidget box;
    box.resize(200, 100);
    QWidget *fill = child(&box, Dock::Fill, {1, 1}, "fill");
    QWidget *right1 = child(&box, Dock::Right, {20, 1}, "right1");
    QWidget *left1 = child(&box, Dock::Left, {30, 1}, "left1");
    QWidget *bottom1 = child(&box, Dock::Bottom, {1, 7}, "bottom1");
    QWidget *top1 = child(&box, Dock::Top, {1, 10}, "top1");
    QWidget *right2 = child(&box, Dock::Right, {15, 1}, "right2");
    QWidget *top2 = child(&box, Dock::Top, {1, 5}, "top2");
    QWidget *bottom2 = child(&box, Dock::Bottom, {1, 3}, "bottom2");
    QWidget *left2 = child(&box, Dock::Left, {12, 1}, "left2");
    QWidget *free = new QWidget(&box);
    DockLayout::setBounds(free, QRect(3, 4, 5, 6));

    QCOMPARE(top1->geometry(), QRect(0, 0, 200, 10));
    QCOMPARE(top2->geometry(), QRect(0, 10, 200, 5));
    QCOMPARE(bottom1->geometry(), QRect(0, 93, 200, 7));
    QCOMPARE(bottom2->geometry(), QRect(0, 90, 200, 3));
    QCOMPARE(left1->geometry(), QRect(0, 15, 30, 75));
    QCOMPARE(left2->geometry(), QRect(30, 15, 12, 75));
    QCOMPARE(right1->geometry(), QRect(180, 15, 20, 75));
    QCOMPARE(right2->geometry(), QRect(165, 15, 15, 75));
    QCOMPARE(fill->geometry(), QRect(42, 15, 123, 75));
    QCOMPARE(free->geometry(), QRect(3, 4, 5, 6));

    // A size change of one child moves its neighbours at once; a docked child keeps only
    // the extent its dock lets it choose.
    DockLayout::setHeight(top1, 20);
    QCOMPARE(top2->geometry(), QRect(0, 20, 200, 5));
    QCOMPARE(fill->geometry(), QRect(42, 25, 123, 65));
    DockLayout::setBounds(left1, QRect(50, 50, 40, 1));
    QCOMPARE(left1->geometry(), QRect(0, 25, 40, 65));
    QCOMPARE(fill->geometry(), QRect(52, 25, 113, 65));

    // More than fits: fill shrinks to nothing rather than to a negative size.
    DockLayout::setWidth(right1, 500);
    QCOMPARE(fill->width(), 0);
}

void TestToolkit::borderAndBevelInsetTheClientArea()
{
    TPanel panel;
    panel.resize(100, 60);
    QWidget *top = child(&panel, Dock::Top, {1, 10}, "top");
    QWidget *fill = child(&panel, Dock::Fill, {1, 1}, "fill");
    panel.setBorderWidth(5);
    QCOMPARE(top->geometry(), QRect(5, 5, 90, 10));
    QCOMPARE(fill->geometry(), QRect(5, 15, 90, 40));
    panel.setBevelOuter(bvRaised);
    panel.setBevelWidth(2);
    QCOMPARE(DockLayout::clientRect(&panel), QRect(7, 7, 86, 46));
    QCOMPARE(fill->geometry(), QRect(7, 17, 86, 36));

    // The raised bevel: light top-left ring, dark bottom-right, background inside.
    panel.setColor(clNavy);
    const QImage image = panel.grab().toImage();
    QCOMPARE(fromQColor(image.pixelColor(0, 30)), clWhite);
    QCOMPARE(fromQColor(image.pixelColor(99, 30)), TColor(0x808080));
    QCOMPARE(fromQColor(image.pixelColor(3, 30)), clNavy);
}

void TestToolkit::anchorsKeepEdgeDistances_data()
{
    QTest::addColumn<int>("anchors");
    QTest::addColumn<QRect>("after");
    // Child at (10, 20, 50, 30) in 200 x 100; container grows to 300 x 160.
    QTest::newRow("left top") << int(akLeft | akTop) << QRect(10, 20, 50, 30);
    QTest::newRow("right") << int(akTop | akRight) << QRect(110, 20, 50, 30);
    QTest::newRow("left right") << int(akLeft | akTop | akRight) << QRect(10, 20, 150, 30);
    QTest::newRow("bottom") << int(akLeft | akBottom) << QRect(10, 80, 50, 30);
    QTest::newRow("all four") << int(akLeft | akTop | akRight | akBottom) << QRect(10, 20, 150, 90);
    QTest::newRow("none keeps centre") << 0 << QRect(60, 50, 50, 30);
}

void TestToolkit::anchorsKeepEdgeDistances()
{
    QFETCH(int, anchors);
    QFETCH(QRect, after);
    TPanel box;
    box.resize(200, 100);
    auto *free = new QWidget(&box);
    DockLayout::setBounds(free, QRect(10, 20, 50, 30));
    DockLayout::setAnchors(free, anchors);
    // Grown in two steps, through both ways a container can be resized.
    DockLayout::setBounds(&box, QRect(0, 0, 250, 130));
    box.show();
    box.resize(300, 160);
    QCOMPARE(free->geometry(), after);
}

void TestToolkit::redocksSynchronouslyWhileHidden()
{
    QWidget window; // never shown: Qt holds back its resize events
    window.resize(400, 300);
    auto *outer = new TPanel(&window);
    DockLayout::setDock(outer, Dock::Fill);
    auto *header = new TPanel(outer);
    header->resize(1, 50);
    DockLayout::setDock(header, Dock::Top);
    auto *body = new TPanel(outer);
    DockLayout::setDock(body, Dock::Fill);
    auto *side = new QLabel(body);
    side->resize(40, 1);
    DockLayout::setDock(side, Dock::Right);

    DockLayout::setBounds(&window, QRect(0, 0, 800, 600));
    QVERIFY(!window.isVisible());
    QCOMPARE(outer->geometry(), QRect(0, 0, 800, 600));
    QCOMPARE(body->geometry(), QRect(0, 50, 800, 550));
    QCOMPARE(side->geometry(), QRect(760, 0, 40, 550));

    // A later step reads what an earlier one produced.
    DockLayout::setHeight(header, 100);
    QCOMPARE(body->height(), 500);
    QCOMPARE(side->height(), 500);
    outer->setBorderWidth(10);
    QCOMPARE(header->geometry(), QRect(10, 10, 780, 100));
    QCOMPARE(side->geometry(), QRect(740, 0, 40, 480));
}

void TestToolkit::windowedChildrenLieAboveLightweightOnes()
{
    TPanel box;
    box.setColor(clBlack);
    box.resize(100, 100);
    auto *panel = new TPanel(&box);
    panel->setColor(clRed);
    DockLayout::setBounds(panel, QRect(0, 0, 60, 60));
    auto *label = new QLabel(&box); // lightweight, created after the panel
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::green);
    label->setPalette(pal);
    DockLayout::setBounds(label, QRect(20, 20, 60, 60));
    DockLayout::setDock(label, Dock::None);
    auto *panel2 = new TPanel(&box);
    panel2->setColor(clBlue);
    DockLayout::setBounds(panel2, QRect(50, 50, 50, 50));
    DockLayout::setDock(panel2, Dock::None);
    box.show();

    const QImage image = box.grab().toImage();
    QCOMPARE(fromQColor(image.pixelColor(30, 30)), clRed);   // panel over the later label
    QCOMPARE(fromQColor(image.pixelColor(70, 30)), TColor(clLime)); // only the label there
    QCOMPARE(fromQColor(image.pixelColor(55, 55)), clBlue); // later panel over earlier one
    QCOMPARE(box.childAt(30, 30), static_cast<QWidget *>(panel));
}

// The drop-down's list gets its window before the box ever opens, and keeps it when it opens;
// the box and the widgets beside it get no windows of their own from that.
void TestToolkit::dropDownWindowIsMadeAhead()
{
    QWidget form;
    auto *beside = new QWidget(&form);
    auto *box = new TComboBox(&form);
    box->addItems({QStringLiteral("Leer"), QStringLiteral("Team A")});
    box->prepareDropDown();
    QWidget *list = box->view()->window();
    QVERIFY(list != &form);
    QVERIFY(list->testAttribute(Qt::WA_WState_Created));
    const WId made = list->internalWinId();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    box->showPopup();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->internalWinId(), made);
    box->hidePopup();
    QCOMPARE(box->internalWinId(), WId(0));
    QCOMPARE(beside->internalWinId(), WId(0));
}

void TestToolkit::pictureDestinationRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QRect>("dest");
    // Element 200 x 100.
    QTest::newRow("plain") << QSize(40, 30) << false << false << false << QRect(0, 0, 40, 30);
    QTest::newRow("centre") << QSize(40, 30) << false << false << true << QRect(80, 35, 40, 30);
    QTest::newRow("stretch") << QSize(40, 30) << true << false << false << QRect(0, 0, 200, 100);
    QTest::newRow("stretch proportional wide")
        << QSize(400, 100) << true << true << true << QRect(0, 25, 200, 50);
    QTest::newRow("stretch proportional tall")
        << QSize(30, 60) << true << true << true << QRect(75, 0, 50, 100);
    QTest::newRow("proportional small stays") << QSize(40, 30) << false << true << true << QRect(80, 35, 40, 30);
    QTest::newRow("proportional large shrinks")
        << QSize(800, 200) << false << true << false << QRect(0, 0, 200, 50);
}

void TestToolkit::pictureDestinationRect()
{
    QFETCH(QSize, picture);
    QFETCH(bool, stretch);
    QFETCH(bool, proportional);
    QFETCH(bool, center);
    QFETCH(QRect, dest);
    TImage image;
    image.resize(200, 100);
    image.setPicture(filled(picture, Qt::red));
    image.setStretch(stretch);
    image.setProportional(proportional);
    image.setCenter(center);
    QCOMPARE(image.destRect(), dest);
}

void TestToolkit::transparentPictureShowsContainer()
{
    TPanel box;
    box.setColor(clNavy);
    box.resize(20, 20);
    QImage picture = filled({20, 20}, Qt::white); // bottom-left pixel white: the key colour
    picture.setPixelColor(5, 5, Qt::red);
    auto *image = new TImage(&box);
    image->resize(20, 20);
    image->setPicture(picture);
    QImage shot = box.grab().toImage();
    QCOMPARE(fromQColor(shot.pixelColor(10, 10)), clWhite);
    image->setTransparent(true);
    shot = box.grab().toImage();
    QCOMPARE(fromQColor(shot.pixelColor(10, 10)), clNavy);
    QCOMPARE(fromQColor(shot.pixelColor(5, 5)), clRed);
}

// An element of over a quarter of a million pixels scales its picture on a worker thread: once that
// is done it shows the picture as the in-place scaling would, and a picture set while an
// older one was still being scaled wins.
void TestToolkit::largePictureShowsLatestWhenScaled()
{
    TPanel box;
    box.setColor(clNavy);
    box.resize(1000, 600);
    QImage first = filled({50, 30}, Qt::white); // white: the key colour
    first.setPixelColor(10, 10, Qt::green);
    QImage second = filled({50, 30}, Qt::white);
    second.setPixelColor(20, 15, Qt::red);
    auto *image = new TImage(&box);
    image->resize(1000, 600);
    image->setStretch(true);
    image->setTransparent(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    image->setPicture(first);
    image->repaint();
    image->setPicture(second);
    image->repaint();
    image->finishScaling();
    image->repaint();

    QImage keyed = second.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y)
        for (int x = 0; x < keyed.width(); ++x)
            if (keyed.pixelColor(x, y) == Qt::white)
                keyed.setPixel(x, y, 0);
    QImage expected(box.size(), QImage::Format_RGB32);
    expected.fill(toQColor(clNavy));
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, QPixmap::fromImage(keyed.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    painter.end();
    QCOMPARE(box.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

// While a new picture is scaled on the worker, the element goes on showing the old one: a side
// change must not blink the logos empty for a frame.
void TestToolkit::largePictureShowsOldUntilNewIsScaled()
{
    TPanel box;
    box.setColor(clNavy);
    box.resize(1000, 600);
    auto *image = new TImage(&box);
    image->resize(1000, 600);
    image->setStretch(true);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    image->setPicture(filled({50, 30}, Qt::green));
    image->repaint();
    image->finishScaling();
    QCOMPARE(box.grab().toImage().pixelColor(500, 300), QColor(Qt::green));

    image->setPicture(filled({50, 30}, Qt::red));
    QCOMPARE(box.grab().toImage().pixelColor(500, 300), QColor(Qt::green));
    image->finishScaling();
    QCOMPARE(box.grab().toImage().pixelColor(500, 300), QColor(Qt::red));

    // An emptied element shows nothing, also not the picture before it.
    image->setPicture(QImage());
    image->setPicture(filled({50, 30}, Qt::yellow));
    QCOMPARE(box.grab().toImage().pixelColor(500, 300), toQColor(clNavy));
    image->finishScaling();
    QCOMPARE(box.grab().toImage().pixelColor(500, 300), QColor(Qt::yellow));
}

// A side change swaps the logos: boxes of one size take each other's scaled copies and show
// the swap at once; a box of another size, or keyed differently, scales afresh and then shows
// the same as a picture set anew.
void TestToolkit::swappedPicturesShowAtOnce()
{
    TPanel box;
    box.setColor(clNavy);
    box.resize(2000, 1300);
    const auto element = [&box](QPoint at, QSize size) {
        auto *image = new TImage(&box);
        image->setGeometry(QRect(at, size));
        image->setStretch(true);
        return image;
    };
    TImage *left = element({0, 0}, {1000, 600});
    TImage *right = element({1000, 0}, {1000, 600});
    TImage *small = element({0, 700}, {800, 600});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    left->setPicture(filled({50, 30}, Qt::green));
    right->setPicture(filled({50, 30}, Qt::red));
    small->setPicture(filled({50, 30}, Qt::yellow));
    box.repaint();
    for (TImage *image : {left, right, small})
        image->finishScaling();

    TImage::swapPictures(*left, *right);
    QImage shot = box.grab().toImage();
    QCOMPARE(shot.pixelColor(500, 300), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(1500, 300), QColor(Qt::green));
    QCOMPARE(left->picture().pixelColor(0, 0), QColor(Qt::red));

    TImage::swapPictures(*left, *small);
    right->setTransparent(true); // keyed: its green background is the key colour
    TImage::swapPictures(*right, *small);
    for (TImage *image : {left, right, small}) {
        box.grab();
        image->finishScaling();
    }
    shot = box.grab().toImage();
    QCOMPARE(shot.pixelColor(500, 300), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(1500, 300), toQColor(clNavy));
    QCOMPARE(shot.pixelColor(400, 1000), QColor(Qt::green));
}

void TestToolkit::failedLoadKeepsPicture_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty with name "missing": no file at all
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("missing.bmp");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("empty.bmp");
    QTest::newRow("damaged") << QByteArray("BM\x10\x00\x00\x00garbage", 13) << QStringLiteral("damaged.bmp");
    QTest::newRow("truncated jpeg") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << QStringLiteral("cut.jpg");
}

void TestToolkit::failedLoadKeepsPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name != u"missing.bmp") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TImage image;
    const QImage before = filled({7, 5}, Qt::blue);
    image.setPicture(before);
    QString error;
    QVERIFY(!image.loadFromFile(path, &error));
    QVERIFY2(error.contains(QFileInfo(path).fileName()), qPrintable(error));
    QVERIFY(error.size() > QDir::toNativeSeparators(path).size()); // a reason, not just the name
    QCOMPARE(image.picture(), before);

    // And a good file replaces the picture.
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    QVERIFY(filled({3, 2}, Qt::red).save(good));
    QVERIFY(image.loadFromFile(good, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(image.picture().size(), QSize(3, 2));
}

void TestToolkit::circleFillsSmallerSideCentred()
{
    TPanel box;
    box.setColor(clNavy);
    box.resize(100, 40);
    auto *shape = new TShape(&box);
    shape->resize(100, 40);
    shape->setPenColor(clLime);
    shape->setBrushColor(clRed);
    QCOMPARE(shape->circleRect(), QRect(30, 0, 40, 40));
    const QImage shot = box.grab().toImage();
    QCOMPARE(fromQColor(shot.pixelColor(50, 20)), clRed);  // centre: fill
    QCOMPARE(fromQColor(shot.pixelColor(50, 0)), clLime);  // top of the ring: outline
    QCOMPARE(fromQColor(shot.pixelColor(25, 20)), clNavy); // beside the circle: container
    QCOMPARE(fromQColor(shot.pixelColor(31, 1)), clNavy);  // corner of the box
}

void TestToolkit::pacedRepaintFollowsTheNextStep()
{
    PaintCounter widget;
    QVERIFY(widget.showSettled());
    const int shown = widget.paints;

    RepaintPacer pacer;
    pacer.setStepsRunning([] { return true; });
    pacer.request(&widget);
    pacer.request(&widget); // asked twice, drawn once
    QTest::qWait(10);
    QCOMPARE(widget.paints, shown); // waits for the step
    pacer.stepShown();
    QCOMPARE(widget.paints, shown + 1); // drawn at once, not at the next event pass
    pacer.stepShown();
    QTest::qWait(RepaintPacer::kLongestWaitMs + 20);
    QCOMPARE(widget.paints, shown + 1);

    // A widget gone while it waits is skipped.
    auto *gone = new PaintCounter;
    gone->show();
    pacer.request(gone);
    delete gone;
    pacer.stepShown();
}

void TestToolkit::pacedRepaintIsAnUpdateWithoutSteps()
{
    PaintCounter widget;
    QVERIFY(widget.showSettled());
    const int shown = widget.paints;

    RepaintPacer pacer; // no running steps set: an ordinary update
    pacer.request(&widget);
    QTRY_COMPARE_WITH_TIMEOUT(widget.paints, shown + 1, 1000);
    bool running = false;
    pacer.setStepsRunning([&running] { return running; });
    pacer.request(&widget);
    QTRY_COMPARE_WITH_TIMEOUT(widget.paints, shown + 2, 1000);
}

void TestToolkit::pacedRepaintStopsWaitingWhenNoStepComes()
{
    PaintCounter widget;
    QVERIFY(widget.showSettled());
    const int shown = widget.paints;

    // Steps said to run, but none comes (the text stopped or was hidden meanwhile).
    RepaintPacer pacer;
    pacer.setStepsRunning([] { return true; });
    QElapsedTimer waited;
    waited.start();
    pacer.request(&widget);
    QTRY_COMPARE_WITH_TIMEOUT(widget.paints, shown + 1, 1000);
    QVERIFY(waited.elapsed() >= RepaintPacer::kLongestWaitMs - 5);
}

void TestToolkit::pacedJobsRunOneAtAStepWithoutRepaints()
{
    PaintCounter widget;
    QVERIFY(widget.showSettled());

    RepaintPacer pacer;
    pacer.setStepsRunning([] { return true; });
    QStringList ran;
    QObject context;
    pacer.runAfterStep(&context, [&] {
        ran << QStringLiteral("first");
        pacer.runAfterStep(&context, [&] { ran << QStringLiteral("added by first"); });
    });
    pacer.runAfterStep(&context, [&] { ran << QStringLiteral("second"); });
    QTest::qWait(10);
    QVERIFY(ran.isEmpty()); // waits for a step

    pacer.request(&widget);
    pacer.stepShown(); // the repaint has this step to itself
    QVERIFY(ran.isEmpty());
    pacer.stepShown();
    QCOMPARE(ran, QStringList{QStringLiteral("first")});
    pacer.stepShown();
    pacer.stepShown();
    QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("added by first")}));

    // A job whose context is gone is dropped.
    auto *gone = new QObject;
    pacer.runAfterStep(gone, [&] { ran << QStringLiteral("gone"); });
    delete gone;
    pacer.stepShown();
    QTest::qWait(RepaintPacer::kLongestWaitMs + 20);
    QCOMPARE(ran.size(), 3);
}

void TestToolkit::pacedJobsRunWithoutSteps()
{
    bool running = false;
    RepaintPacer pacer;
    pacer.setStepsRunning([&running] { return running; });
    QObject context;
    int ran = 0;
    pacer.runAfterStep(&context, [&] { ++ran; });
    QCOMPARE(ran, 0); // never inside the caller
    QTRY_COMPARE_WITH_TIMEOUT(ran, 1, 1000);

    // Steps said to run, but none comes: the jobs run all the same.
    running = true;
    QElapsedTimer waited;
    waited.start();
    pacer.runAfterStep(&context, [&] { ++ran; });
    pacer.runAfterStep(&context, [&] { ++ran; });
    QTRY_COMPARE_WITH_TIMEOUT(ran, 3, 1000);
    QVERIFY(waited.elapsed() >= RepaintPacer::kLongestWaitMs - 5);
}

void TestToolkit::backgroundWorkRunsBelowTheUserInterface()
{
#ifdef Q_OS_LINUX
    const int ours = currentThreadNiceness();
    // Started before anyone waits, so it runs on the pool.
    QSemaphore started;
    QFuture<int> job = runInBackground([&started] {
        started.release();
        return currentThreadNiceness();
    });
    started.acquire();
    QVERIFY2(job.result() > ours, qPrintable(QStringLiteral("%1, ours %2").arg(job.result()).arg(ours)));

    // A job the waiting thread takes over itself leaves that thread's priority alone.
    backgroundPool()->setMaxThreadCount(1);
    QSemaphore release;
    QFuture<void> blocker = runInBackground([&release] { release.acquire(); });
    const auto unblock = qScopeGuard([&] {
        release.release();
        blocker.waitForFinished();
        backgroundPool()->setMaxThreadCount(QThread::idealThreadCount());
    });
    QFuture<int> taken = runInBackground([] { return currentThreadNiceness(); });
    QCOMPARE(taken.result(), ours); // ran here, while the only pool thread was busy
    QCOMPARE(currentThreadNiceness(), ours);
#else
    QSKIP("niceness is a Linux thread's own");
#endif
}

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
