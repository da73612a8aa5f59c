// The console's share of the settings key, and what the scoreboard takes from the console
// while it starts and ends.
#include "app/TFormCtrl.h"

#include "app/SettingsSchema.h"
#include "media/MediaController.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "toolkit/TImage.h"

#include <QCheckBox>

void TFormCtrl::readConsoleSettings()
{
    if (m_services.settings)
        ReadConsoleSettings(*m_services.settings, *this);
}

void TFormCtrl::writeConsoleSettings()
{
    if (m_services.settings) {
        WriteConsoleSettings(*m_services.settings, *this);
        saveSettings();
    }
    emit consoleSettingsWritten();
}

void TFormCtrl::saveSettings()
{
    QString error;
    if (m_services.settings->save(&error) || m_settingsFailureShown)
        return;
    // Once: the scoreboard's and the console's values go to the same file at the end.
    m_settingsFailureShown = true;
    m_services.prompts->error(this, QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n") + error);
}

void TFormCtrl::refreshClock() { TimerTimer(); }

QString TFormCtrl::consoleCaption() const { return windowTitle(); }

QImage TFormCtrl::noLogoPicture() const { return ImageNoLogo->picture(); }

void TFormCtrl::readDisplaySettings(TFormTablo &board)
{
    if (m_services.settings)
        ReadDisplaySettings(*m_services.settings, board);
}

void TFormCtrl::writeDisplaySettings(const TFormTablo &board)
{
    if (!m_services.settings)
        return;
    WriteDisplaySettings(*m_services.settings, board);
    saveSettings();
}

Monitors *TFormCtrl::monitors() const { return m_services.monitors; }

int TFormCtrl::monitorIndex() const { return Settings.Monitor; }

void TFormCtrl::setMonitorIndex(int index) { Settings.Monitor = index; }

int TFormCtrl::titleMode() const { return Settings.TitelType; }

QString TFormCtrl::titleLogoFile() const { return Settings.TitelType2; }

bool TFormCtrl::clockShown() const { return Time1->isChecked(); }

void TFormCtrl::loadTeamFolders()
{
    LoadTeamFolder(1, Settings.Comanda1);
    LoadTeamFolder(2, Settings.Comanda2);
    // Both logos decode side by side; the windows show them from the start.
    m_media->finishTeamLoads();
}
