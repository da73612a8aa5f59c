// The console's match commands and its view of the match: each designed handler runs its
// command through the controller's table; showSnapshot writes what the session reports into
// the console's own elements (the board shows the same snapshot itself).
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/MatchRules.h"
#include "match/MatchSession.h"
#include "media/MediaController.h"
#include "operate/MatchController.h"
#include "toolkit/OvalButton.h"

#include <QAction>

namespace {

// A point command's Tag as the table's arguments: 1 left +1, 2 left -1, 3 right +1, 4 right -1.
Commands::Args pointArgs(int tag)
{
    return {tag <= 2 ? Commands::Side::Left : Commands::Side::Right, tag % 2 == 1 ? 1 : -1};
}

Commands::Args sideArgs(int tag)
{
    return {tag == 1 ? Commands::Side::Left : Commands::Side::Right, 0};
}

} // namespace

bool TFormCtrl::runCommand(const QString &id, const Commands::Args &args)
{
    return Controller->run(id, args).ok;
}

void TFormCtrl::LabelCClick(QObject *sender)
{
    // The figure's Tag is the side; a click adds a point as the side's key does.
    const int side = tagOf(sender);
    if (side == 1 || side == 2)
        runCommand(QStringLiteral("point"), {side == 1 ? Commands::Side::Left : Commands::Side::Right, 1});
}

void TFormCtrl::SchetDownClick(QObject *sender) { runCommand(QStringLiteral("point"), pointArgs(tagOf(sender))); }
// The spin buttons correct the score; they never start a technical timeout.
void TFormCtrl::Schet1UpClick() { Controller->correctPoint(1); }
void TFormCtrl::Schet1DownClick() { Controller->correctPoint(2); }
void TFormCtrl::Schet2UpClick() { Controller->correctPoint(3); }
void TFormCtrl::Schet2DownClick() { Controller->correctPoint(4); }
void TFormCtrl::CheckTechnicalTimeouts() { Controller->checkTechnicalTimeouts(); }
void TFormCtrl::PClick(QObject *sender) { runCommand(QStringLiteral("won"), sideArgs(tagOf(sender))); }
void TFormCtrl::Label3Dp1Click() { runCommand(QStringLiteral("won"), sideArgs(1)); }
void TFormCtrl::Label3Dp2Click() { runCommand(QStringLiteral("won"), sideArgs(2)); }
void TFormCtrl::LabelTaymClick() { runCommand(QStringLiteral("set")); }
void TFormCtrl::Periode1Click() { runCommand(QStringLiteral("set")); }
void TFormCtrl::OvalButtonClick(QObject *sender) { runCommand(QStringLiteral("timeout"), sideArgs(tagOf(sender))); }
void TFormCtrl::mPodachaClick() { runCommand(QStringLiteral("serve")); }
void TFormCtrl::bSmenaClick() { runCommand(QStringLiteral("side")); }
void TFormCtrl::Reset1Click() { runCommand(QStringLiteral("reset")); }

// ---- the view ----

void TFormCtrl::ShowPoints()
{
    LabelC1->setCaption(QString::number(Match.Score1));
    LabelC2->setCaption(QString::number(Match.Score2));
    if (FormTablo) {
        FormTablo->Label5L->setCaption(LabelC1->caption());
        FormTablo->Label5R->setCaption(LabelC2->caption());
    }
}

void TFormCtrl::showSnapshot(const MatchSnapshot &s)
{
    showRules(s);
    const MatchState &m = s.state;
    LabelC1->setCaption(QString::number(m.Score1));
    LabelC2->setCaption(QString::number(m.Score2));
    Label3Dp1->setCaption(QString::number(m.Sets1));
    Label3Dp2->setCaption(QString::number(m.Sets2));
    LabelTaym->setCaption(MatchRules::setNumberCaption(m.SetNumber));
    OvalButton1->setCaption(QString::number(m.Timeouts1));
    OvalButton2->setCaption(QString::number(m.Timeouts2));
    LabelTime->setCaption(s.clockText);

    // Names change only with the commands that change them: elsewhere the team choice and
    // the settings write them too.
    if (s.name1 != m_shown.name1 || s.name2 != m_shown.name2) {
        // A side change exchanges the stored names, also those the settings stored for the
        // next start; any other change of a name (a restored match) stores that name.
        if (s.sidesSwapped != m_shown.sidesSwapped && s.name1 == m_shown.name2 && s.name2 == m_shown.name1) {
            std::swap(Settings.Comanda1, Settings.Comanda2);
        } else {
            if (s.name1 != m_shown.name1)
                Settings.Comanda1 = s.name1;
            if (s.name2 != m_shown.name2)
                Settings.Comanda2 = s.name2;
        }
        LabelNameCommands1->setCaption(s.name1);
        LabelNameCommands2->setCaption(s.name2);
    }
    m_shown = s;
}
