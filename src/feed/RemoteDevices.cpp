/*
 * Converts the paired devices between their stored JSON text and Device values, and supplies the
 * texts, hashes and default names that go with them. fromJson puts each entry's role through
 * roleFromText while toJson writes roleText's words, so these two must agree on the spelling.
 * Nothing here keeps the list: the caller holds it and hands it in.
 */
#include "feed/RemoteDevices.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace RemoteDevices {

QString roleText(Role role)
{
    return role == Role::Watch ? QStringLiteral("anzeige") : QStringLiteral("bedienung");
}

QString roleCaption(Role role)
{
    return role == Role::Watch ? QStringLiteral("Anzeige") : QStringLiteral("Bedienung");
}

// The match is exact, so the capitalised captions are refused; on unknown text *role keeps its
// former value.
bool roleFromText(const QString &text, Role *role)
{
    if (text == QLatin1String("bedienung"))
        *role = Role::Control;
    else if (text == QLatin1String("anzeige"))
        *role = Role::Watch;
    else
        return false;
    return true;
}

// toHex gives lower-case digits, the form the pattern in fromJson asks for.
QByteArray hashKey(const QByteArray &key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

QList<Device> fromJson(const QString &text)
{
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    QList<Device> devices;
    // Text that is no JSON, or no array at the top, gives an empty array and so an empty list, not
    // an error.
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        Device d;
        d.name = o.value(QLatin1String("name")).toString().trimmed();
        const QString hash = o.value(QLatin1String("keyHash")).toString();
        if (d.name.isEmpty() || !roleFromText(o.value(QLatin1String("role")).toString(), &d.role) || !sha256.match(hash).hasMatch())
            continue;
        d.keyHash = hash.toLatin1();
        // One key is one device: a copied entry pairs nothing twice.
        if (std::any_of(devices.cbegin(), devices.cend(), [&d](const Device &e) { return e.keyHash == d.keyHash; }))
            continue;
        // The first entry of a hash wins, even if a later one has another name or role.
        devices.append(d);
    }
    return devices;
}

QString toJson(const QList<Device> &devices)
{
    QJsonArray array;
    for (const Device &d : devices) {
        array.append(QJsonObject{{QStringLiteral("name"), d.name},
                                 {QStringLiteral("role"), roleText(d.role)},
                                 {QStringLiteral("keyHash"), QString::fromLatin1(d.keyHash)}});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString nextName(const QList<Device> &devices)
{
    // Counting restarts at 1, so a gap is filled: with "Gerät 1" and "Gerät 3" taken the result is
    // "Gerät 2".
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Gerät %1").arg(n);
        if (std::none_of(devices.cbegin(), devices.cend(), [&name](const Device &d) { return d.name == name; }))
            return name;
    }
}

} // namespace RemoteDevices
