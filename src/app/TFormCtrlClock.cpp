// The console's clock, the technical-timeout countdown and the clock option. Ticks and the
// time of day come from the services, so tests drive them without waiting.
#include "app/TFormCtrl.h"

#include "controls/TLabel3D.h"
#include "display/TFormTablo.h"
#include "match/Countdown.h"
#include "match/MatchSession.h"
#include "platform/SoundPlayer.h"
#include "platform/TickSource.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>

namespace {
constexpr TColor kCountdownColour = clGreen;
} // namespace

void TFormCtrl::createTimers()
{
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(10000);
    connect(Timer, &QTimer::timeout, this, &TFormCtrl::TimerTimer);

    TimerOut = new QTimer(this);
    TimerOut->setObjectName(QStringLiteral("TimerOut"));
    TimerOut->setInterval(200);
    connect(TimerOut, &QTimer::timeout, this, &TFormCtrl::TimerOutTimer);

    Timer->start();
}

void TFormCtrl::TimerTimer()
{
    Session->setClockText(m_services.clock->shortTime());
}

void TFormCtrl::setNormalClockColour()
{
    LabelTime->setFontColor(Time1->isChecked() ? clBlack : clGray);
}

void TFormCtrl::StartCountdown()
{
    Timer->stop();
    LabelTime->setFontColor(kCountdownColour);
    if (FormTablo)
        FormTablo->Label2->show();
    bSoundClick();
    Session->countdownStarted(m_services.ticks->ticks());
    TimerOut->start();
}

void TFormCtrl::TimerOutTimer()
{
    const Countdown::Step step = Countdown::step(m_services.ticks->ticks(), Match.TimeoutStartTick, Settings.TimeOut);
    Session->setClockText(step.text);
    if (step.finished)
        EndCountdown();
}

void TFormCtrl::EndCountdown()
{
    TimerOut->stop();
    if (Match.TimeoutActive) {
        bSoundClick();
        Session->countdownEnded();
    }
    setNormalClockColour();
    if (FormTablo)
        FormTablo->Label2->setVisible(Time1->isChecked());
    TimerTimer();
    Timer->start();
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
    mTime1->trigger();
}

void TFormCtrl::applyClockOption(bool checked)
{
    if (FormTablo)
        FormTablo->Label2->setVisible(checked);
    Time1->setChecked(checked); // runs Time1Click when the state changes
}

void TFormCtrl::bSoundClick()
{
    m_services.sound->play(Settings.SoundFileT);
}
