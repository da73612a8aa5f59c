#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

const QByteArray kRequest = QByteArrayLiteral("front\n");
constexpr int kWaitMs = 2000;

// The socket name stands for the folder, not for the title alone: copies in other folders
// run side by side.
QString serverNameFor(const QString &folder, const QString &title)
{
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir(folder).absolutePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return title + QLatin1Char('-') + QString::fromLatin1(hash.left(24));
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, const QString &title, QObject *parent)
    : QObject(parent)
    , m_lockPath(QDir(folder).absoluteFilePath(QStringLiteral(".") + title + QStringLiteral(".lock")))
    , m_serverName(serverNameFor(folder, title))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

SingleInstance::Claim SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A running copy's lock never goes stale by age; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::First;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        if (!askRunningCopy())
            qWarning("Another copy runs in this folder but did not answer");
        return Claim::Another;
    }
    qWarning("Cannot create the lock file %s: this copy runs without one", qPrintable(m_lockPath));
    m_lock.reset();
    return Claim::Unguarded;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // We hold the lock, so a socket of that name is left over from a killed copy.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName)) {
            qWarning("Cannot listen on %s: %s", qPrintable(m_serverName), qPrintable(m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kRequest))
                    emit activationRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kRequest);
    // Once written, the request waits in the socket for the running copy's message loop.
    return socket.waitForBytesWritten(kWaitMs);
}
