#pragma once

#include "platform/SettingsStore.h"

#include <QJsonObject>

// The settings key as one JSON file: an object whose members are the value names, a JSON
// number for an integer and a JSON string for a string, written indented so a person can read
// and edit it, and replaced atomically. A file that cannot be parsed (or is absurdly large, or
// holds no object) counts as no key; before it is overwritten it is kept beside the new one
// as "<name>.damaged", as is a file in which a value had the wrong type.
class JsonSettingsStore final : public SettingsStore
{
public:
    // Reads the file at once; a missing file is a first start.
    explicit JsonSettingsStore(QString filePath);

    // <config folder>/Quorvane/<title>.json
    static QString defaultFilePath(const QString &applicationTitle);
    // Larger files are not parsed: a settings file is a few kilobytes.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    bool exists() const override { return m_exists; }
    QString readString(const QString &name) const override;
    qint32 readInteger(const QString &name) const override;
    void writeString(const QString &name, const QString &value) override;
    void writeInteger(const QString &name, qint32 value) override;
    bool save(QString *error) override;
    QString location() const override { return m_path; }

    // Whether the file read at start is kept aside at the next save.
    bool damaged() const { return m_damaged; }

private:
    QString m_path;
    QJsonObject m_values;
    bool m_exists = false;
    mutable bool m_damaged = false;
    bool m_dirty = false;
};
