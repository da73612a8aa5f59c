#include "platform/FileDialogStock.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace {

// The folder the dialog opens in, as the static chooser finds it: the named folder, or the
// folder of a named file; empty leaves the dialog's own choice (the last folder visited).
QString folderOf(const QString &directory)
{
    if (directory.isEmpty())
        return QString();
    const QFileInfo info(QDir::current(), directory);
    if (info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());
    const QFileInfo parent(info.absolutePath());
    return parent.isDir() ? parent.absoluteFilePath() : QString();
}

// The file that stands selected when `directory` names a file.
QString selectionOf(const QString &directory)
{
    if (directory.isEmpty())
        return QString();
    const QFileInfo info(directory);
    return info.isDir() ? QString() : info.fileName();
}

} // namespace

// create(), not winId(), makes the native window ahead: winId() marks the dialog native, and
// under the parent it is given later Qt would then give each of the parent's widgets a
// native window of its own.
class StockDialog : public QFileDialog
{
public:
    // The mode is set here, where it costs nothing: set as the dialog opens, it updates the
    // dialog's buttons and views while the operator waits.
    StockDialog() { setFileMode(QFileDialog::ExistingFile); }
    void prepareWindow() { create(); }
    // The list of completions that typing a name opens: made, polished and given its window
    // ahead, as the list's first opening otherwise stalls the typing.
    void prepareCompletions()
    {
        for (QCompleter *completer : findChildren<QCompleter *>()) {
            if (QAbstractItemView *list = completer->popup()) {
                list->ensurePolished();
                list->createWinId(); // as above: not winId()
            }
        }
    }
    bool prepared() const
    {
        if (!testAttribute(Qt::WA_WState_Created))
            return false;
        const QList<QCompleter *> completers = findChildren<QCompleter *>();
        return std::all_of(completers.begin(), completers.end(), [](const QCompleter *completer) {
            return completer->popup()->testAttribute(Qt::WA_WState_Created);
        });
    }
};

FileDialogStock::FileDialogStock(QObject *parent)
    : QObject(parent)
{
}

FileDialogStock::~FileDialogStock()
{
    for (const QPointer<QFileDialog> &dialog : m_used)
        delete dialog.data();
}

void FileDialogStock::setQuietMoment(QuietMoment quietMoment)
{
    m_quietMoment = std::move(quietMoment);
    m_preparing = false; // a job the last one was given may never come
    if (m_quietMoment)
        prepareLater();
}

void FileDialogStock::prepareNow()
{
    if (!m_ready)
        m_ready = std::make_unique<StockDialog>();
    m_ready->prepareWindow();
    m_ready->prepareCompletions();
}

bool FileDialogStock::readyDialogPrepared() const
{
    return m_ready && m_ready->prepared();
}

void FileDialogStock::finishLater(void (StockDialog::*step)())
{
    if (!m_quietMoment)
        return;
    m_quietMoment(this, [this, step] {
        if (m_ready)
            (m_ready.get()->*step)();
    });
}

void FileDialogStock::prepareLater()
{
    if (!m_quietMoment || m_ready || m_preparing)
        return;
    m_preparing = true;
    m_quietMoment(this, [this] {
        m_preparing = false;
        m_ready = std::make_unique<StockDialog>();
        // Its native window and its list of completions at the moments after: together they
        // would outlast one moment. The window made ahead halves what showing the dialog
        // costs, and stays the dialog's window under the parent it is given then.
        finishLater(&StockDialog::prepareWindow);
        finishLater(&StockDialog::prepareCompletions);
    });
}

void FileDialogStock::retire(QFileDialog *used)
{
    // Hidden by now, so it may wait; its parent may still take it along first.
    const QPointer<QFileDialog> dialog(used);
    std::erase_if(m_used, [](const QPointer<QFileDialog> &kept) { return kept.isNull(); });
    m_used.push_back(dialog);
    const auto destroy = [this, dialog] {
        std::erase(m_used, dialog);
        delete dialog.data();
    };
    if (m_quietMoment) {
        // One job per moment: destroying and building together would stall again.
        m_quietMoment(this, [this, destroy] {
            destroy();
            prepareLater();
        });
    } else {
        QMetaObject::invokeMethod(this, destroy, Qt::QueuedConnection);
    }
}

QString FileDialogStock::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                      const QString &filter, const QString &defaultSuffix)
{
    // From here the parent owns it as well (and may destroy it while it shows): only a
    // guarded pointer is kept.
    QFileDialog *dialog = m_ready ? m_ready.release() : new StockDialog;
    dialog->setParent(parent, dialog->windowFlags());
    const QPointer<QFileDialog> alive(dialog);

    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    if (!filter.isEmpty())
        dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(defaultSuffix);
    const QString folder = folderOf(directory);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    const QString selection = selectionOf(directory);
    if (!selection.isEmpty())
        dialog->selectFile(selection);

    QString chosen;
    if (dialog->exec() == QDialog::Accepted && alive)
        chosen = dialog->selectedFiles().value(0);
    if (alive)
        retire(dialog);
    return chosen;
}
