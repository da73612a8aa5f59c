// The console's side of the rules assistant: a bar that shows what the rules propose for the
// match (Enter confirms from either window, Esc goes on without it; neither blocks any other
// key), the set or match point, and the match report. The rules themselves are plain functions
// in match/; the session runs the confirmations.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/MatchSession.h"
#include "match/RulesAssistant.h"
#include "media/TeamFolders.h"
#include "platform/Prompts.h"
#include "report/MatchReport.h"

#include <QAction>
#include <QDir>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QTimer>

void TFormCtrl::createRulesBar()
{
    LabelRules = new QLabel(this);
    LabelRules->setObjectName(QStringLiteral("LabelRules"));
    LabelRules->setAlignment(Qt::AlignCenter);
    LabelRules->setAutoFillBackground(true);
    QPalette palette = LabelRules->palette();
    palette.setColor(QPalette::Window, QColor(0xff, 0xe0, 0x60));
    palette.setColor(QPalette::WindowText, Qt::black);
    LabelRules->setPalette(palette);
    QFont font = LabelRules->font();
    font.setPointSize(12);
    font.setBold(true);
    LabelRules->setFont(font);
    LabelRules->hide();

    // The keys act from either window while a proposal shows, and only then.
    mRulesConfirm = new QAction(QStringLiteral("Bestätigen"), this);
    mRulesConfirm->setObjectName(QStringLiteral("mRulesConfirm"));
    mRulesConfirm->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    mRulesDismiss = new QAction(QStringLiteral("Weiter"), this);
    mRulesDismiss->setObjectName(QStringLiteral("mRulesDismiss"));
    mRulesDismiss->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction *action : {mRulesConfirm, mRulesDismiss}) {
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setEnabled(false);
        addAction(action);
    }
    connect(mRulesConfirm, &QAction::triggered, this, &TFormCtrl::confirmProposal);
    connect(mRulesDismiss, &QAction::triggered, this, [this] { Session->dismissProposal(); });

    mReport = new QAction(QStringLiteral("Spielbericht"), this);
    mReport->setObjectName(QStringLiteral("mReport"));
    mReport->setShortcut(Qt::CTRL | Qt::Key_B);
    mReport->setShortcutContext(Qt::ApplicationShortcut);
    if (Control1)
        Control1->addAction(mReport);
    else
        addAction(mReport);
    connect(mReport, &QAction::triggered, this, &TFormCtrl::writeMatchReport);
}

void TFormCtrl::showRules(const MatchSnapshot &s)
{
    if (!LabelRules)
        createRulesBar();
    const bool proposing = s.proposal.kind != RulesAssistant::Proposal::None;
    QString text = RulesAssistant::proposalText(s.proposal, s.name1, s.name2);
    if (!proposing && s.ballSide != 0)
        text = (s.matchBall ? QStringLiteral("MATCHBALL ") : QStringLiteral("SATZBALL "))
            + (s.ballSide == 1 ? s.name1 : s.name2);
    mRulesConfirm->setEnabled(proposing);
    mRulesDismiss->setEnabled(proposing);
    showRulesOnBoard(s);
    if (text.isEmpty()) {
        LabelRules->hide();
        return;
    }
    LabelRules->setText(text);
    // Across the foot of the console, over the running-text controls, which the bar leaves
    // usable around it: it takes no focus and no clicks.
    const int height = LabelRules->sizeHint().height() + 8;
    LabelRules->setGeometry(0, this->height() - height, width(), height);
    LabelRules->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelRules->show();
    LabelRules->raise();
}

void TFormCtrl::showRulesOnBoard(const MatchSnapshot &s)
{
    if (!FormTablo)
        return;
    TLabel3D *line = FormTablo->LabelHistory;
    const TLabel3D *caption = FormTablo->LabelSpiel;
    QString text;
    TColor colour = caption->fontColor();
    if (Settings.RulesBoard == 1) {
        // A set or match ball matters more at that moment than the sets before.
        if (s.ballSide != 0 && s.proposal.kind == RulesAssistant::Proposal::None) {
            text = (s.matchBall ? QStringLiteral("MATCHBALL ") : QStringLiteral("SATZBALL "))
                + (s.ballSide == 1 ? s.name1 : s.name2);
            colour = clYellow;
        } else {
            text = RulesAssistant::historyText(s.history);
        }
    }
    if (text.isEmpty()) {
        line->hide();
        return;
    }
    line->setColor(caption->color());
    line->setFontColor(colour);
    if (line->caption() != text) {
        line->setCaption(text);
        FormTablo->FitLabelFont(line);
    }
    line->show();
    line->raise();
}

void TFormCtrl::confirmProposal()
{
    const RulesAssistant::Proposal p = Session->snapshot().proposal;
    switch (p.kind) {
    case RulesAssistant::Proposal::None:
        return;
    case RulesAssistant::Proposal::SetEnd:
    case RulesAssistant::Proposal::MatchEnd:
        // As a set won by hand: a countdown still running ends, the clock comes back.
        TimerOut->stop();
        matchSession()->confirmSetEnd();
        setNormalClockColour();
        TimerTimer();
        Timer->start();
        if (p.kind == RulesAssistant::Proposal::MatchEnd)
            writeMatchReport();
        return;
    case RulesAssistant::Proposal::SideChange:
        matchSession()->sideChange();
        return;
    }
}

void TFormCtrl::writeMatchReport()
{
    if (Session->logHeader().isEmpty())
        return;
    // Written on a worker; the board goes on meanwhile. Only a failure is told.
    auto *watcher = new QFutureWatcher<MatchReport::Written>(this);
    connect(watcher, &QFutureWatcher<MatchReport::Written>::finished, this, [this, watcher] {
        const MatchReport::Written w = watcher->result();
        watcher->deleteLater();
        reportFailed(w.error);
    });
    watcher->setFuture(startMatchReport());
}

void TFormCtrl::writeMatchReportAtEnd()
{
    // The program ends next: the report is waited for, and a failure told while the console
    // still shows.
    if (!Session->logHeader().isEmpty())
        reportFailed(startMatchReport().result().error);
}

void TFormCtrl::reportFailed(const QString &error)
{
    if (!error.isEmpty())
        m_services.prompts->error(this, QStringLiteral("Der Spielbericht kann nicht geschrieben werden: %1").arg(error));
}

QFuture<MatchReport::Written> TFormCtrl::startMatchReport()
{
    MatchReport::Extras extras;
    if (FormTablo)
        extras.boardTitle = FormTablo->Label1->caption();
    // The scoresheet's header from the settings.
    extras.competition = Settings.Report.Competition;
    extras.matchNumber = Settings.Report.MatchNumber;
    extras.venue = Settings.Report.Venue;
    extras.scheduledStart = Settings.Report.Scheduled;
    extras.referee1 = Settings.Report.Referee1;
    extras.referee2 = Settings.Report.Referee2;
    extras.scorer = Settings.Report.Scorer;
    // The teams' logos from their folders, the first team being the one that began on the left.
    const MatchSnapshot &s = Session->snapshot();
    const QString teams[2] = {s.sidesSwapped ? s.name2 : s.name1, s.sidesSwapped ? s.name1 : s.name2};
    const QString root = TeamFolders::teamsRoot(m_services.paths);
    for (int team = 0; team < 2; ++team) {
        const QString folder = TeamFolders::teamFolder(root, teams[team]);
        if (!folder.isEmpty())
            extras.logos[team] = TeamFolders::findLogo(folder, teams[team]);
    }
    return MatchReport::writeLater(Session->logHeader(), Session->logEntries(), extras,
                                   QDir(m_services.paths.startDir()).filePath(QStringLiteral("Berichte")));
}
