// The console's side of the phone/tablet remote: the Shift+F4 command that opens the pairing
// window, switching the remote on from there, pairing and removing devices, and who is
// connected for the caption. The server side (the page, the key check, the commands) is the
// feed server's; the settings dialog switches the remote as well.
#include "app/TFormCtrl.h"

#include "app/RemoteKey.h"
#include "dialogs/TFormPair.h"
#include "feed/FeedServer.h"
#include "feed/RemoteDevices.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QMenu>

void TFormCtrl::createRemote()
{
    // The Shift+F4 item comes with the command table, in the command menu beside the feed's F4.
    // The devices reach the server before the settings are read: until then none may pair.
    m_feedServer->setRemoteDevices({});
    connect(m_feedServer, &FeedServer::remotePresenceChanged, this, [this] {
        showFeedStatus();
        showPairWindow();
    });
}

void TFormCtrl::handDevicesToServer()
{
    if (!m_adoptedKeyStored && remoteKeyAdopted(Settings)) {
        // The earlier key became "Gerät 1" as the settings were read; the file loses it now.
        m_adoptedKeyStored = true;
        m_storeEvenUnchanged = true;
        settingsMayHaveChanged();
    }
    m_feedServer->setRemoteDevices(RemoteDevices::fromJson(Settings.RemoteDevices));
}

void TFormCtrl::mPairClick()
{
    if (!m_pairWindow) {
        m_pairWindow = new TFormPair(this);
        connect(m_pairWindow, &TFormPair::switchOnRequested, this, [this] {
            Settings.RemoteOn = 1;
            applyNetworkSettings();
            settingsMayHaveChanged();
        });
        connect(m_pairWindow, &TFormPair::newDeviceRequested, this,
                [this](const QString &name, const QString &role) { pairDevice(name, role); });
        connect(m_pairWindow, &TFormPair::removeRequested, this, [this](const QByteArray &keyHash, const QString &name) {
            if (m_services.prompts->confirm(m_pairWindow, QStringLiteral("Entfernen"),
                                            QStringLiteral("„%1“ verliert sofort den Zugang. Die anderen Geräte bleiben "
                                                           "gekoppelt.").arg(name)))
                removeDevice(keyHash);
        });
        // The new device's key is shown once: gone with the window.
        connect(m_pairWindow, &QDialog::finished, this, [this] {
            m_newDevice.clear();
            m_newDeviceKey.clear();
            showPairWindow();
        });
    }
    showPairWindow();
    if (!m_pairWindow->isVisible()) {
        // Over the console, never over the board: the audience must not see the code.
        m_pairWindow->adjustSize();
        QRect place(QPoint(), m_pairWindow->size());
        place.moveCenter(frameGeometry().center());
        m_pairWindow->move(place.topLeft());
    }
    m_pairWindow->show();
    m_pairWindow->raise();
    m_pairWindow->activateWindow();
}

void TFormCtrl::showPairWindow()
{
    handDevicesToServer();
    if (!m_pairWindow)
        return;
    const QList<RemoteDevices::Presence> presence = m_feedServer->remotePresence();
    QList<TFormPair::Row> rows;
    for (const RemoteDevices::Device &d : RemoteDevices::fromJson(Settings.RemoteDevices)) {
        TFormPair::Row row{d.name, RemoteDevices::roleCaption(d.role), d.keyHash, false, {}};
        for (const RemoteDevices::Presence &p : presence) {
            if (p.keyHash == d.keyHash) {
                row.connected = p.connections > 0;
                row.lastSeen = p.lastSeen;
            }
        }
        rows.append(row);
    }
    const FeedServer *server = m_feedServer;
    const QByteArray key = m_newDeviceKey;
    m_pairWindow->showState(Settings.RemoteOn == 1, m_feedServer->isRunning() ? QString() : m_feedProblem,
                            FeedServer::lanAddresses(), rows, m_newDevice,
                            [server, key](const QString &host) { return server->remoteUrl(host, key); });
}

QByteArray TFormCtrl::pairDevice(const QString &name, const QString &role)
{
    QList<RemoteDevices::Device> devices = RemoteDevices::fromJson(Settings.RemoteDevices);
    RemoteDevices::Device device;
    if (!RemoteDevices::roleFromText(role, &device.role))
        return {};
    // Two devices of one name could not be told apart in the caption or the report.
    device.name = name.trimmed();
    for (int n = 2; std::any_of(devices.cbegin(), devices.cend(), [&device](const RemoteDevices::Device &d) { return d.name == device.name; }); ++n)
        device.name = QStringLiteral("%1 (%2)").arg(name.trimmed()).arg(n);
    const QByteArray key = makeRemoteKey().toLatin1();
    device.keyHash = RemoteDevices::hashKey(key);
    devices.append(device);
    Settings.RemoteDevices = RemoteDevices::toJson(devices);
    m_newDevice = device.name;
    m_newDeviceKey = key;
    settingsMayHaveChanged();
    showPairWindow();
    return key;
}

void TFormCtrl::removeDevice(const QByteArray &keyHash)
{
    QList<RemoteDevices::Device> devices = RemoteDevices::fromJson(Settings.RemoteDevices);
    devices.removeIf([&keyHash](const RemoteDevices::Device &d) { return d.keyHash == keyHash; });
    Settings.RemoteDevices = RemoteDevices::toJson(devices);
    if (RemoteDevices::hashKey(m_newDeviceKey) == keyHash) {
        m_newDevice.clear();
        m_newDeviceKey.clear();
    }
    // The server closes the device's connections before this returns.
    settingsMayHaveChanged();
    showPairWindow();
}

QString TFormCtrl::remoteCaption() const
{
    QStringList names;
    for (const RemoteDevices::Presence &p : m_feedServer->remotePresence()) {
        if (p.connections > 0)
            names.append(p.name);
    }
    return QStringLiteral("Fernbedienung: ") + (names.isEmpty() ? QStringLiteral("kein Gerät verbunden") : names.join(QStringLiteral(", ")));
}
