#pragma once

#include "platform/SettingsStore.h"

#include <QJsonObject>

#include <functional>
#include <memory>

// The settings key as one JSON file: an object whose members are the value names, a JSON
// number for an integer and a JSON string for a string, written indented so a person can read
// and edit it, and replaced atomically. A file that cannot be parsed (or is absurdly large, or
// holds no object) counts as no key; before it is overwritten it is kept beside the new one
// as "<name>.damaged", as is a file in which a value had the wrong type. A file whose reading
// ended early while later values were in it is kept as "<name>.partial" before it is first
// replaced. The file is written on a thread of its own, so a slow disk never holds up the
// caller; save() waits for it, the destructor too.
class JsonSettingsStore final : public SettingsStore
{
public:
    // Reads the file at once; a missing file is a first start.
    explicit JsonSettingsStore(QString filePath);
    ~JsonSettingsStore() override;
    JsonSettingsStore(const JsonSettingsStore &) = delete;
    JsonSettingsStore &operator=(const JsonSettingsStore &) = delete;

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
    void saveLater() override;
    bool contains(const QString &name) const override { return m_values.contains(name); }
    QString keepBeforeNextSave() const override;
    QString location() const override { return m_path; }

    // Whether the file read at start is kept aside at the next save.
    bool damaged() const { return m_damaged; }
    // Lets a test hold the writer before each file it writes (a slow disk); empty: none.
    void setWriteDelay(std::function<void()> delay);

private:
    class Writer;
    // Hands the values as they stand to the writer; a failure goes to the failure handler
    // when `reportFailure`, else to the one who waits.
    void handOver(bool reportFailure);

    QString m_path;
    QJsonObject m_values;
    bool m_exists = false;
    mutable bool m_damaged = false;
    mutable bool m_partial = false;
    bool m_dirty = false;
    std::unique_ptr<Writer> m_writer;
};
