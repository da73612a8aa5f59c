#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>
#include <memory>

// A string as a JavaScript literal.
QString jsString(const QString &text);
// Waits with the event loop turning.
void sleepMs(int ms);

// Headless Chromium driven through its DevTools protocol: a browser of its own (own profile),
// pages as targets attached in flat mode, each page known by its session id. Calls wait for
// their answer while the event loop turns. Errors are kept in error() and make the calls
// return empty values, so a caller checks once after a step.
class CdpBrowser
{
public:
    CdpBrowser();
    ~CdpBrowser();

    static QString executable(); // "" where no Chromium is installed

    bool start();
    QString error() const { return m_error; }

    // Opens a page at this viewport (CSS pixels) and scale; `mobile` emulates a phone (touch,
    // no scroll bars). The probe script below is put into every document before the page's
    // own. Returns the session id ("" on failure).
    QString openPage(const QUrl &url, QSize viewport = {1024, 768}, double scale = 1, bool mobile = false);
    void closePage(const QString &session);

    // Runs an expression in the page and returns its value (promises are awaited).
    QJsonValue eval(const QString &session, const QString &expression);
    // Evaluates `condition` every 50 ms until it is true; false after `timeoutMs`.
    bool waitFor(const QString &session, const QString &condition, int timeoutMs);

    // The centre of the first element matching `selector`, scrolled into view (CSS pixels).
    QPointF centre(const QString &session, const QString &selector);
    // A real tap with the mouse: pressed and released at that point. Sent without waiting
    // for the answers when `wait` is false.
    void tap(const QString &session, QPointF at, bool wait = true);
    QByteArray screenshot(const QString &session);

    // Raw protocol access.
    int send(const QString &method, const QJsonObject &params = {}, const QString &session = {});
    QJsonObject result(int id, int timeoutMs = 30000);
    // Sends a call whose answer nobody waits for.
    void post(const QString &method, const QJsonObject &params = {}, const QString &session = {});
    QJsonObject call(const QString &method, const QJsonObject &params = {}, const QString &session = {});

    // Installed into every page: keeps every typed message the page's WebSockets get in
    // `window.__got` and every message they send in `window.__sent` (the sockets themselves in
    // `window.__sockets`), so a test counts acks without touching the page.
    static const char *probeScript();

private:
    void received(const QString &text);
    void fail(const QString &why);

    std::unique_ptr<QTemporaryDir> m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    QHash<int, QJsonObject> m_answers;
    QSet<int> m_dropped; // calls whose answers nobody waits for
    int m_nextId = 1;
    QString m_error;
};
