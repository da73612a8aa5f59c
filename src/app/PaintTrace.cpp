#include "app/PaintTrace.h"

#include "controls/TLabel3D.h"
#include "controls/TRunLabel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QFile>
#include <QListWidget>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <time.h>

PaintTrace *PaintTrace::startIfAsked(TRunString *runningText, QObject *parent)
{
    const QString path = qEnvironmentVariable("BRANTELO_PAINT_TRACE");
    if (path.isEmpty() || !runningText)
        return nullptr;
    return new PaintTrace(path, runningText, parent);
}

PaintTrace::PaintTrace(const QString &path, TRunString *runningText, QObject *parent)
    : QObject(parent)
    , m_widgetsPath(path + QStringLiteral(".widgets"))
    , m_log(std::fopen(QFile::encodeName(path).constData(), "w"))
    , m_timer(new QTimer(this))
{
    bool ok = false;
    const double busyMs = qEnvironmentVariable("BRANTELO_PAINT_TRACE_BUSY_MS").toDouble(&ok);
    if (ok && busyMs > 0)
        m_busyNs = static_cast<long long>(busyMs * 1e6);
    if (m_log)
        std::setvbuf(m_log, nullptr, _IOFBF, 1 << 16);
    runningText->setOnPaint([this](TRunString *) { logPaint(); });
    connect(m_timer, &QTimer::timeout, this, &PaintTrace::writeWidgets);
    m_timer->start(1000);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &PaintTrace::aboutToBlock);
    }
    qApp->installEventFilter(this);
}

namespace {
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
} // namespace

void PaintTrace::aboutToBlock()
{
    // Waiting for events is no work: the next event starts a new span.
    m_last.at = 0;
}

bool PaintTrace::eventFilter(QObject *watched, QEvent *event)
{
    // Without a wait in between, the time from one event to the next went to handling the
    // first (up to the next event it sent itself). Only cheap copies here: every event of the
    // program passes, and the text is made only for the few that took long.
    const long long now = monotonicNs();
    if (m_log && m_last.at && now - m_last.at > m_busyNs) {
        QString who = QString::fromLatin1(m_last.className);
        if (!m_last.name.isEmpty())
            who += QLatin1Char('(') + m_last.name + QLatin1Char(')');
        else if (m_last.parentClassName)
            who += QLatin1Char('<') + QString::fromLatin1(m_last.parentClassName);
        const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(m_last.type);
        std::fprintf(m_log, "busy %lld %.1f %s:%s\n", m_last.at, (now - m_last.at) / 1e6, who.toUtf8().constData(),
                     type ? type : "?");
    }
    if (m_log && event->type() == QEvent::Paint)
        logScorePaint(watched, now);
    m_last.at = now;
    m_last.className = watched->metaObject()->className();
    m_last.name = watched->objectName();
    m_last.parentClassName = watched->parent() ? watched->parent()->metaObject()->className() : nullptr;
    m_last.type = event->type();
    return false;
}

void PaintTrace::logPaint()
{
    if (!m_log)
        return;
    std::fprintf(m_log, "paint %lld\n", monotonicNs());
}

void PaintTrace::logScorePaint(QObject *watched, long long now)
{
    // The scoreboard's points (its window's named labels), with the caption painted, so a
    // measurement finds the repaint that shows a new score.
    const QString &name = watched->objectName();
    if (name != QLatin1String("Label5L") && name != QLatin1String("Label5R"))
        return;
    auto *label = qobject_cast<TLabel3D *>(watched);
    if (!label || label->window()->objectName() != QLatin1String("FormTablo"))
        return;
    std::fprintf(m_log, "score %lld %s %s\n", now, qPrintable(name), label->caption().toUtf8().constData());
}

void PaintTrace::writeWidgets()
{
    if (m_log)
        std::fflush(m_log);
    // Written aside and renamed, so a reader never sees half a list; not synced to the disk,
    // which would stall the program it measures.
    const QString aside = m_widgetsPath + QStringLiteral(".new");
    QFile file(aside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    const auto line = [&out](const QString &name, const QRect &r) {
        out << name << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
    };
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        for (QWidget *w : widgets) {
            if (w->objectName().isEmpty() || !w->isVisible())
                continue;
            line(w->objectName(), QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
            if (auto *list = qobject_cast<QListWidget *>(w)) {
                for (int row = 0; row < list->count(); ++row) {
                    const QRect item = list->visualItemRect(list->item(row));
                    line(w->objectName() + QLatin1Char('#') + list->item(row)->text().replace(QLatin1Char(' '), QLatin1Char('_')),
                         QRect(list->viewport()->mapToGlobal(item.topLeft()), item.size()));
                }
            }
        }
    }
    out.flush();
    file.close();
    // rename() replaces the old list in one step.
    std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(m_widgetsPath).constData());
}

PaintTrace::~PaintTrace()
{
    if (m_log)
        std::fclose(m_log);
}
