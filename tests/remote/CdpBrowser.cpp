/*
 * Drives a headless Chromium over its DevTools WebSocket. start() launches the browser, reads the
 * port from its profile folder and connects. Commands leave through send() with an id of their
 * own; received() files the answers by id, and result() turns the event loop until the wanted one
 * is there, while post() has it dropped. openPage() returns the session id that the page methods
 * take. The first failure is kept in m_error, which also ends waitFor() and makes openPage()
 * return an empty session.
 */
#include "CdpBrowser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

namespace {

// Turns the event loop until `done` holds or the time is up; wakes at every message too.
bool spin(QWebSocket &socket, const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is asked before the clock, so one that already holds succeeds even with no
    // time left.
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        // Limits each wait to 20 ms, so `done` is asked again even when no message comes; with 7
        // ms left it waits 7.
        tick.start(int(qMin<qint64>(left, 20)));
        loop.exec();
    }
    return true;
}

} // namespace

// Quotes, backslashes and line breaks come out escaped, so the text can be set into a script as it
// is: a"b becomes "a\"b", quotes included.
QString jsString(const QString &text)
{
    // A JSON array of one string, without its brackets: the string as a JavaScript literal.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Turns the event loop instead of blocking the thread, so answers on the socket are still received
// meanwhile.
void sleepMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

CdpBrowser::CdpBrowser()
{
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) { received(text); });
}

CdpBrowser::~CdpBrowser()
{
    // Asks the browser to end by itself first. flush() writes the message out now, as
    // waitForFinished() does not turn the event loop that would send it.
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        send(QStringLiteral("Browser.close"));
        m_socket.flush();
        m_process.waitForFinished(5000);
    }
    // Reached when there was no connection or the browser took longer than 5 seconds. The process
    // should be gone before the members are destroyed, because the temporary profile it writes to
    // is removed with them.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// The first name found on the search path wins. An empty result means none is installed, which
// start() reports.
QString CdpBrowser::executable()
{
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// Replaces the page's WebSocket with a subclass that records the traffic and still passes it on.
// `__sent` takes whatever parses as JSON, `__got` only messages with a `type`; anything else goes
// through unrecorded. The sockets themselves are kept in `__sockets`, in the order they were
// created.
const char *CdpBrowser::probeScript()
{
    return R"JS((() => {
  const Original = window.WebSocket;
  window.__got = [];
  window.__sent = [];
  window.__sockets = [];
  class Probe extends Original {
    constructor(...args) {
      super(...args);
      window.__sockets.push(this);
      this.addEventListener('message', (e) => {
        try { const m = JSON.parse(e.data); if (m && m.type) window.__got.push(m); } catch (_) {}
      });
    }
    send(data) {
      try { window.__sent.push(JSON.parse(data)); } catch (_) {}
      return super.send(data);
    }
  }
  window.WebSocket = Probe;
})();)JS";
}

bool CdpBrowser::start()
{
    const QString exe = executable();
    if (exe.isEmpty()) {
        fail(QStringLiteral("no Chromium installed"));
        return false;
    }
    // A fresh folder for each start keeps the port file read below from being one that another
    // browser left.
    m_profile = std::make_unique<QTemporaryDir>();
    if (!m_profile->isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return false;
    }
    // Pages in the background must not be throttled: the load run drives twenty at once.
    m_process.setProgram(exe);
    // Port 0 lets the browser choose a free one, which is why the port has to be read from the
    // profile folder afterwards.
    m_process.setArguments({QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                            QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--user-data-dir=") + m_profile->path(),
                            QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
                            QStringLiteral("--disable-extensions"), QStringLiteral("--disable-background-timer-throttling"),
                            QStringLiteral("--disable-renderer-backgrounding"),
                            QStringLiteral("--disable-backgrounding-occluded-windows"), QStringLiteral("--hide-scrollbars"), QStringLiteral("--no-proxy-server"),
                            QStringLiteral("about:blank")});
    m_process.setStandardOutputFile(m_profile->filePath(QStringLiteral("chromium.log")));
    m_process.setStandardErrorFile(m_profile->filePath(QStringLiteral("chromium.log")));
    m_process.start();
    if (!m_process.waitForStarted(30000)) {
        fail(QStringLiteral("Chromium did not start: ") + m_process.errorString());
        return false;
    }
    // The browser writes its port and the browser target's path once it listens.
    QFile active(m_profile->filePath(QStringLiteral("DevToolsActivePort")));
    QList<QByteArray> lines;
    QElapsedTimer clock;
    clock.start();
    // Ends early when the process dies, instead of waiting out the full minute.
    while (clock.elapsed() < 60000 && m_process.state() == QProcess::Running) {
        if (active.open(QIODevice::ReadOnly)) {
            lines = active.readAll().split('\n');
            active.close();
            // The file can be seen while it is still being written; only a second line with
            // content shows that both port and path are there.
            if (lines.size() >= 2 && !lines[1].isEmpty())
                break;
        }
        sleepMs(50);
    }
    if (lines.size() < 2 || lines[1].isEmpty()) {
        fail(QStringLiteral("Chromium gave no DevTools port"));
        return false;
    }
    // The first line is the port and the second the path with its leading slash, so the two are
    // joined without a separator.
    m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(QString::fromLatin1(lines[0].trimmed()),
                                                                  QString::fromLatin1(lines[1].trimmed()))));
    spin(m_socket, [this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 30000);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        fail(QStringLiteral("no DevTools connection: ") + m_socket.errorString());
        return false;
    }
    return true;
}

void CdpBrowser::fail(const QString &why)
{
    // Later failures often follow from the first, so the first message is the one kept.
    if (m_error.isEmpty())
        m_error = why;
}

void CdpBrowser::received(const QString &text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonValue id = message.value(QLatin1String("id"));
    // Events carry no id, answers do. remove() is true for an id whose answer nobody waits for and
    // forgets it in the same step, so the set does not grow with every post().
    if (!id.isDouble() || m_dropped.remove(id.toInt()))
        return; // events are not needed
    m_answers.insert(id.toInt(), message);
}

// Answers are matched by this id alone, so each message needs a new one. An empty `session`
// addresses the browser itself, a filled one the page attached under it.
int CdpBrowser::send(const QString &method, const QJsonObject &params, const QString &session)
{
    const int id = m_nextId++;
    QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!session.isEmpty())
        message.insert(QStringLiteral("sessionId"), session);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return id;
}

// A lost connection ends the wait too, hence the second look into m_answers. take() removes the
// answer, so an id can be asked for once only. Failures give an empty object, but so do commands
// that return nothing: m_error tells the two apart.
QJsonObject CdpBrowser::result(int id, int timeoutMs)
{
    if (!spin(m_socket, [&] { return m_answers.contains(id) || m_socket.state() != QAbstractSocket::ConnectedState; },
              timeoutMs)
        || !m_answers.contains(id)) {
        fail(QStringLiteral("no answer to DevTools call %1").arg(id));
        return {};
    }
    const QJsonObject answer = m_answers.take(id);
    if (answer.contains(QLatin1String("error"))) {
        fail(QStringLiteral("DevTools: ") + QString::fromUtf8(QJsonDocument(answer.value(QLatin1String("error")).toObject()).toJson(QJsonDocument::Compact)));
        return {};
    }
    return answer.value(QLatin1String("result")).toObject();
}

void CdpBrowser::post(const QString &method, const QJsonObject &params, const QString &session)
{
    // Noting the id after sending is early enough: the answer is handled only when the event loop
    // turns again.
    m_dropped.insert(send(method, params, session));
}

QJsonObject CdpBrowser::call(const QString &method, const QJsonObject &params, const QString &session)
{
    return result(send(method, params, session));
}

QString CdpBrowser::openPage(const QUrl &url, QSize viewport, double scale, bool mobile)
{
    const QString target = call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}})
                               .value(QLatin1String("targetId"))
                               .toString();
    if (target.isEmpty())
        return {};
    // With "flatten" the page's messages share this one socket and are told apart by their session
    // id.
    const QString session = call(QStringLiteral("Target.attachToTarget"),
                                 {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}})
                                .value(QLatin1String("sessionId"))
                                .toString();
    if (session.isEmpty())
        return {};
    call(QStringLiteral("Page.enable"), {}, session);
    // A script added this way runs only in documents created later, and ahead of their own
    // scripts. So it is registered on the blank page, before navigating; otherwise the page could
    // open its sockets unrecorded.
    call(QStringLiteral("Page.addScriptToEvaluateOnNewDocument"), {{QStringLiteral("source"), QLatin1String(probeScript())}},
         session);
    call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
         {{QStringLiteral("width"), viewport.width()},
          {QStringLiteral("height"), viewport.height()},
          {QStringLiteral("deviceScaleFactor"), scale},
          {QStringLiteral("mobile"), mobile}},
         session);
    if (mobile)
        call(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{QStringLiteral("enabled"), true}}, session);
    call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}}, session);
    if (!waitFor(session, QStringLiteral("document.readyState === 'complete'"), 60000))
        fail(QStringLiteral("the page did not load: ") + url.toString(QUrl::RemoveFragment));
    // m_error may also stem from an earlier call, in which case the session is withheld although
    // this page loaded.
    return m_error.isEmpty() ? session : QString();
}

void CdpBrowser::closePage(const QString &session)
{
    call(QStringLiteral("Page.close"), {}, session);
}

QJsonValue CdpBrowser::eval(const QString &session, const QString &expression)
{
    // A promise is awaited and its value returned as JSON instead of a reference to an object in
    // the page.
    const QJsonObject answer = call(QStringLiteral("Runtime.evaluate"),
                                    {{QStringLiteral("expression"), expression},
                                     {QStringLiteral("returnByValue"), true},
                                     {QStringLiteral("awaitPromise"), true}},
                                    session);
    // A script that throws still gets a regular answer, so result() does not notice it and it has
    // to be looked for here.
    if (answer.contains(QLatin1String("exceptionDetails"))) {
        fail(QStringLiteral("script failed: ") + expression + QStringLiteral(": ")
             + answer.value(QLatin1String("exceptionDetails")).toObject().value(QLatin1String("text")).toString());
        return {};
    }
    return answer.value(QLatin1String("result")).toObject().value(QLatin1String("value"));
}

// The condition is tried at least once unless an error is already set. Running out of time returns
// false without setting m_error, so the caller decides whether that is a failure; a condition that
// throws does set it and ends the loop.
bool CdpBrowser::waitFor(const QString &session, const QString &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_error.isEmpty()) {
        // The double negation makes a real boolean: toBool() would give false for a string or an
        // object, however truthy it is in JavaScript.
        if (eval(session, QStringLiteral("!!(%1)").arg(condition)).toBool())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        sleepMs(50);
    }
    return false;
}

QPointF CdpBrowser::centre(const QString &session, const QString &selector)
{
    // Scrolling comes before measuring, because the rectangle is relative to the visible area, as
    // are the mouse coordinates in tap(). A box at x 10 with width 100 gives 60. A missing element
    // gives null, which becomes an empty array and fails the size check.
    const QJsonArray box = eval(session, QStringLiteral("(() => { const e = document.querySelector(%1);"
                                                        " if (!e) return null; e.scrollIntoView({block: 'center'});"
                                                        " const r = e.getBoundingClientRect();"
                                                        " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                                                .arg(jsString(selector)))
                               .toArray();
    if (box.size() != 2) {
        fail(QStringLiteral("no element ") + selector);
        return {};
    }
    return {box[0].toDouble(), box[1].toDouble()};
}

// Press and release are both sent before either answer is awaited. Without `wait` their answers
// are dropped on arrival, so taps can follow each other without a round trip, but a refused one
// goes unnoticed.
void CdpBrowser::tap(const QString &session, QPointF at, bool wait)
{
    const auto event = [&](const char *type) {
        return send(QStringLiteral("Input.dispatchMouseEvent"),
                    {{QStringLiteral("type"), QLatin1String(type)},
                     {QStringLiteral("x"), at.x()},
                     {QStringLiteral("y"), at.y()},
                     {QStringLiteral("button"), QStringLiteral("left")},
                     {QStringLiteral("clickCount"), 1}},
                    session);
    };
    const int pressed = event("mousePressed");
    const int released = event("mouseReleased");
    if (wait) {
        result(pressed);
        result(released);
    } else {
        m_dropped.insert(pressed);
        m_dropped.insert(released);
    }
}

// The picture arrives as base64 text. A failed call leaves no "data", so the result is an empty
// array and m_error holds the reason.
QByteArray CdpBrowser::screenshot(const QString &session)
{
    return QByteArray::fromBase64(call(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}},
                                       session)
                                      .value(QLatin1String("data"))
                                      .toString()
                                      .toLatin1());
}
