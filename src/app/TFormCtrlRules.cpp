// The console's side of the rules assistant: a bar that shows what the rules propose for the
// match (Enter confirms from either window, Esc goes on without it; neither blocks any other
// key), the set or match point, and passing notices (a device's command, a refusal). The rules
// are plain functions in match/; the controller runs the confirmations and the report.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/Commands.h"
#include "match/MatchSession.h"
#include "match/RulesAssistant.h"
#include "media/TeamFolders.h"
#include "platform/Prompts.h"
#include "operate/MatchController.h"
#include "report/MatchReport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {
// How long a passing notice stays.
constexpr int kNoticeMs = 5000;
} // namespace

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

    // The passing notice: what a device did, or why a command was refused. It takes no
    // focus and no clicks, and goes by itself.
    LabelNotice = new QLabel(this);
    LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    LabelNotice->setAlignment(Qt::AlignCenter);
    LabelNotice->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::WindowText, Qt::white);
    LabelNotice->setPalette(palette);
    LabelNotice->setFont(font);
    LabelNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelNotice->hide();
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(kNoticeMs);
    connect(m_noticeTimer, &QTimer::timeout, LabelNotice, &QWidget::hide);
}

void TFormCtrl::showNotice(const QString &text)
{
    if (!LabelNotice)
        createRulesBar();
    LabelNotice->setText(text);
    const int height = LabelNotice->sizeHint().height() + 8;
    // Above the rules' bar, so a proposal stays readable.
    const int bottom = LabelRules && LabelRules->isVisible() ? LabelRules->y() : this->height();
    LabelNotice->setGeometry(0, bottom - height, width(), height);
    LabelNotice->show();
    LabelNotice->raise();
    m_noticeTimer->start();
}

void TFormCtrl::showRules(const MatchSnapshot &s)
{
    if (!LabelRules)
        createRulesBar();
    const bool proposing = s.proposal.kind != RulesAssistant::Proposal::None;
    QString text = s.proposal.kind == RulesAssistant::Proposal::Toss
                       ? tossText(s)
                       : RulesAssistant::proposalText(s.proposal, s.name1, s.name2);
    if (!proposing && s.ballSide != 0)
        text = (s.matchBall ? QStringLiteral("MATCHBALL ") : QStringLiteral("SATZBALL "))
            + (s.ballSide == 1 ? s.name1 : s.name2);
    if (mRulesConfirm)
        mRulesConfirm->setEnabled(proposing);
    if (mRulesDismiss)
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

QString TFormCtrl::tossText(const MatchSnapshot &s)
{
    // The toss is chosen with the keys that move the marker and change the sides; Enter takes
    // the serve as the marker shows it, with the sides as they stand.
    const auto keyOf = [](const QString &id) {
        const Commands::Spec *spec = Commands::find(id, {});
        return spec && !spec->keys.isEmpty() ? spec->keys.first().key : QString();
    };
    const QString server = s.state.ServeSide == 2 ? s.name2 : s.name1;
    return QStringLiteral("Auslosung – Aufschlag: %1 (%2: anderes Team), %3: Seiten tauschen – Enter: bestätigen, "
                          "Esc: weiter")
        .arg(server, keyOf(QStringLiteral("serve")), keyOf(QStringLiteral("side")));
}

void TFormCtrl::showRulesOnBoard(const MatchSnapshot &s)
{
    if (!FormTablo)
        return;
    FormTablo->setRulesLineShown(Settings.RulesBoard == 1);
    FormTablo->showRulesLine(s);
}

void TFormCtrl::writeMatchReport()
{
    Controller->writeMatchReport();
}

void TFormCtrl::writeMatchReportAtEnd()
{
    Controller->writeMatchReportAtEnd();
}

void TFormCtrl::reportFailed(const QString &error)
{
    if (!error.isEmpty())
        m_services.prompts->error(this, QStringLiteral("Der Spielbericht kann nicht geschrieben werden: %1").arg(error));
}

MatchReport::Extras TFormCtrl::reportExtras() const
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
    return extras;
}
