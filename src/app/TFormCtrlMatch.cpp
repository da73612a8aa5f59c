// The console's match commands: each one runs on the match session, which journals it and
// reports the new match in one snapshot; showSnapshot writes that into the console's elements
// and into the scoreboard's, so the two windows always show the same match.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/MatchRules.h"
#include "match/MatchSession.h"
#include "media/MediaController.h"
#include "platform/Prompts.h"
#include "platform/SoundPlayer.h"
#include "toolkit/DockLayout.h"
#include "toolkit/OvalButton.h"
#include "toolkit/TImage.h"
#include "toolkit/TShape.h"

#include <QAction>
#include <QTimer>

namespace {
constexpr TColor kLampOff = clBlack;
constexpr TColor kLampOn = clLime;
} // namespace

MatchSession *TFormCtrl::matchSession()
{
    // The names reach the match with the team choice (LoadTeamFolder); names typed in the
    // settings are only stored, for the next start. The rule set chosen since the last command
    // reaches the match first.
    Session->setRules(RuleSet::named(Settings.Rules, Settings.RulesCustom));
    return Session;
}

void TFormCtrl::LabelCClick(QObject *sender)
{
    // The figure's Tag is the side; a click adds a point as the side's key does.
    const int side = tagOf(sender);
    if (side == 1 || side == 2)
        runCommand(QStringLiteral("point"), {side == 1 ? Commands::Side::Left : Commands::Side::Right, 1});
}

void TFormCtrl::SchetDownClick(QObject *sender)
{
    for (int starts = matchSession()->point(tagOf(sender), true); starts > 0; --starts)
        StartCountdown();
}

// The spin buttons never start a technical timeout.
void TFormCtrl::Schet1UpClick()
{
    matchSession()->point(1, false);
}

void TFormCtrl::Schet1DownClick()
{
    matchSession()->point(2, false);
}

void TFormCtrl::Schet2UpClick()
{
    matchSession()->point(3, false);
}

void TFormCtrl::Schet2DownClick()
{
    matchSession()->point(4, false);
}

void TFormCtrl::CheckTechnicalTimeouts()
{
    // Outside a command (a test's position): the rule on the live values, as after a point.
    for (int starts = MatchRules::checkTechnicalTimeouts(Match); starts > 0; --starts)
        StartCountdown();
}

void TFormCtrl::PClick(QObject *sender)
{
    // The set won includes the advance of the set number, which stops the countdown timer.
    TimerOut->stop();
    matchSession()->setWon(tagOf(sender), Settings.MaxSet);
    setNormalClockColour();
    TimerTimer();
    Timer->start();
}

void TFormCtrl::Label3Dp1Click()
{
    mP1->trigger();
}

void TFormCtrl::Label3Dp2Click()
{
    mP2->trigger();
}

void TFormCtrl::LabelTaymClick()
{
    // Only the countdown timer stops: the clocks keep their last countdown text.
    TimerOut->stop();
    matchSession()->nextSet(Settings.MaxSet);
}

void TFormCtrl::Periode1Click()
{
    LabelTaymClick();
}

void TFormCtrl::OvalButtonClick(QObject *sender)
{
    MatchSession *session = matchSession();
    const int before = session->state().Timeouts1 + session->state().Timeouts2;
    session->timeout(tagOf(sender));
    // Under the rules a timeout taken gets the countdown of its length.
    if (session->rules().on && session->state().Timeouts1 + session->state().Timeouts2 > before)
        StartCountdown();
}

void TFormCtrl::mPodachaClick()
{
    matchSession()->serve();
}

void TFormCtrl::bSmenaClick()
{
    matchSession()->sideChange();
}

void TFormCtrl::Reset1Click()
{
    if (!m_services.prompts->confirm(this, applicationTitle(), QStringLiteral("Reset GAME?")))
        return;
    TimerTimer();
    Timer->start();
    // The reset goes through the advance of the set number, which stops a countdown.
    TimerOut->stop();
    matchSession()->reset();
    m_services.sound->beep();
    bReset->setDown(false);
}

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

void TFormCtrl::showSetsWon()
{
    const QString left = QString::number(Match.Sets1);
    const QString right = QString::number(Match.Sets2);
    if (FormTablo) {
        FormTablo->LabelPart1->setCaption(left);
        FormTablo->LabelPart2->setCaption(right);
    }
    Label3Dp1->setCaption(left);
    Label3Dp2->setCaption(right);
}

void TFormCtrl::showSetNumber(bool touched)
{
    const QString caption = MatchRules::setNumberCaption(Match.SetNumber);
    LabelTaym->setCaption(caption);
    if (FormTablo) {
        FormTablo->Label5->setCaption(caption);
        // Until the first advance the design's ":" stays visible.
        FormTablo->Label5->setVisible(!touched || Match.SetNumber > 0);
    }
}

void TFormCtrl::setTimeoutCounters()
{
    OvalButton1->setCaption(QString::number(Match.Timeouts1));
    OvalButton2->setCaption(QString::number(Match.Timeouts2));
}

void TFormCtrl::ShowTimeoutLamps()
{
    if (FormTablo) {
        const MatchRules::Lamps left = MatchRules::timeoutLamps(Match.Timeouts1);
        const MatchRules::Lamps right = MatchRules::timeoutLamps(Match.Timeouts2);
        FormTablo->Shape1_1->setBrushColor(left.first ? kLampOn : kLampOff);
        FormTablo->Shape1_2->setBrushColor(left.second ? kLampOn : kLampOff);
        FormTablo->Shape2_1->setBrushColor(right.first ? kLampOn : kLampOff);
        FormTablo->Shape2_2->setBrushColor(right.second ? kLampOn : kLampOff);
    }
    setTimeoutCounters();
}

void TFormCtrl::placeServeMarker()
{
    if (!FormTablo)
        return;
    TShape *marker = FormTablo->Shape;
    // Shown from the first serve command on; only taking that command back hides it again.
    marker->setVisible(Match.ServeSide != 0);
    if (Match.ServeSide == 0)
        return;
    const QWidget *setNumber = FormTablo->Label5;
    // Left: just left of the set number, over the end of the left points; right: just right of it.
    const int left = Match.ServeSide == 1 ? setNumber->x() - marker->width()
                                          : setNumber->x() + setNumber->width();
    DockLayout::setLeft(marker, left);
}

void TFormCtrl::showSnapshot(const MatchSnapshot &s)
{
    showRules(s);
    ShowPoints();
    showSetsWon();
    showSetNumber(s.setNumberSet);
    ShowTimeoutLamps();

    LabelTime->setCaption(s.clockText);
    if (FormTablo)
        FormTablo->Label2->setCaption(s.clockText);

    // Names, names line, logos and the marker's place change only with the commands that
    // change them: elsewhere the team choice and the settings write them too.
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
    if (FormTablo) {
        if (s.namesLine != m_shown.namesLine) {
            // The free text the side change replaced comes back when that change is taken back.
            if (m_shown.namesLine.isEmpty())
                m_namesLineBefore = FormTablo->Label3->caption();
            FormTablo->Label3->setCaption(s.namesLine.isEmpty() ? m_namesLineBefore : s.namesLine);
        }
        if (s.sidesSwapped != m_shown.sidesSwapped) {
            if (m_media)
                m_media->finishTeamLoads();
            FormTablo->ImageTmp->setPicture(FormTablo->Image1->picture());
            TImage::swapPictures(*FormTablo->Image1, *FormTablo->Image2);
        }
        if (s.state.ServeSide != m_shown.state.ServeSide)
            placeServeMarker();
    }
    m_shown = s;
}
