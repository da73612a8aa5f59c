#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class StockDialog;
class QWidget;

// Qt's file dialog costs 10 ms to build (40 ms the first time) and 5 ms or more to destroy,
// all on the user-interface thread: together with showing it, long enough to stall the running
// text on the scoreboard for two or three of its steps. So one fresh dialog waits, built at a
// quiet moment, and a used one is destroyed at another. Each dialog serves once: a kept one
// would offer its last selection again.
class FileDialogStock : public QObject
{
    Q_OBJECT
public:
    // Runs a job at a quiet moment: when the user-interface thread has time for it.
    using QuietMoment = std::function<void(QObject *context, std::function<void()> job)>;

    explicit FileDialogStock(QObject *parent = nullptr);
    ~FileDialogStock() override;

    // Builds the next dialog, its native window and its list of completions now: for the
    // start, before any window shows, where the first and slowest building stalls nothing.
    // (Built just after, it would hold up the window system's replies, among them the one Qt
    // waits for before it activates a window it has shown.)
    void prepareNow();
    // Where building and destroying wait from now on; the next dialog is built at the first
    // such moment. Without one (and after an empty one), a dialog is built when it is asked for.
    void setQuietMoment(QuietMoment quietMoment);

    // The static chooser's behaviour: an existing file only; `directory` may also name a file,
    // which then stands selected. A name typed without an extension gets `defaultSuffix`.
    // Empty when cancelled.
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter, const QString &defaultSuffix = QString());

    // Whether a fresh dialog waits, and whether it is fully prepared (its native window and its
    // list of completions made).
    bool hasReadyDialog() const { return m_ready != nullptr; }
    bool readyDialogPrepared() const;

private:
    void prepareLater();
    void finishLater(void (StockDialog::*step)());
    void retire(QFileDialog *used);

    QuietMoment m_quietMoment;
    std::unique_ptr<StockDialog> m_ready;
    // Used dialogs not yet destroyed; whatever is left goes with the stock.
    std::vector<QPointer<QFileDialog>> m_used;
    bool m_preparing = false;
};
