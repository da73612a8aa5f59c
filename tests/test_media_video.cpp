// Real clips through the media framework: a clip made at test time plays into the
// scoreboard's video window, "Stopp" hides it, "Play" runs it again, and files that are no
// video, hold no picture or vanished are reported with the framework's text and code.
#include "operate/MatchDesk.h"
#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "media/VideoView.h"
#include "platform/VideoPlayer.h"
#include "support/ConsoleWindows.h"
#include "support/FakeServices.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Runs a gst-launch pipeline that writes `out`; false when the tool is missing or fails.
bool makeClip(const QString &pipeline, const QString &out)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty())
        return false;
    QStringList args{QStringLiteral("-q")};
    args += pipeline.split(u' ', Qt::SkipEmptyParts);
    args += {QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + out};
    QProcess p;
    p.start(tool, args);
    return p.waitForFinished(60000) && p.exitCode() == 0 && QFile::exists(out);
}

} // namespace

class TestMediaVideo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clipPlaysStopsAndPlaysAgain();
    void badFiles_data();
    void badFiles();

private:
    QTemporaryDir m_dir;
    QString m_clip, m_audio;
};

void TestMediaVideo::initTestCase()
{
    // The backend the program itself chooses.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    m_clip = m_dir.filePath(QStringLiteral("clip.webm"));
    m_audio = m_dir.filePath(QStringLiteral("audio.webm"));
    if (!makeClip(QStringLiteral("videotestsrc num-buffers=75 ! video/x-raw,width=160,height=120,framerate=25/1 "
                                 "! vp8enc ! webmmux"),
                  m_clip)
        || !makeClip(QStringLiteral("audiotestsrc num-buffers=40 ! vorbisenc ! webmmux"), m_audio))
        QSKIP("gst-launch-1.0 cannot make the test clips here");
}

namespace {

// Both windows with the real player in place of the fake.
struct RealVideo
{
    // The player outlives the windows that show it.
    QtVideoPlayer player;
    ConsoleWindows w{{}, [this](Services &s) { s.video = &player; }};
    TestServices &t = w.t;
    std::unique_ptr<TFormCtrl> &console = w.console;
    std::unique_ptr<TFormTablo> &board = w.board;

    void open(const QString &file)
    {
        t.prompts.fileNames = {file};
        const int errors = t.prompts.errorBoxes.size();
        console->bAviOpen->click();
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::overrideCursor() || t.prompts.errorBoxes.size() > errors, 20000);
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

} // namespace

void TestMediaVideo::clipPlaysStopsAndPlaysAgain()
{
    RealVideo v;
    VideoView *video = v.board->VideoWindow1;
    v.open(m_clip);
    QVERIFY2(v.t.prompts.errors().isEmpty(), qPrintable(v.t.prompts.errors().join(u'\n')));
    QVERIFY(v.console->bAviPlay->isEnabled());

    v.console->bAviPlay->click();
    QVERIFY(video->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(video->framesShown() >= 3, 20000);
    const QImage shot = video->grab().toImage();
    // The test picture's colour bars reach the window, scaled to its height.
    QVERIFY(shot.pixel(shot.width() / 2, shot.height() / 4) != qRgb(0, 0, 0));

    v.console->bAviStop->click();
    QVERIFY(video->isHidden());
    const int before = video->framesShown();
    v.console->bAviPlay->click();
    QVERIFY(video->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(video->framesShown() >= before + 3, 20000);
    v.console->bAviStop->click();
    QVERIFY(v.t.prompts.errors().isEmpty());
}

void TestMediaVideo::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a video") << "text";
    QTest::newRow("no video stream") << "audio";
    QTest::newRow("removed before Play") << "removed";
}

void TestMediaVideo::badFiles()
{
    QFETCH(QString, kind);
    RealVideo v;
    const QString file = m_dir.filePath(QStringLiteral("bad-") + kind + QStringLiteral(".webm"));
    QFile::remove(file);
    if (kind == u"text") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("This is no video at all.\n");
    } else {
        QVERIFY(QFile::copy(kind == u"audio" ? m_audio : m_clip, file));
    }

    v.open(file);
    if (kind == u"removed") {
        QVERIFY(v.console->bAviPlay->isEnabled());
        QVERIFY(QFile::remove(file));
        v.console->bAviPlay->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(v.t.prompts.errors().size(), 1, 20000);
    // The framework's text, then " ($<code>).".
    static const QRegularExpression form(QStringLiteral("^.+ \\(\\$[0-9a-f]+\\)\\.$"));
    QVERIFY2(form.match(v.t.prompts.errors().first()).hasMatch(), qPrintable(v.t.prompts.errors().first()));
    qInfo("%s: %s", qPrintable(kind), qPrintable(v.t.prompts.errors().first()));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(v.board->VideoWindow1->isHidden());
    QVERIFY(!v.console->bAviStop->isEnabled());
    QCOMPARE(v.console->bAviPlay->isEnabled(), kind == u"removed");
    QVERIFY(v.console->bAviOpen->isEnabled());

    // The board stays usable: a good clip plays afterwards.
    v.open(m_clip);
    v.console->bAviPlay->click();
    QTRY_VERIFY_WITH_TIMEOUT(v.board->VideoWindow1->framesShown() >= 1, 20000);
    QCOMPARE(v.t.prompts.errors().size(), 1);
}

QTEST_MAIN(TestMediaVideo)
#include "test_media_video.moc"
