#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that end a session's programs (SIGTERM at shutdown or logout, SIGHUP when
// the terminal closes, SIGINT from Ctrl+C) into a request that the message loop handles like
// any other event, so the program can save before it ends. The handler only writes the
// signal's number into a pipe; everything else runs on the user-interface thread.
class EndSignals : public QObject
{
    Q_OBJECT
public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

    // Installs the handlers; false (with a warning) when the pipe cannot be made or on a
    // platform without these signals.
    bool install();
    // "SIGTERM", "SIGHUP", "SIGINT", else "Signal <n>".
    static QString signalName(int signalNumber);

signals:
    // One of the signals arrived; `signalNumber` tells which.
    void endRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
