// The console's side of the match journal: the question after a match the last run did not
// close, the undo and redo keys (a text field keeps them for its text), and the one note that
// the journal cannot be written.
#include "app/TFormCtrl.h"

#include "app/EndReport.h"
#include "match/MatchSession.h"
#include "platform/Prompts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A field that edits text keeps Ctrl+Z and Ctrl+Y for its own text.
bool editsText(QWidget *w)
{
    if (!w)
        return false;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
        return true;
    if (const auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable();
    if (const auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

} // namespace

bool TFormCtrl::textFieldTakesUndo(bool redo)
{
    QWidget *focus = QApplication::focusWidget();
    if (!editsText(focus))
        return false;
    // The field did not claim the key itself: the key still belongs to its text.
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        redo ? line->redo() : line->undo();
    return true;
}

void TFormCtrl::mUndoClick()
{
    if (!textFieldTakesUndo(false))
        runCommand(QStringLiteral("undo"));
}

void TFormCtrl::mRedoClick()
{
    if (!textFieldTakesUndo(true))
        runCommand(QStringLiteral("redo"));
}

void TFormCtrl::resumeLastMatch()
{
    const MatchJournal::Found found = Session->findLastJournal();
    const auto putAside = [this](const QString &problem) {
        Session->keepLastJournalAside();
        m_services.prompts->error(
            this, QStringLiteral("Das Spielprotokoll des letzten Spiels ist nicht verwendbar: %1.\n"
                                 "Es wurde beiseitegelegt; das Spiel beginnt neu.")
                      .arg(problem));
    };
    switch (found.kind) {
    case MatchJournal::Found::None:
        return;
    case MatchJournal::Found::Finished:
        Session->keepLastJournalAside();
        return;
    case MatchJournal::Found::Refused:
        putAside(found.problem);
        return;
    case MatchJournal::Found::Unfinished:
        break;
    }
    if (found.entries.isEmpty()) {
        Session->keepLastJournalAside();
        return;
    }
    if (!m_services.prompts->askYesNo(
            this, applicationTitle(),
            QStringLiteral("Das letzte Spiel wurde nicht beendet. Spielstand wiederherstellen?"))) {
        // An end signal while the question was open answered it: nobody said No, so the match
        // stays where it is and the next start asks again.
        if (const auto *end = dynamic_cast<const EndReport *>(m_services.prompts); end && end->unwatched())
            return;
        Session->keepLastJournalAside();
        return;
    }
    QString problem;
    if (!Session->resume(found, &problem)) {
        putAside(problem);
        return;
    }
    if (!problem.isEmpty()) {
        m_services.prompts->error(
            this, QStringLiteral("Das Spielprotokoll des letzten Spiels ist nur bis zu einer Stelle verwendbar: %1.\n"
                                 "Der Spielstand bis dahin wurde wiederhergestellt; das ganze Protokoll wurde als "
                                 "Kopie beiseitegelegt.")
                      .arg(problem));
    }
    // A countdown that was running is over by now: the clock shows the time of day.
    if (Match.TimeoutActive)
        Session->countdownEnded();
}

void TFormCtrl::journalFailed(const QString &message)
{
    if (m_journalFailureShown)
        return;
    m_journalFailureShown = true;
    m_services.prompts->error(this, QStringLiteral("Das Spielprotokoll kann nicht geschrieben werden (%1).\n"
                                                   "Das Spiel läuft weiter, wird aber nicht gesichert.")
                                        .arg(message));
}
