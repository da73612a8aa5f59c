/*
 * Watches the session and passes its new log entries, the settings and the board's view to a
 * TournamentLink on a worker thread. The calls are queued there with copies of their data and run
 * in the order posted. m_handed and m_first mark how much of the log went over; the link's status
 * comes back as a queued signal and becomes the caption.
 */
#include "tournament/TournamentPublisher.h"

#include "match/MatchSession.h"

#include <QThread>

TournamentPublisher::TournamentPublisher(MatchSession *session, QObject *parent)
    : QObject(parent), m_session(session), m_thread(new QThread(this))
{
    const QString folder = session->journal() ? session->journal()->folder() : QString();
    // Created without a parent, since an object with one cannot move to another thread;
    // deleteLater at the thread's end frees it.
    m_link = new TournamentLink(folder);
    m_link->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_link, &QObject::deleteLater);
    connect(m_link, &TournamentLink::statusChanged, this, &TournamentPublisher::linkStatus, Qt::QueuedConnection);
    m_thread->setObjectName(QStringLiteral("Turnier"));
    m_thread->start();
    connect(session, &MatchSession::changed, this, &TournamentPublisher::matchChanged);
}

TournamentPublisher::~TournamentPublisher()
{
    // Has to come before quit(): with the link's event loop ended, nothing would run the call and
    // this thread would wait forever.
    QMetaObject::invokeMethod(m_link, &TournamentLink::shutdown, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void TournamentPublisher::apply(const TournamentSettings &settings)
{
    const bool wasOn = m_settings.on;
    m_settings = settings;
    QMetaObject::invokeMethod(m_link, [link = m_link, settings] { link->configure(settings); });
    // Only the change from off to on replays the log. The settings are posted first, then the
    // view, then the entries.
    if (settings.on && !wasOn) {
        QMetaObject::invokeMethod(m_link, [link = m_link, decor = m_decor] { link->setFeedView(decor); });
        m_handed = 0;
        handOver();
    }
    if (!settings.on && !m_caption.isEmpty()) {
        m_caption.clear();
        emit captionChanged(m_caption);
    }
}

void TournamentPublisher::setFeedView(const FeedView &view)
{
    // Called on every change of the feed's view, points included: only a change of what the
    // journal does not hold goes on.
    if (view.title == m_decor.title && view.tickerText == m_decor.tickerText && view.tickerMoving == m_decor.tickerMoving
        && view.clockShown == m_decor.clockShown && view.logoVersion == m_decor.logoVersion)
        return;
    m_decor.title = view.title;
    m_decor.tickerText = view.tickerText;
    m_decor.tickerMoving = view.tickerMoving;
    m_decor.clockShown = view.clockShown;
    m_decor.logoVersion = view.logoVersion;
    // While off the view is only remembered; apply() posts it when switching on.
    if (m_settings.on)
        QMetaObject::invokeMethod(m_link, [link = m_link, decor = m_decor] { link->setFeedView(decor); });
}

void TournamentPublisher::matchChanged(const MatchSnapshot &snapshot)
{
    if (!m_settings.on)
        return;
    const qsizetype before = m_handed;
    handOver();
    // Names chosen without a command: the overview shows them before the first point.
    const QString names = snapshot.name1 + QLatin1Char('\n') + snapshot.name2;
    // An unmoved m_handed means no entry carried this change. The line break keeps "ab", "c" apart
    // from "a", "bc".
    if (m_handed == before && names != m_names) {
        m_names = names;
        QMetaObject::invokeMethod(m_link, [link = m_link, snapshot] { link->setLiveState(snapshot); });
    }
}

void TournamentPublisher::handOver()
{
    // A copy shares the session's list: no entry is copied here.
    const QList<QByteArray> log = m_session->logEntries();
    const QByteArray header = m_session->logHeader();
    if (header.isEmpty() || log.isEmpty())
        return;
    if (header != m_header) {
        m_header = header;
        m_handed = 0;
        m_first = -1;
    }
    // Looks for the first entry that is not a choice of names. With names only, m_first stays -1
    // and the next change searches again.
    if (m_first < 0) {
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (!log.at(i).startsWith("{\"c\":\"names\"")) {
                m_first = i;
                break;
            }
        }
        if (m_first < 0)
            return;
        m_handed = std::max(m_handed, m_first);
    }
    if (log.size() <= m_handed)
        return;
    // Turns a log position into a journal position: m_handed 5 and m_first 2 give 3. After
    // switching on again m_handed is 0 and `from` -2, which makes add() skip the two names as
    // well.
    const qsizetype from = m_handed - m_first;
    const QList<QByteArray> fresh = log.mid(m_handed);
    m_handed = log.size();
    m_names.clear();
    QMetaObject::invokeMethod(m_link, [link = m_link, header, from, fresh] { link->add(header, from, fresh); });
}

void TournamentPublisher::sync()
{
    // Queued calls run in order, so this empty one returns only after those posted before it.
    QMetaObject::invokeMethod(m_link, [] {}, Qt::BlockingQueuedConnection);
}

void TournamentPublisher::linkStatus(TournamentLink::Status status, qsizetype pending, const QString &reason)
{
    QString caption;
    switch (status) {
    case TournamentLink::Status::Off:
        break;
    case TournamentLink::Status::Connected:
        caption = QStringLiteral("Turnier: verbunden");
        break;
    case TournamentLink::Status::Disconnected:
        caption = QStringLiteral("Turnier: getrennt – %1 Meldungen warten").arg(pending);
        break;
    case TournamentLink::Status::Refused:
        caption = QStringLiteral("Turnier: ") + reason;
        break;
    }
    // A status posted before switching off can still arrive afterwards; it must not bring the
    // caption back.
    if (!m_settings.on)
        caption.clear();
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}
