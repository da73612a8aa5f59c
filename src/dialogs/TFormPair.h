#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The pairing window: the paired devices (name, role, connected or last seen), "Neues Gerät
// koppeln…" (asks for a name and a role) and "Entfernen". Right after a device was paired it
// shows the QR code of that device's page address for one of this PC's LAN addresses, that
// address typed out, and every LAN address listed with its own page address (choosing one shows
// its QR code); the key is shown only then. With the remote off it offers to switch it on; with
// no LAN address, or a server that could not start, it says so and shows no code. It only
// shows: the console pairs, removes and switches when asked.
class TFormPair : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPair(QWidget *parent = nullptr);

    struct Row
    {
        QString name;
        QString role; // "Bedienung" / "Anzeige"
        QByteArray keyHash;
        bool connected = false;
        QDateTime lastSeen; // null: not seen since the program started
    };

    // What to show. `problem`: why the server does not run (empty while it runs); `hosts`:
    // the LAN addresses, the first one preferred; `newDevice`: the device just paired, whose
    // page `urlFor` gives for a host (empty: no code is shown).
    void showState(bool remoteOn, const QString &problem, const QStringList &hosts, const QList<Row> &devices,
                   const QString &newDevice, const std::function<QUrl(const QString &)> &urlFor);
    // The address whose QR code shows (empty when none does).
    QString shownAddress() const { return m_shown; }

    // Asks for the new device's name and role ("bedienung"/"anzeige"); false: cancelled.
    // A test answers it ahead of time.
    using DeviceQuestion = std::function<bool(QString *name, QString *role)>;
    void setDeviceQuestion(DeviceQuestion ask) { m_ask = std::move(ask); }

    QLabel *LabelState = nullptr;
    QTreeWidget *ListDevices = nullptr;
    QLabel *LabelNew = nullptr;
    QLabel *ImageQr = nullptr;
    QLabel *LabelAddress = nullptr;
    QLabel *LabelMore = nullptr;
    QListWidget *ListAddresses = nullptr;
    QPushButton *bSwitchOn = nullptr;
    QPushButton *bNewDevice = nullptr;
    QPushButton *bRemove = nullptr;
    QPushButton *bClose = nullptr;

    // Pixels of the QR code's side, about: big enough for a phone's camera across a table.
    static constexpr int kCodeSide = 300;

signals:
    void switchOnRequested();
    void newDeviceRequested(const QString &name, const QString &role);
    void removeRequested(const QByteArray &keyHash, const QString &name);

private:
    void showHost(int row);
    void askNewDevice();
    bool askWithDialog(QString *name, QString *role);

    QStringList m_hosts;
    QStringList m_names;
    std::function<QUrl(const QString &)> m_urlFor;
    QString m_shown;
    DeviceQuestion m_ask;
};
