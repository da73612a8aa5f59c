// The console's match commands: they change MatchState through the rules and write the
// results into the console's elements and into the scoreboard's.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/MatchRules.h"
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

void TFormCtrl::LabelCClick(QObject *sender)
{
    MatchRules::addPoint(Match, tagOf(sender));
    ShowPoints();
    CheckTechnicalTimeouts();
}

void TFormCtrl::SchetDownClick(QObject *sender)
{
    MatchRules::applyPointCommand(Match, tagOf(sender));
    ShowPoints();
    CheckTechnicalTimeouts();
}

// The spin buttons never start a technical timeout.
void TFormCtrl::Schet1UpClick()
{
    MatchRules::addPoint(Match, 1);
    ShowPoints();
}

void TFormCtrl::Schet1DownClick()
{
    MatchRules::takePoint(Match, 1);
    ShowPoints();
}

void TFormCtrl::Schet2UpClick()
{
    MatchRules::addPoint(Match, 2);
    ShowPoints();
}

void TFormCtrl::Schet2DownClick()
{
    MatchRules::takePoint(Match, 2);
    ShowPoints();
}

void TFormCtrl::ShowPoints()
{
    LabelC1->setCaption(QString::number(Match.Score1));
    LabelC2->setCaption(QString::number(Match.Score2));
    if (FormTablo) {
        FormTablo->Label5L->setCaption(LabelC1->caption());
        FormTablo->Label5R->setCaption(LabelC2->caption());
    }
}

void TFormCtrl::CheckTechnicalTimeouts()
{
    for (int starts = MatchRules::checkTechnicalTimeouts(Match); starts > 0; --starts)
        StartCountdown();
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

void TFormCtrl::PClick(QObject *sender)
{
    MatchRules::countSetWon(Match, tagOf(sender));
    showSetsWon();
    LabelTaymClick();
    Match.TechTimeout8Done = false;
    Match.TechTimeout16Done = false;
    setNormalClockColour();
    TimerTimer();
    Timer->start();
    MatchRules::clearSetValues(Match);
    ShowPoints();
    ShowTimeoutLamps();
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
    MatchRules::advanceSetNumber(Match, Settings.MaxSet);
    const QString caption = MatchRules::setNumberCaption(Match.SetNumber);
    LabelTaym->setCaption(caption);
    if (FormTablo) {
        FormTablo->Label5->setCaption(caption);
        FormTablo->Label5->setVisible(Match.SetNumber > 0);
    }
}

void TFormCtrl::Periode1Click()
{
    LabelTaymClick();
}

void TFormCtrl::OvalButtonClick(QObject *sender)
{
    MatchRules::takeTimeout(Match, tagOf(sender));
    ShowTimeoutLamps();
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
    const QWidget *setNumber = FormTablo->Label5;
    // Left: just left of the set number, over the end of the left points; right: just right of it.
    const int left = Match.ServeSide == 1 ? setNumber->x() - marker->width()
                                          : setNumber->x() + setNumber->width();
    DockLayout::setLeft(marker, left);
}

void TFormCtrl::mPodachaClick()
{
    MatchRules::advanceServe(Match);
    if (!FormTablo)
        return;
    if (FormTablo->Shape->isHidden())
        FormTablo->Shape->show();
    placeServeMarker();
}

void TFormCtrl::bSmenaClick()
{
    std::swap(Settings.Comanda1, Settings.Comanda2);
    LabelNameCommands1->setCaption(Settings.Comanda1);
    LabelNameCommands2->setCaption(Settings.Comanda2);
    if (FormTablo)
        FormTablo->Label3->setCaption(Settings.Comanda1 + QStringLiteral(" - ") + Settings.Comanda2);

    MatchRules::swapSides(Match);
    ShowPoints();
    showSetsWon();

    if (FormTablo) {
        FormTablo->ImageTmp->setPicture(FormTablo->Image1->picture());
        FormTablo->Image1->setPicture(FormTablo->Image2->picture());
        FormTablo->Image2->setPicture(FormTablo->ImageTmp->picture());
    }
    ShowTimeoutLamps();

    // The marker moves with the serving team.
    if (FormTablo && !FormTablo->Shape->isHidden())
        mPodachaClick();
}

void TFormCtrl::Reset1Click()
{
    if (!m_services.prompts->confirm(this, applicationTitle(), QStringLiteral("Reset GAME?")))
        return;
    TimerTimer();
    Timer->start();
    MatchRules::resetGame(Match);
    ShowPoints();
    // The set number goes through the ordinary advance from -1, which also stops a countdown.
    Match.SetNumber = -1;
    LabelTaymClick();
    showSetsWon();
    ShowTimeoutLamps();
    m_services.sound->beep();
    bReset->setDown(false);
}
