#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One copy of the program per start folder: two copies there would stack their windows and
// overwrite each other's running-text list. The first copy holds a lock file in the folder
// and listens on a local socket named after the folder; a later start finds the lock, asks
// the running copy to bring its console to the front, and ends. A lock left by a killed copy
// is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `folder` is the start folder, `title` the application title (names the lock file).
    SingleInstance(const QString &folder, const QString &title, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,      // this copy runs: it holds the lock and listens
        Another,    // another copy runs in this folder and was asked to come to the front
        Unguarded,  // the folder takes no lock file (read-only): this copy runs unguarded
    };
    Claim claim();

    QString lockFilePath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }

signals:
    // A later start in the same folder asked for the console.
    void activationRequested();

private:
    bool listen();
    bool askRunningCopy() const;

    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
