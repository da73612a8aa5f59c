#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

// The settings key in the Windows registry: HKEY_CURRENT_USER\Software\Quorvane\<title>, with
// REG_SZ strings and REG_DWORD integers, as the program has always kept them there.
class RegistrySettingsStore final : public SettingsStore
{
public:
    explicit RegistrySettingsStore(const QString &applicationTitle);

    bool exists() const override { return m_exists; }
    QString readString(const QString &name) const override;
    qint32 readInteger(const QString &name) const override;
    void writeString(const QString &name, const QString &value) override;
    void writeInteger(const QString &name, qint32 value) override;
    bool save(QString *error) override;
    QString location() const override;

private:
    mutable QSettings m_settings;
    bool m_exists = false;
};
