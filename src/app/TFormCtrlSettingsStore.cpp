// The console's share of the settings key, and what the scoreboard takes from the console
// while it starts and ends. Besides the end, the settings go to the store whenever they
// change, so that a crash loses none of them; the store writes them off this thread.
#include "app/TFormCtrl.h"

#include "app/SettingsSchema.h"
#include "match/MatchSession.h"
#include "media/MediaController.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "toolkit/TImage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTimer>

namespace {

// Takes down what would be written, in order, to tell whether anything changed.
class RecordingStore final : public SettingsStore
{
public:
    QList<std::pair<QString, QVariant>> values;

    bool exists() const override { return true; }
    QString readString(const QString &) const override { return QString(); }
    qint32 readInteger(const QString &name) const override { throw ReadError(name); }
    void writeString(const QString &name, const QString &value) override { values.append({name, value}); }
    void writeInteger(const QString &name, qint32 value) override { values.append({name, value}); }
    bool save(QString *) override { return true; }
    QString location() const override { return QString(); }
};

} // namespace

void TFormCtrl::readConsoleSettings()
{
    if (m_services.settings)
        m_settingsGap = ReadConsoleSettings(*m_services.settings, *this);
}

void TFormCtrl::watchSettingsChanges()
{
    if (!m_services.settings)
        return;
    m_services.settings->setSaveFailedHandler([this](const QString &error) { settingsSaveFailed(error, false); });
    const auto mayHaveChanged = [this] { settingsMayHaveChanged(); };
    // A team pick records a name; the clock option and the feed are stored too. A side change
    // swaps the names: the composition root reports the match's changes. The settings
    // dialog's OK is reported by the application.
    connect(Time1, &QCheckBox::toggled, this, mayHaveChanged);
    for (QComboBox *combo : {cbCommand1, cbCommand2})
        connect(combo, &QComboBox::activated, this, mayHaveChanged);
    if (mFeed)
        connect(mFeed, &QAction::triggered, this, mayHaveChanged);
    rememberStoredSettings();
}

QList<std::pair<QString, QVariant>> TFormCtrl::settingsAsStored() const
{
    RecordingStore record;
    if (FormTablo)
        WriteDisplaySettings(record, *FormTablo);
    WriteConsoleSettings(record, *this);
    return record.values;
}

void TFormCtrl::rememberStoredSettings()
{
    m_storedSettings = settingsAsStored();
}

void TFormCtrl::settingsMayHaveChanged()
{
    // Once after the command that changed them, which may change several at a time.
    if (m_settingsStorePending || !m_services.settings)
        return;
    m_settingsStorePending = true;
    QTimer::singleShot(0, this, [this] {
        m_settingsStorePending = false;
        storeChangedSettings();
    });
}

void TFormCtrl::storeChangedSettings()
{
    if (!m_services.settings || m_destroyed)
        return;
    const QList<std::pair<QString, QVariant>> now = settingsAsStored();
    if (now == m_storedSettings && !m_storeEvenUnchanged)
        return;
    m_storedSettings = now;
    m_storeEvenUnchanged = false;
    for (const auto &[valueName, value] : now) {
        if (value.typeId() == QMetaType::QString)
            m_services.settings->writeString(valueName, value.toString());
        else
            m_services.settings->writeInteger(valueName, value.toInt());
    }
    m_services.settings->saveLater();
}

void TFormCtrl::settingsSaveFailed(const QString &error, bool atEnd)
{
    // Once while the program runs, once at its end (the scoreboard's and the console's values
    // go to the same file then): a full disk fails every write.
    bool &shown = atEnd ? m_endSettingsFailureShown : m_settingsFailureShown;
    if (shown)
        return;
    shown = true;
    m_services.prompts->error(this, QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n") + error);
}

void TFormCtrl::sayIfSettingsWereReadInPart()
{
    if (m_settingsGap.isEmpty() || !m_services.settings)
        return;
    const QString file = QDir::toNativeSeparators(m_services.settings->location());
    m_services.prompts->error(
        this, QStringLiteral("In den Einstellungen fehlt der Wert „%1“: er und die Werte nach ihm im selben Block "
                             "gelten nicht, sie haben ihre Vorgaben.\n"
                             "Die Datei %2 wird vor dem nächsten Speichern als %2.partial aufbewahrt.")
                  .arg(m_settingsGap, file));
    m_settingsGap.clear();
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
    // Waits for the writes handed over before: at the end the file must be whole.
    QString error;
    if (!m_services.settings->save(&error))
        settingsSaveFailed(error, true);
}

void TFormCtrl::refreshClock() { TimerTimer(); }

QString TFormCtrl::consoleCaption() const { return windowTitle(); }

QImage TFormCtrl::noLogoPicture() const { return ImageNoLogo->picture(); }

void TFormCtrl::readDisplaySettings(TFormTablo &board)
{
    if (!m_services.settings)
        return;
    const QString gap = ReadDisplaySettings(*m_services.settings, board);
    if (m_settingsGap.isEmpty())
        m_settingsGap = gap;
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
