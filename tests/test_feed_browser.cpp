// The overlay page in a real browser: headless Chromium loads it from the running feed, and
// the page's text shows the match; after a point command a second load shows the new score.
// Skipped where Chromium is not installed.
#include "app/TFormCtrl.h"
#include "feed/FeedServer.h"
#include "support/ConsoleWindows.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString chromium()
{
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// The text of the element with this id in a dumped DOM ("" when it is missing).
QString elementText(const QString &dom, const QString &id)
{
    const QRegularExpression re(QStringLiteral("id=\"%1\"[^>]*>([^<]*)<").arg(id));
    return re.match(dom).captured(1).trimmed();
}

} // namespace

class TestFeedBrowser : public QObject
{
    Q_OBJECT
private:
    // Loads the page and returns the DOM once its scripts had time to run. The feed runs on
    // this thread, so the wait keeps the event loop turning instead of blocking it. Each load
    // has a profile of its own: a browser of the last load still ending holds its profile,
    // and a new one given that profile hands its page over to it and prints nothing.
    QString dumpDom(const QUrl &url)
    {
        QTemporaryDir profile;
        if (!profile.isValid())
            return {};
        QProcess browser;
        browser.setProgram(m_chromium);
        browser.setArguments({QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                              QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--virtual-time-budget=5000"),
                              QStringLiteral("--dump-dom"), url.toString()});
        browser.setProcessChannelMode(QProcess::SeparateChannels);
        QSignalSpy finished(&browser, &QProcess::finished);
        browser.start();
        if (!browser.waitForStarted(10000))
            return {};
        if (!finished.wait(60000)) {
            browser.kill();
            browser.waitForFinished(5000);
            return {};
        }
        return QString::fromUtf8(browser.readAllStandardOutput());
    }

    // The page gets the match through its WebSocket after it loaded, and the dump can come
    // first: the virtual time budget seems not to wait for the socket, and under the
    // sanitizers a page once showed no state. So the page is loaded again until it shows one,
    // a few times at most; a page that shows a wrong state, or never one, still fails.
    QString dumpDomWithState(const QUrl &url)
    {
        QString dom;
        for (int attempt = 0; attempt < 5; ++attempt) {
            dom = dumpDom(url);
            if (!elementText(dom, QStringLiteral("nameL")).isEmpty())
                break;
            qInfo("load %d of the overlay showed no state yet", attempt + 1);
        }
        return dom;
    }

    QString m_chromium;

private slots:
    void initTestCase()
    {
        m_chromium = chromium();
        if (m_chromium.isEmpty())
            QSKIP("Chromium is not installed");
    }

    void overlayShowsTheScore()
    {
        ConsoleWindows w;
        TFormCtrl &c = w.c();
        c.Settings.FeedPort = 0;
        c.mFeed->trigger();
        QVERIFY(c.feedServer()->isRunning());
        const QUrl overlay = c.feedServer()->overlayUrl();

        c.N111->trigger();
        c.N211->trigger();
        c.N211->trigger();
        c.mPodacha->trigger();
        const QString first = dumpDomWithState(overlay);
        QVERIFY2(!first.isEmpty(), "the browser produced no page");
        QCOMPARE(elementText(first, QStringLiteral("nameL")), QStringLiteral("HEIM"));
        QCOMPARE(elementText(first, QStringLiteral("nameR")), QStringLiteral("GAST"));
        QCOMPARE(elementText(first, QStringLiteral("pointsL")), QStringLiteral("1"));
        QCOMPARE(elementText(first, QStringLiteral("pointsR")), QStringLiteral("2"));
        QVERIFY(!elementText(first, QStringLiteral("serveL")).isEmpty());
        QVERIFY(elementText(first, QStringLiteral("serveR")).isEmpty());

        c.N111->trigger();
        c.N111->trigger();
        const QString second = dumpDomWithState(overlay);
        QVERIFY2(!second.isEmpty(), "the browser produced no page");
        QCOMPARE(elementText(second, QStringLiteral("pointsL")), QStringLiteral("3"));
        QCOMPARE(elementText(second, QStringLiteral("pointsR")), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestFeedBrowser)
#include "test_feed_browser.moc"
