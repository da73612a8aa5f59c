// The console's view of the clock and the technical-timeout countdown, and the clock option.
// The timers and the countdown run in the controller; the designed handlers call it.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "operate/MatchController.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>

namespace {
constexpr TColor kCountdownColour = clGreen;
} // namespace

void TFormCtrl::createTimers()
{
    connect(Controller, &MatchController::countdownStarted, this, [this] {
        LabelTime->setFontColor(kCountdownColour);
        if (FormTablo)
            FormTablo->Label2->show();
    });
    connect(Controller, &MatchController::clockResumed, this, [this](int how) {
        if (how != MatchController::KeepColour)
            setNormalClockColour();
        if (how == MatchController::NormalColourAndBoardClock && FormTablo)
            FormTablo->Label2->setVisible(Time1->isChecked());
    });
}

void TFormCtrl::TimerTimer() { Controller->TimerTimer(); }
void TFormCtrl::StartCountdown() { Controller->StartCountdown(); }
void TFormCtrl::TimerOutTimer() { Controller->TimerOutTimer(); }
void TFormCtrl::EndCountdown() { Controller->EndCountdown(); }
void TFormCtrl::bSoundClick() { runCommand(QStringLiteral("sound")); }

void TFormCtrl::setNormalClockColour()
{
    LabelTime->setFontColor(Time1->isChecked() ? clBlack : clGray);
}

void TFormCtrl::Time1Click()
{
    if (FormTablo)
        FormTablo->Label2->setVisible(Time1->isChecked());
    mTime1->setChecked(Time1->isChecked());
    setNormalClockColour();
}

void TFormCtrl::mTime1Click()
{
    runCommand(QStringLiteral("clock"));
}

void TFormCtrl::applyClockOption(bool checked)
{
    if (FormTablo)
        FormTablo->Label2->setVisible(checked);
    Time1->setChecked(checked); // runs Time1Click when the state changes
}
