#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// The one place where settings survive a restart: a key of named string and 32-bit integer
// values. Reads follow the rules the settings code relies on: a missing integer, or a value
// stored with the other type, is a read error; a missing string reads as empty. Writes
// collect in the store until save() puts them where they live.
class SettingsStore
{
public:
    struct ReadError : std::runtime_error
    {
        explicit ReadError(const QString &name);
    };

    virtual ~SettingsStore() = default;

    // Whether the key exists (a first start finds none).
    virtual bool exists() const = 0;
    virtual QString readString(const QString &name) const = 0;
    virtual qint32 readInteger(const QString &name) const = 0;

    // Writing creates the key.
    virtual void writeString(const QString &name, const QString &value) = 0;
    virtual void writeInteger(const QString &name, qint32 value) = 0;

    // Puts what was written where the store lives. False with a message that names the place
    // and the system's reason; what was stored before stays whole.
    virtual bool save(QString *error) = 0;
    // Where the values live, for messages.
    virtual QString location() const = 0;
};
