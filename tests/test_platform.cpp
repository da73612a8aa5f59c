/*
 * Drives the platform layer with inputs made on the spot: pictures and waves are built in memory,
 * written to a temporary folder and handed to the class under test, whose result, error text or
 * beep count is then checked. The file dialog tests are the involved ones, because the chooser
 * blocks in a modal event loop until it is answered. An answer therefore has to be armed before
 * the call that opens the dialog. A hand-cranked queue stands in for the idle moments at which the
 * dialog stock builds and destroys its dialogs, so the tests can look at it between two steps.
 */
#include "platform/AppPaths.h"
#include "platform/FileDialogStock.h"
#include "platform/PictureLoader.h"
#include "platform/ProgramIcon.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <vector>

namespace {

// Builds the picture that the loader tests encode, load and sample again. The split is at w / 2:
// for a width of 64, columns 0 to 31 are red and 32 to 63 blue.
QImage testPattern(int w, int h)
{
    // Left half red, right half blue: survives JPEG and shows a mirrored or rotated decode.
    QImage image(w, h, QImage::Format_RGB32);
    // The whole area turns blue first, since a new QImage holds uninitialised pixels; the loops
    // then overwrite just the left half.
    image.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}


// Returns the full path, or an empty string when the file cannot be opened. The QFile closes on
// return, so the bytes are on disk before a caller hands the path on.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// A short PCM wave of a square tone.
QByteArray waveFile(quint16 channels, quint16 bits)
{
    // 2205 frames at 22050 per second last a tenth of a second: long enough to be real sound,
    // short enough not to hold up the run.
    const quint32 rate = 22050;
    const quint32 frames = 2205;
    // Bytes per frame over all channels: stereo at 8 bits and mono at 16 bits both give 2.
    const quint16 block = quint16(channels * bits / 8);
    QByteArray samples;
    for (quint32 i = 0; i < frames * channels; ++i) {
        // The level flips after 40 samples, counted across the interleaved channels. In mono that
        // is a period of 80 frames, about 276 Hz; in stereo 40 samples are 20 frames, so the tone
        // is twice as high.
        const bool high = (i / 40) % 2;
        // Wave files store 8-bit samples unsigned around 0x80, so the two levels lie 64 above and
        // below it. 16-bit samples are signed and little-endian: 0x2000 and 0xE000 are 8192 and
        // -8192. The explicit length 2 is needed because the first byte is a NUL, which would
        // otherwise end the string.
        if (bits == 8)
            samples.append(char(high ? 0xC0 : 0x40));
        else
            samples.append(high ? QByteArray("\x00\x20", 2) : QByteArray("\x00\xE0", 2));
    }
    // The header fields are little-endian whatever the machine, hence the explicit conversion
    // instead of copying the integers.
    auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk's header make 36. Mono at 16 bits has 4410 sample bytes, so 4446 is
    // written here.
    QByteArray wave = "RIFF" + le32(quint32(36 + samples.size())) + "WAVE";
    // The fmt body starts at byte 20 with the format tag, 1 for plain PCM, and the samples start
    // at byte 44. unplayableSoundBeeps_data() patches and cuts the file at such offsets, so a
    // change of layout here must be followed there.
    wave += "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits);
    wave += "data" + le32(quint32(samples.size())) + samples;
    return wave;
}

// Answers the file dialog that the code under test is about to show, once it shows.
void answerFileDialog(std::function<void(QFileDialog *)> answer)
{
    // On the heap, because the timer has to outlive this function: it fires later, inside the
    // modal loop that the code under test starts. It deletes itself once it has found the dialog.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        // Early ticks may find no modal widget, another kind of widget or a dialog not yet on
        // screen; they just wait for the next tick.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the answer runs, since the answer may open a nested event loop, such as a
        // message box, in which another tick would answer a second time. Deletion is deferred
        // because this lambda and its captured answer belong to the timer's connection and are
        // still in use.
        poll->stop();
        poll->deleteLater();
        answer(dialog);
        if (dialog->isVisible()) // a failed check inside must not leave the test waiting
            dialog->reject();
    });
    poll->start();
}

// Puts a name in the file name field, as the operator types it, and opens it. (The dialog
// leaves that field alone while it has the focus, so selectFile() would not do; and real key
// presses would bring up the completer's list, which takes them over once it shows.)
void typeAndOpen(QFileDialog *dialog, const QString &name)
{
    // Relies on the dialog giving the focus to its file name field when it opens. A failed check
    // returns from this function alone; answerFileDialog() then rejects the dialog, so the test
    // does not hang.
    auto *field = qobject_cast<QLineEdit *>(dialog->focusWidget());
    QVERIFY(field);
    field->setText(name);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own handling still runs.
    static_cast<QDialog *>(dialog)->accept(); // as the Open button does
}

// Quiet moments that come only when the test says so.
struct QuietMoments
{
    // Waiting jobs, oldest first. The QPointer turns null when the context object dies, which is
    // how next() knows that the job must not run any more.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> jobs;

    FileDialogStock::QuietMoment schedule()
    {
        // The returned function keeps a pointer to this object, so it may be called only while
        // this object lives.
        return [this](QObject *context, std::function<void()> job) { jobs.emplace_back(context, std::move(job)); };
    }
    // Runs the job waiting longest; false when none waits.
    bool next()
    {
        if (jobs.empty())
            return false;
        // Taken out of the queue before it runs: a job may schedule a follow-up, and the growing
        // vector would invalidate a reference to its front element.
        auto [context, job] = std::move(jobs.front());
        jobs.erase(jobs.begin());
        // A job whose context is gone is dropped without running, yet it still counts as a moment
        // that has passed.
        if (context)
            job();
        return true;
    }
};

// Thresholds instead of exact colours, because JPEG and scaling shift the values. A half-and-half
// blend from the edge, about 128 red and 128 blue, passes neither test.
bool isReddish(QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; }
bool isBluish(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; }

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once per row of the
// matching "_data" slot. There is no shared fixture: a test makes its own folders and objects, so
// one can be run alone or moved.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void titleFromExecutable_data();
    void titleFromExecutable();
    void namesResolveAgainstTheStartDirectory();
    void startDirectoryIsFixedAtStart();
    void helpFileSitsBesideTheExecutable_data();
    void helpFileSitsBesideTheExecutable();

    void loadsBitmapAndJpeg_data();
    void loadsBitmapAndJpeg();
    void scaledDecodingKeepsAspectWithinBounds_data();
    void scaledDecodingKeepsAspectWithinBounds();
    void rotatedJpegFitsTheBoundsAsShown();
    void badPicturesGiveAnErrorNamingTheFile_data();
    void badPicturesGiveAnErrorNamingTheFile();

    void missingSoundBeepsAtOnce();
    void unplayableSoundBeeps_data();
    void unplayableSoundBeeps();
    void playableSoundDoesNotBeep();
    void soundNamesResolveAgainstStartDirectory();

    void openChooserOpensWhereAsked_data();
    void openChooserOpensWhereAsked();
    void openChooserBuildsAndDestroysAtQuietMoments();
    void openChooserWithoutQuietMoments();
    void openChooserAddsTheDefaultSuffix();

    void tickSourceIncreases();
    void clockUsesTheShortTimeFormat();
    void programIconIsABallOnTransparent();
};

// Together the rows pin the rule: drop the folders, cut at the first dot, keep the first letter as
// it is and lower the rest. "ABC.Test.exe" is cut to "ABC" and becomes "Abc", while "vOLLEY.bin"
// becomes "volley", its small first letter kept. The dot in "My.Dir" must not count.
void TestPlatform::titleFromExecutable_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("title");
    QTest::newRow("cut at the first dot") << "ABC.Test.exe" << "Abc";
    QTest::newRow("with folders") << "/opt/My.Dir/BRANTELO.EXE" << "Brantelo";
    QTest::newRow("no dot") << "/usr/local/bin/Brantelo" << "Brantelo";
    QTest::newRow("all lower case stays") << "brantelo" << "brantelo";
    QTest::newRow("mixed case") << "/x/vOLLEY.bin" << "volley";
    QTest::newRow("one letter") << "/x/Q.exe" << "Q";
}

void TestPlatform::titleFromExecutable()
{
    QFETCH(QString, exe);
    QFETCH(QString, title);
    QCOMPARE(AppPaths::titleFromExecutable(exe), title);
    // The same rule has to hold through an object; the start directory passed here plays no part
    // in the title.
    QCOMPARE(AppPaths(exe, QStringLiteral("/")).title(), title);
}

void TestPlatform::namesResolveAgainstTheStartDirectory()
{
    // The two directories differ on purpose, so that a mix-up of start and executable folder
    // shows. None of these paths needs to exist.
    const AppPaths paths(QStringLiteral("/opt/app/Brantelo"), QStringLiteral("/home/hall/work"));
    QCOMPARE(paths.inStartDir(QStringLiteral("Werbung.txt")), QStringLiteral("/home/hall/work/Werbung.txt"));
    QCOMPARE(paths.inStartDir(QStringLiteral("/data/Auszeit.wav")), QStringLiteral("/data/Auszeit.wav"));
    QCOMPARE(paths.inStartDir(QStringLiteral("Teams/A")), QStringLiteral("/home/hall/work/Teams/A"));
    QCOMPARE(paths.inExecutableDir(QStringLiteral("Teams")), QStringLiteral("/opt/app/Teams"));
    QCOMPARE(paths.executableDir(), QStringLiteral("/opt/app"));
    // An empty name stays empty instead of turning into the start directory itself, which would
    // look like a usable path.
    QVERIFY(paths.inStartDir(QString()).isEmpty());
}

void TestPlatform::startDirectoryIsFixedAtStart()
{
    QTemporaryDir start;
    QTemporaryDir elsewhere;
    // The working directory belongs to the whole process, so it is remembered here and put back
    // below.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(start.path()));
    const AppPaths paths = AppPaths::fromApplication();
    // A file dialog or folder listing that moves the working directory must not move names.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    // Resolved while the process stands in the other folder, which is the point of the test. The
    // old directory is restored before the first comparison, because a failed QCOMPARE returns at
    // once and would leave later tests in a folder that is about to be deleted.
    const QString werbung = paths.inStartDir(QStringLiteral("Werbung.txt"));
    QDir::setCurrent(before);

    // The start folder is compared in canonical form, since the system may report the working
    // directory with symbolic links resolved.
    QCOMPARE(QFileInfo(werbung).absolutePath(), QFileInfo(start.path()).canonicalFilePath());
    QCOMPARE(paths.executableFilePath(), QCoreApplication::applicationFilePath());
    // Ties the test to the name of its own executable, so renaming the target breaks this line.
    QCOMPARE(paths.title(), QStringLiteral("test_platform"));
}

void TestPlatform::helpFileSitsBesideTheExecutable_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("help");
    QTest::newRow("extension replaced") << "/opt/app/Brantelo.exe" << "/opt/app/Brantelo.chm";
    // Unlike the title, which is cut at the first dot, the help file loses just the last
    // extension: the same executable has the title "Abc" but the help file "ABC.Test.chm".
    QTest::newRow("last extension only") << "/opt/app/ABC.Test.exe" << "/opt/app/ABC.Test.chm";
    QTest::newRow("no extension") << "/opt/app/Brantelo" << "/opt/app/Brantelo.chm";
    QTest::newRow("dot in a folder only") << "/opt/app.d/Brantelo" << "/opt/app.d/Brantelo.chm";
}

void TestPlatform::helpFileSitsBesideTheExecutable()
{
    QFETCH(QString, exe);
    QFETCH(QString, help);
    QCOMPARE(AppPaths(exe, QStringLiteral("/tmp")).helpFile(), help);
}

void TestPlatform::loadsBitmapAndJpeg_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bmp") << "pic.bmp" << QByteArray("BMP");
    QTest::newRow("jpg") << "pic.jpg" << QByteArray("JPG");
    // The suffix has to be recognised regardless of case.
    QTest::newRow("jpeg, upper-case suffix") << "PIC.JPEG" << QByteArray("JPG");
    QTest::newRow("png") << "pic.png" << QByteArray("PNG");
}

void TestPlatform::loadsBitmapAndJpeg()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = writeFile(dir, name, encoded(testPattern(64, 40), format.constData()));
    QVERIFY(!path.isEmpty());

    const PictureResult result = PictureLoader::load(path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.image.size(), QSize(64, 40));
    // Columns 8 and 56 lie well away from the colour edge at 32, where JPEG compression smears red
    // and blue together.
    QVERIFY(isReddish(result.image.pixel(8, 20)));
    QVERIFY(isBluish(result.image.pixel(56, 20)));
}

void TestPlatform::scaledDecodingKeepsAspectWithinBounds_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("bounds");
    QTest::addColumn<QSize>("expected");
    // The tighter side sets the scale. 800x400 into 200x200 is limited by the width to a quarter,
    // giving 200x100; 300x900 into 400x300 is limited by the height to a third, giving 100x300.
    QTest::newRow("jpeg wide into square") << QByteArray("JPG") << QSize(800, 400) << QSize(200, 200) << QSize(200, 100);
    QTest::newRow("jpeg tall into wide") << QByteArray("JPG") << QSize(300, 900) << QSize(400, 300) << QSize(100, 300);
    // 333 / 1000 * 700 is 233.1, so the height comes out as 233.
    QTest::newRow("jpeg odd ratio") << QByteArray("JPG") << QSize(1000, 700) << QSize(333, 333) << QSize(333, 233);
    QTest::newRow("bmp wide into square") << QByteArray("BMP") << QSize(600, 300) << QSize(150, 150) << QSize(150, 75);
    // Bounds are a limit, not a target: a picture that already fits is not enlarged.
    QTest::newRow("smaller stays as is") << QByteArray("JPG") << QSize(120, 80) << QSize(400, 300) << QSize(120, 80);
}

void TestPlatform::scaledDecodingKeepsAspectWithinBounds()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, picture);
    QFETCH(QSize, bounds);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    const QString path = writeFile(dir, format == "BMP" ? QStringLiteral("p.bmp") : QStringLiteral("p.jpg"),
                                   encoded(testPattern(picture.width(), picture.height()), format.constData()));

    const PictureResult result = PictureLoader::load(path, bounds);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.image.size(), expected);
    // Sampled at one eighth and seven eighths of the width, columns 25 and 175 for a result 200
    // wide, far from the blurred edge in the middle. This also catches a result of the right size
    // with mirrored content.
    const int y = expected.height() / 2;
    QVERIFY(isReddish(result.image.pixel(expected.width() / 8, y)));
    QVERIFY(isBluish(result.image.pixel(expected.width() * 7 / 8, y)));
}

void TestPlatform::rotatedJpegFitsTheBoundsAsShown()
{
    // A camera picture stored on its side with an orientation tag: the bounds apply to the
    // upright picture, not to the stored one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.jpg"));
    QImageWriter writer(path, "jpeg");
    // The pixels are written as 400x200 along with the instruction to turn them, so the upright
    // picture is 200x400.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY2(writer.write(testPattern(400, 200)), qPrintable(writer.errorString()));

    const PictureResult result = PictureLoader::load(path, QSize(200, 100));
    QVERIFY2(result.ok(), qPrintable(result.error));
    // 200x400 into 200x100 is limited by the height to a quarter: 50x100. Fitting the stored
    // 400x200 instead would give 200x100, which turns into 100x200 and breaks the height limit.
    QCOMPARE(result.image.size(), QSize(50, 100));
    // Turned clockwise, the red left half is now on top.
    QVERIFY(isReddish(result.image.pixel(25, 10)));
    QVERIFY(isBluish(result.image.pixel(25, 90)));
}

void TestPlatform::badPicturesGiveAnErrorNamingTheFile_data()
{
    // Whole, valid files from which the rows below cut their broken ones, so that a refusal comes
    // from the cut or the wrong suffix and not from a bad source.
    const QByteArray jpeg = encoded(testPattern(64, 64), "JPG");
    const QByteArray bmp = encoded(testPattern(64, 64), "BMP");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << "gone.jpg" << QByteArray() << false;
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray() << true;
    QTest::newRow("empty bmp") << "empty.bmp" << QByteArray() << true;
    QTest::newRow("jpg cut in its header") << "cut.jpg" << jpeg.left(40) << true;
    QTest::newRow("bmp cut in its header") << "cut.bmp" << bmp.left(20) << true;
    QTest::newRow("text in a jpg") << "text.jpg" << QByteArray("not a picture at all\n") << true;
    // Valid pictures under the wrong suffix are refused as well: the name decides which format is
    // expected, and the content is not used to guess another.
    QTest::newRow("jpeg bytes in a bmp") << "wrong.bmp" << jpeg << true;
    QTest::newRow("bitmap bytes in a jpg") << "wrong.jpg" << bmp << true;
    QTest::newRow("unknown suffix") << "pic.xyz" << jpeg << true;
}

void TestPlatform::badPicturesGiveAnErrorNamingTheFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    QTemporaryDir dir;
    // The "missing" row gets a path in a folder that exists, so the file alone is absent.
    const QString path = create ? writeFile(dir, name, bytes) : dir.filePath(name);

    const PictureResult result = PictureLoader::load(path, QSize(32, 32));
    QVERIFY(!result.ok());
    QVERIFY(result.image.isNull());
    // The text must contain the file name; the rest of the wording is left open.
    QVERIFY2(result.error.contains(name), qPrintable(result.error));
}

void TestPlatform::missingSoundBeepsAtOnce()
{
    QTemporaryDir start;
    // The beep is passed in as a callback, so the test counts calls instead of making noise. The
    // counts are compared straight after play() with no event loop in between, so the beep has to
    // come from within the call. A relative name, an absolute one and an empty one are tried.
    int beeps = 0;
    QtSoundPlayer player(start.path(), [&] { ++beeps; });
    player.play(QStringLiteral("Auszeit.wav"));
    QCOMPARE(beeps, 1);
    player.play(start.filePath(QStringLiteral("nowhere/other.wav")));
    QCOMPARE(beeps, 2);
    player.play(QString());
    QCOMPARE(beeps, 3);
}

void TestPlatform::unplayableSoundBeeps_data()
{
    // The intact file has 44 header bytes and 4410 of samples. Cutting at 30 ends inside the fmt
    // chunk; cutting at 44 leaves a data chunk that announces samples but has none.
    const QByteArray good = waveFile(1, 16);
    QByteArray adpcm = good;
    // Byte 20 is the low byte of the format tag; any value but 1 means the samples are not plain
    // PCM.
    adpcm[20] = 2; // compressed format tag
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << good.left(30);
    QTest::newRow("no samples") << good.left(44);
    QTest::newRow("compressed") << adpcm;
    QTest::newRow("not a wave") << QByteArray("ID3\x03 some mp3 bytes follow here", 32);
    // The RIFF size of 4 covers just the word "WAVE", so "junk" lies outside it and no chunk
    // follows. The explicit length keeps the NUL bytes in the array.
    QTest::newRow("riff without chunks") << QByteArray("RIFF\x04\x00\x00\x00WAVEjunk", 16);
}

void TestPlatform::unplayableSoundBeeps()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir start;
    writeFile(start, QStringLiteral("Broken.wav"), bytes);
    int beeps = 0;
    QtSoundPlayer player(start.path(), [&] { ++beeps; });
    player.play(QStringLiteral("Broken.wav"));
    QCOMPARE(beeps, 1);
}

void TestPlatform::playableSoundDoesNotBeep()
{
    QTemporaryDir start;
    writeFile(start, QStringLiteral("Auszeit.wav"), waveFile(1, 16));
    writeFile(start, QStringLiteral("Stereo8.wav"), waveFile(2, 8));
    // The two files differ in channels and sample size, so the second call also has to cope with a
    // change of format.
    int beeps = 0;
    QtSoundPlayer player(start.path(), [&] { ++beeps; });
    // Returns at once although the sound (if there is a device at all) is still playing,
    // and the second one simply replaces the first.
    player.play(QStringLiteral("Auszeit.wav"));
    player.play(QStringLiteral("Stereo8.wav"));
    // Lets the event loop run, so that an error reported late would still be counted.
    QTest::qWait(20);
    QCOMPARE(beeps, 0);
}

void TestPlatform::soundNamesResolveAgainstStartDirectory()
{
    // Resolving is pure path work; neither the folder nor the files have to exist.
    const QtSoundPlayer player(QStringLiteral("/home/hall"));
    QCOMPARE(player.resolve(QStringLiteral("Auszeit.wav")), QStringLiteral("/home/hall/Auszeit.wav"));
    QCOMPARE(player.resolve(QStringLiteral("/opt/s/Gong.wav")), QStringLiteral("/opt/s/Gong.wav"));
}

void TestPlatform::openChooserOpensWhereAsked_data()
{
    QTest::addColumn<QString>("asked");    // relative to a folder with a.avi and b.avi
    QTest::addColumn<QString>("selected"); // what stands selected when it opens
    QTest::newRow("folder") << QString() << QString();
    QTest::newRow("file in it") << QStringLiteral("b.avi") << QStringLiteral("b.avi");
    // A name that does not exist is still offered in its folder instead of being dropped, so the
    // operator sees what was asked for.
    QTest::newRow("missing file in it") << QStringLiteral("gone.avi") << QStringLiteral("gone.avi");
}

void TestPlatform::openChooserOpensWhereAsked()
{
    QFETCH(QString, asked);
    QFETCH(QString, selected);
    QTemporaryDir dir;
    for (const char *name : {"a.avi", "b.avi", "notes.txt"})
        QVERIFY(!writeFile(dir, QString::fromLatin1(name), "x").isEmpty());
    // Both folders are compared in canonical form, because the temporary path may lead through a
    // symbolic link.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();

    FileDialogStock stock;
    QWidget parent;
    parent.show();
    QString sawFolder;
    QStringList sawSelection;
    // Capturing locals by reference works because openFileName() does not return before the dialog
    // is answered. A failed check in here leaves just the lambda, so the values are carried out
    // and compared below.
    answerFileDialog([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open videofile"));
        QCOMPARE(dialog->parentWidget(), &parent);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Videos (*.avi)")});
        sawFolder = QFileInfo(dialog->directory().path()).canonicalFilePath();
        sawSelection = dialog->selectedFiles();
        dialog->reject();
    });
    const QString chosen = stock.openFileName(&parent, QStringLiteral("Open videofile"),
                                              asked.isEmpty() ? folder : QDir(folder).filePath(asked),
                                              QStringLiteral("Videos (*.avi)"));
    QCOMPARE(sawFolder, folder);
    const QStringList expected = selected.isEmpty() ? QStringList() : QStringList{QDir(folder).filePath(selected)};
    QCOMPARE(sawSelection, expected);
    // A cancelled dialog gives an empty name, even when a file stood selected.
    QCOMPARE(chosen, QString());
}

void TestPlatform::openChooserBuildsAndDestroysAtQuietMoments()
{
    QTemporaryDir dir;
    const QString chosenFile = writeFile(dir, QStringLiteral("clip.avi"), "x");
    QVERIFY(!chosenFile.isEmpty());

    FileDialogStock stock;
    // One call of next() is one idle moment. Getting a dialog ready takes three of them, so that
    // the work is spread out: build it, then the two preparing steps. Afterwards the queue is
    // empty until the dialog is used.
    QuietMoments moments;
    stock.setQuietMoment(moments.schedule());
    QVERIFY(!stock.hasReadyDialog()); // not while being told
    QVERIFY(moments.next());
    QVERIFY(stock.hasReadyDialog());
    // Its window and its list of completions come at the two moments after.
    QVERIFY(moments.next());
    QVERIFY(!stock.readyDialogPrepared());
    QVERIFY(moments.next());
    QVERIFY(stock.readyDialogPrepared());
    QVERIFY(!moments.next());

    QWidget parent;
    // A plain child widget as a probe: it has no native window unless something forces one.
    // internalWinId() reads that without creating it, which winId() would do.
    auto *panel = new QWidget(&parent);
    parent.show();
    // The QPointer turns null when the dialog is destroyed, which makes the moment of its
    // destruction visible below.
    QPointer<QFileDialog> first;
    answerFileDialog([&](QFileDialog *dialog) {
        first = dialog;
        QVERIFY(!stock.hasReadyDialog()); // the waiting one is in use
        // Its window, made before it had a parent, still belongs to the parent's, and the
        // parent's own widgets stay without windows of their own.
        QCOMPARE(dialog->windowHandle()->transientParent(), parent.windowHandle());
        QCOMPARE(panel->internalWinId(), WId(0));
        typeAndOpen(dialog, chosenFile);
    });
    QCOMPARE(stock.openFileName(&parent, QString(), dir.path(), QString()), chosenFile);
    QVERIFY(first);
    // Hidden but still alive: the dialog is not destroyed during the call, the next idle moment
    // does that.
    QVERIFY(!first->isVisible());
    QVERIFY(moments.next()); // destroys the used one ...
    QVERIFY(!first);
    QVERIFY(!stock.hasReadyDialog());
    QVERIFY(moments.next()); // ... and builds the next at the following moment
    QVERIFY(stock.hasReadyDialog());
    // The replacement goes through the same two preparing steps as the first dialog, so a full
    // cycle after use takes four moments.
    QVERIFY(moments.next());
    QVERIFY(moments.next());

    // The next use starts afresh: nothing of the last choice is offered again.
    QPointer<QFileDialog> second;
    // A marker value: if the answer never ran, the list would still hold it and the comparison
    // with an empty list would fail.
    QStringList offered{QStringLiteral("not looked at")};
    answerFileDialog([&](QFileDialog *dialog) {
        second = dialog;
        offered = dialog->selectedFiles();
        dialog->reject();
    });
    QCOMPARE(stock.openFileName(&parent, QString(), dir.path(), QString()), QString());
    QVERIFY(second && second != first);
    QCOMPARE(offered, QStringList());

    // A used dialog its parent took along is no trouble at the quiet moment.
    QVERIFY(second->parentWidget() == &parent);
    // Does by hand what a parent does to its children when it is destroyed. The pending clean-up
    // must cope with the missing dialog, and the moment after it still has to build the next one.
    delete second.data();
    QVERIFY(moments.next());
    QVERIFY(moments.next());
    QVERIFY(stock.hasReadyDialog());

    // Built at the start, before any window shows: no moment is asked for.
    FileDialogStock early;
    // Does all steps at once. The stock is then full, so handing it a source of quiet moments
    // afterwards schedules nothing.
    early.prepareNow();
    QVERIFY(early.readyDialogPrepared());
    QuietMoments later;
    early.setQuietMoment(later.schedule());
    QVERIFY(later.jobs.empty());
}

void TestPlatform::openChooserWithoutQuietMoments()
{
    QTemporaryDir dir;
    FileDialogStock stock;
    QPointer<QFileDialog> used;
    answerFileDialog([&](QFileDialog *dialog) {
        used = dialog;
        dialog->reject();
    });
    // No parent either: the stock still gets rid of the dialog.
    QCOMPARE(stock.openFileName(nullptr, QString(), dir.path(), QString()), QString());
    QVERIFY(used);
    // The macro keeps the event loop running while it waits, which a deferred deletion needs.
    // Without a source of quiet moments no replacement is built either.
    QTRY_VERIFY_WITH_TIMEOUT(used.isNull(), 1000);
    QVERIFY(!stock.hasReadyDialog());
}

void TestPlatform::openChooserAddsTheDefaultSuffix()
{
    // "gong" typed where a wave file is asked for opens "gong.wav"; a name with its own
    // extension stays as it is.
    QTemporaryDir dir;
    // The contents do not matter, since the dialog checks names and not data.
    const QString wave = writeFile(dir, QStringLiteral("gong.wav"), "RIFF");
    const QString other = writeFile(dir, QStringLiteral("pfiff.wma"), "x");
    QVERIFY(!wave.isEmpty() && !other.isEmpty());
    FileDialogStock stock;
    const QString filter = QStringLiteral("(*.wav) (*.wav);;(*.wma) (*.wma)");
    // Makes the answer for one typed name. The name is captured by value because the inner lambda
    // runs long after this call has returned.
    const auto type = [](const QString &name) {
        return [name](QFileDialog *dialog) {
            // A name the dialog does not find brings up its "File not found" box: closed,
            // and the dialog with it, so that the test ends with an empty answer.
            QTimer::singleShot(500, dialog, [dialog] {
                // The box waits in an event loop of its own inside the dialog's accept(), so it
                // has to be closed before the dialog.
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->reject();
                dialog->reject();
            });
            typeAndOpen(dialog, name);
        };
    };
    answerFileDialog(type(QStringLiteral("gong")));
    QCOMPARE(stock.openFileName(nullptr, QString(), dir.path(), filter, QStringLiteral("wav")), wave);
    answerFileDialog(type(QStringLiteral("pfiff.wma")));
    QCOMPARE(stock.openFileName(nullptr, QString(), dir.path(), filter, QStringLiteral("wav")), other);
}

void TestPlatform::tickSourceIncreases()
{
    const SystemTickSource source;
    const std::uint32_t first = source.ticks();
    QTest::qWait(5);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFFE to 3 it gives 5.
    const std::uint32_t elapsed = source.ticks() - first; // modular, right across the wrap
    // The lower bound is 4, not 5, because the counter's steps need not line up with the wait; the
    // upper one leaves room for a busy machine.
    QVERIFY2(elapsed >= 4 && elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void TestPlatform::clockUsesTheShortTimeFormat()
{
    const QString text = SystemClock().shortTime();
    // Without a locale of its own the clock still shows hours and minutes, no seconds.
    const bool cLocale = QLocale::system().language() == QLocale::C;
    // Read back in the format it should have been written in, so a text with another layout comes
    // out as an invalid time.
    const QTime parsed = cLocale ? QTime::fromString(text, QStringLiteral("HH:mm"))
                                 : QLocale::system().toTime(text, QLocale::ShortFormat);
    QVERIFY2(parsed.isValid(), qPrintable(text));
    // The text has no seconds and so lags by up to a minute, hence the 120. The second condition
    // covers midnight: from 23:59 to 00:00:10 the difference is -86330 seconds, although just 70
    // have passed.
    QVERIFY(qAbs(parsed.secsTo(QTime::currentTime())) < 120 || qAbs(parsed.secsTo(QTime::currentTime())) > 86000);
}

void TestPlatform::programIconIsABallOnTransparent()
{
    const QIcon icon = programIcon();
    for (int size : {16, 32, 48, 256}) {
        // Asks for a picture of this very size, since pixmap() alone would hide a missing one by
        // scaling down a larger one.
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size, size).toImage();
        QCOMPARE(image.size(), QSize(size, size));
        // The corner must be fully transparent and the centre fully opaque, which tells a round
        // shape on a clear ground from a filled square.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

// Supplies main() with the application object that the widgets and pictures need. The class is
// declared in a .cpp file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
