#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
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

    // Puts what was written where the store lives, after everything handed to saveLater()
    // before, and waits for it. False with a message that names the place and the system's
    // reason; what was stored before stays whole.
    virtual bool save(QString *error) = 0;
    // The same without waiting: what was written so far goes where the store lives in the
    // order of the calls, the newest state last (a state overtaken before its turn is not
    // written at all). A failure reaches the handler below on the calling thread, later.
    // Here: save() at once; a store whose place may be slow puts it there on a thread of its own.
    virtual void saveLater();
    // Called with save()'s message when a saveLater() fails; replaces the handler before.
    void setSaveFailedHandler(std::function<void(const QString &)> handler);

    // Whether the key holds a value of that name, of whatever type (false where the store
    // cannot tell).
    virtual bool contains(const QString &) const { return false; }
    // A read ended a block although later values of it are in the key: they would be replaced
    // by their defaults. The store keeps what it holds now before it next puts values there;
    // returns the name of that copy (empty where the store cannot keep one).
    virtual QString keepBeforeNextSave() const { return QString(); }
    // Where the values live, for messages.
    virtual QString location() const = 0;

protected:
    struct FailureHandler;
    // The handler as set now; taken on the thread that set it, for a later report.
    std::shared_ptr<FailureHandler> failureHandler() const { return m_failed; }
    // Calls the handler on the thread that set it, also when called from another thread;
    // never after the handler was replaced or the store is gone.
    static void reportSaveFailed(const std::shared_ptr<FailureHandler> &handler, const QString &message);

private:
    std::shared_ptr<FailureHandler> m_failed;
};
