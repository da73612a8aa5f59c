// The scoreboard's picture areas: the transition from the old picture to the new one, step
// by step; the newest request winning; damaged and huge pictures; and the same huge pictures
// as team logo and console background.
#include "app/TFormCtrl.h"
#include "media/PictureTransitionView.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"
#include "support/TestFiles.h"
#include "toolkit/TImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool near(QRgb pixel, QColor colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12
        && qAbs(qBlue(pixel) - colour.blue()) < 12;
}

QImage filled(QColor colour, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}



// A colour JPEG of about 50 megapixels, made once per run (never committed): red on the
// left half, blue on the right.
QString hugeJpeg(const QString &folder)
{
    const QString path = folder + QStringLiteral("/huge.jpg");
    if (!QFile::exists(path)) {
        QImage image(8660, 5780, QImage::Format_RGB888);
        image.fill(Qt::red);
        QPainter(&image).fillRect(QRect(image.width() / 2, 0, image.width() / 2, image.height()), Qt::blue);
        QImageWriter writer(path, "jpeg");
        writer.setQuality(60);
        if (!writer.write(image))
            return QString();
    }
    return path;
}

// Columns probed across the area.
QList<QRgb> row(QWidget &view)
{
    const QImage shot = view.grab().toImage();
    QList<QRgb> out;
    for (int x : {2, view.width() / 4, view.width() / 2, view.width() * 3 / 4, view.width() - 3})
        out.append(shot.pixel(x, view.height() / 2));
    return out;
}

} // namespace

class TestMediaPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void transitionRevealsNewOverOld();
    void newestRequestWins();
    void failedLoadKeepsPicture();
    void damagedAndHugePictures_data();
    void damagedAndHugePictures();
    void hugeConsoleBackgroundShowsItsMiddle();
    void hugeLogoDecodedAtLogoSize();

private:
    QTemporaryDir m_dir;
    QString m_red, m_blue, m_green;
    PictureTransitionView *makeView();
};

void TestMediaPictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_red = m_dir.filePath(QStringLiteral("red.bmp"));
    m_blue = m_dir.filePath(QStringLiteral("blue.jpg"));
    m_green = m_dir.filePath(QStringLiteral("green.bmp"));
    QVERIFY(filled(Qt::red).save(m_red));
    QVERIFY(filled(Qt::blue).save(m_blue));
    QVERIFY(filled(Qt::green, QSize(7, 300)).save(m_green)); // stretched, not kept in proportion
}

PictureTransitionView *TestMediaPictures::makeView()
{
    auto *view = new PictureTransitionView;
    view->resize(250, 100);
    view->setPicture(filled(Qt::red));
    return view;
}

void TestMediaPictures::transitionRevealsNewOverOld()
{
    std::unique_ptr<PictureTransitionView> view(makeView());
    QSignalSpy started(view.get(), &PictureTransitionView::transitionStarted);
    QSignalSpy finished(view.get(), &PictureTransitionView::transitionFinished);
    view->showFile(m_blue);
    QVERIFY(view->isLoading());
    view->finishLoading();
    QCOMPARE(started.size(), 1);
    QVERIFY(view->isRunning());
    QCOMPARE(view->step(), 0);
    for (QRgb p : row(*view))
        QVERIFY(near(p, Qt::red));

    for (int i = 0; i < PictureTransitionView::kSteps / 2; ++i)
        view->advance();
    const QList<QRgb> half = row(*view);
    QVERIFY(near(half.first(), Qt::blue));
    QVERIFY(near(half[1], Qt::blue));
    QVERIFY(near(half[3], Qt::red));
    QVERIFY(near(half.last(), Qt::red));

    for (int i = PictureTransitionView::kSteps / 2; i < PictureTransitionView::kSteps; ++i)
        view->advance();
    QVERIFY(!view->isRunning());
    QCOMPARE(finished.size(), 1);
    for (QRgb p : row(*view))
        QVERIFY(near(p, Qt::blue));
    // Exactly 25 steps: one more does nothing.
    view->advance();
    QCOMPARE(finished.size(), 1);

    // Stretched to fill the area, whatever the picture's proportions.
    view->showFile(m_green);
    view->finishLoading();
    while (view->isRunning())
        view->advance();
    for (QRgb p : row(*view))
        QVERIFY(near(p, Qt::green));
}

void TestMediaPictures::newestRequestWins()
{
    std::unique_ptr<PictureTransitionView> view(makeView());
    QSignalSpy started(view.get(), &PictureTransitionView::transitionStarted);
    // Two double-clicks before the first picture is ready: only the second shows.
    view->showFile(m_green);
    view->showFile(m_blue);
    view->finishLoading();
    QTest::qWait(5); // a late answer for the dropped request must not arrive either
    QCOMPARE(started.size(), 1);
    for (int i = 0; i < 5; ++i)
        view->advance();

    // A picture ready while a transition runs: the running one completes at once, so the
    // next one starts from the whole blue picture and never from a half-revealed frame.
    view->showFile(m_red);
    view->finishLoading();
    QCOMPARE(started.size(), 2);
    QCOMPARE(view->step(), 0);
    for (QRgb p : row(*view))
        QVERIFY(near(p, Qt::blue));
    while (view->isRunning())
        view->advance();
    for (QRgb p : row(*view))
        QVERIFY(near(p, Qt::red));
}

void TestMediaPictures::failedLoadKeepsPicture()
{
    std::unique_ptr<PictureTransitionView> view(makeView());
    QSignalSpy failed(view.get(), &PictureTransitionView::loadFailed);
    const QImage before = view->picture();
    view->showFile(m_dir.filePath(QStringLiteral("missing.jpg")));
    view->finishLoading();
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("missing.jpg")));
    QVERIFY(!view->isRunning());
    QCOMPARE(view->picture(), before);
}

void TestMediaPictures::damagedAndHugePictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty with `huge`
    QTest::addColumn<bool>("huge");
    QTest::addColumn<bool>("shows");

    const QByteArray jpeg = encoded(filled(Qt::blue, QSize(400, 300)), "jpeg");
    QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << false << true;
    QTest::newRow("zero bytes") << "empty.jpg" << QByteArray() << false << false;
    QTest::newRow("bmp named jpg") << "bmp.jpg" << encoded(filled(Qt::blue), "bmp") << false << false;
    QTest::newRow("text named jpg") << "text.jpg" << QByteArray("hello\r\nworld\r\n") << false << false;
    QTest::newRow("jpeg named bmp") << "jpeg.bmp" << jpeg << false << false;
    QTest::newRow("50 megapixels") << "huge.jpg" << QByteArray() << true << true;
}

void TestMediaPictures::damagedAndHugePictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, huge);
    QFETCH(bool, shows);
    const QString path = huge ? hugeJpeg(m_dir.path()) : m_dir.filePath(file);
    QVERIFY(!path.isEmpty());
    if (!huge)
        QVERIFY(writeBytes(path, bytes));

    std::unique_ptr<PictureTransitionView> view(makeView());
    QSignalSpy failed(view.get(), &PictureTransitionView::loadFailed);
    const QImage before = view->picture();
    view->showFile(path);
    view->finishLoading();
    QCOMPARE(failed.isEmpty(), shows);
    QCOMPARE(view->isRunning(), shows);
    if (!shows) {
        QCOMPARE(view->picture(), before);
        return;
    }
    // Decoded at the area's size, not at its own.
    QVERIFY(view->picture().width() <= view->width() * 2);
    while (view->isRunning())
        view->advance();
    if (huge) {
        const QList<QRgb> probes = row(*view);
        QVERIFY(near(probes.first(), Qt::red));
        QVERIFY(near(probes.last(), Qt::blue));
    }
}

void TestMediaPictures::hugeConsoleBackgroundShowsItsMiddle()
{
    const QString huge = hugeJpeg(m_dir.path());
    QVERIFY(!huge.isEmpty());
    ConsoleWindows w([&](TestServices &t) {
        QVERIFY(QFile::copy(huge, t.startDir + QStringLiteral("/Hintergrund.jpg")));
    });
    const QImage shown = w.c().ImagePole->picture();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.width() <= 8192 && shown.height() <= 8192);
    // The middle of a picture that is red left and blue right.
    QVERIFY(near(shown.pixel(shown.width() / 2 - 20, shown.height() / 2), Qt::red));
    QVERIFY(near(shown.pixel(shown.width() / 2 + 20, shown.height() / 2), Qt::blue));
}

void TestMediaPictures::hugeLogoDecodedAtLogoSize()
{
    // A 50-megapixel bitmap logo, red left and blue right (about 150 MB, made here).
    ConsoleWindows w([](TestServices &t) {
        const QString team = t.exeDir + QStringLiteral("/Teams/HEIM");
        QVERIFY(QDir().mkpath(team));
        QImage image(8660, 5780, QImage::Format_RGB888);
        image.fill(Qt::red);
        QPainter(&image).fillRect(QRect(image.width() / 2, 0, image.width() / 2, image.height()), Qt::blue);
        QVERIFY(image.save(team + QStringLiteral("/HEIM.bmp")));
        QVERIFY(writeBytes(team + QStringLiteral("/1 A.jpg"), encoded(filled(Qt::red), "jpeg")));
    });
    QDir(w.t.exeDir + QStringLiteral("/Teams")).removeRecursively();
    for (const QImage &logo : {w.c().Image1->picture(), w.b().Image1->picture()}) {
        QVERIFY(!logo.isNull());
        // Decoded for the logo area of the board on the monitor it covered when the teams were
        // loaded (28.75 % of the width), not at the picture's own size.
        const QRect monitor = w.t.monitors.screens.first();
        QVERIFY(logo.width() <= qRound(monitor.width() * 0.2875) && logo.height() <= monitor.height());
        QVERIFY(near(logo.pixel(logo.width() / 4, logo.height() / 2), Qt::red));
        QVERIFY(near(logo.pixel(logo.width() * 3 / 4, logo.height() / 2), Qt::blue));
    }
    QCOMPARE(w.c().CheckListBox1->count(), 1);
}

QTEST_MAIN(TestMediaPictures)
#include "test_media_pictures.moc"
