/*
 * Keeps the settings as values of one registry key per application title, through QSettings. Reads
 * test the stored type themselves, because QVariant would quietly convert between text and
 * numbers. Writes go to QSettings, and save() flushes them and judges success by its status.
 */
#include "platform/RegistrySettingsStore.h"

namespace {
const QString kParentKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Quorvane");
}

RegistrySettingsStore::RegistrySettingsStore(const QString &applicationTitle)
    : m_settings(kParentKey + QLatin1Char('\\') + applicationTitle, QSettings::NativeFormat)
{
    QSettings parent(kParentKey, QSettings::NativeFormat);
    // Registry key names ignore case, so the title is matched the same way. The result is kept;
    // afterwards only a successful save() changes it.
    m_exists = parent.childGroups().contains(applicationTitle, Qt::CaseInsensitive);
}

QString RegistrySettingsStore::readString(const QString &name) const
{
    // Without this test a missing value would fail the type check below and throw instead of
    // reading as empty.
    if (!m_settings.contains(name))
        return QString();
    const QVariant value = m_settings.value(name);
    if (value.typeId() != QMetaType::QString)
        throw ReadError(name);
    return value.toString();
}

qint32 RegistrySettingsStore::readInteger(const QString &name) const
{
    if (!m_settings.contains(name))
        throw ReadError(name);
    const QVariant value = m_settings.value(name);
    const int type = value.typeId();
    if (type != QMetaType::Int && type != QMetaType::UInt)
        throw ReadError(name);
    // Keeps the 32 bits whichever type came back: an unsigned 4294967295 reads as -1.
    return qint32(value.toUInt());
}

void RegistrySettingsStore::writeString(const QString &name, const QString &value)
{
    m_settings.setValue(name, value);
}

void RegistrySettingsStore::writeInteger(const QString &name, qint32 value)
{
    m_settings.setValue(name, int(value));
}

bool RegistrySettingsStore::save(QString *error)
{
    m_settings.sync();
    if (m_settings.status() == QSettings::NoError) {
        m_exists = true;
        return true;
    }
    if (error)
        *error = location() + QStringLiteral(": Zugriff verweigert.");
    return false;
}

QString RegistrySettingsStore::location() const
{
    return m_settings.fileName();
}
