#pragma once

#include <QObject>
#include <QString>
#include <cstdio>

class TRunString;
class QTimer;

// For measurements of the real program only: with BRANTELO_PAINT_TRACE naming a file, every
// paint of the scoreboard's running text is logged there (one line "paint <monotonic ns>"),
// every paint of its points ("score <monotonic ns> <Label5L or Label5R> <caption>"), and
// "<file>.widgets" is rewritten every second with the screen rectangle of every visible named
// element and list row, so a script can click them without guessing pixels. Every event
// that keeps the user-interface thread busy for over 8 ms (or BRANTELO_PAINT_TRACE_BUSY_MS)
// is logged too ("busy <monotonic ns> <ms> <receiver>:<event type>"), to find what stalls
// the board. Without
// the variable nothing is created and nothing is hooked.
class PaintTrace : public QObject
{
    Q_OBJECT
public:
    // Starts the trace when the variable is set; the trace is a child of `parent`.
    static PaintTrace *startIfAsked(TRunString *runningText, QObject *parent);
    ~PaintTrace() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaintTrace(const QString &path, TRunString *runningText, QObject *parent);
    void logPaint();
    void logScorePaint(QObject *watched, long long now);
    void writeWidgets();
    void aboutToBlock();

    QString m_widgetsPath;
    std::FILE *m_log = nullptr;
    QTimer *m_timer = nullptr;
    long long m_busyNs = 8000000; // events longer than this are logged
    struct LastEvent
    {
        long long at = 0; // when it began, 0 after a wait for events
        const char *className = nullptr;
        QString name;
        const char *parentClassName = nullptr;
        int type = 0;
    } m_last;
};
