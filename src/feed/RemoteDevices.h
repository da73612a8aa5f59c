#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The paired devices: each has a name the operator gave it, a role, and the SHA-256 of its
// key (the key itself is shown once, at pairing, and kept nowhere). "bedienung" may give every
// device command, "anzeige" only watches. Stored as the settings value `RemoteDevices`, a
// JSON array of {"name", "role", "keyHash"}.
namespace RemoteDevices {

enum class Role
{
    Control, // "bedienung"
    Watch,   // "anzeige"
};

struct Device
{
    QString name;
    Role role = Role::Control;
    QByteArray keyHash; // lower-case hex SHA-256 of the key's 32 hex digits as text

    friend bool operator==(const Device &, const Device &) = default;
};

// Who is connected now, and when each device was last seen (null: never since the start).
struct Presence
{
    QByteArray keyHash;
    QString name;
    int connections = 0;
    QDateTime lastSeen;

    friend bool operator==(const Presence &, const Presence &) = default;
};

QString roleText(Role role);          // "bedienung" / "anzeige"
QString roleCaption(Role role);       // "Bedienung" / "Anzeige", as the operator reads it
bool roleFromText(const QString &text, Role *role);
QByteArray hashKey(const QByteArray &key);

// Reads the stored array; entries without a name, with an unknown role or a hash that is no
// SHA-256 are left out (a hand-edited file never pairs a device it does not describe).
QList<Device> fromJson(const QString &text);
QString toJson(const QList<Device> &devices);

// The name a new device gets by default: "Gerät <n>" with the first number no device has.
QString nextName(const QList<Device> &devices);

} // namespace RemoteDevices

Q_DECLARE_METATYPE(RemoteDevices::Device)
Q_DECLARE_METATYPE(RemoteDevices::Presence)
