/*
 * Makes pairing keys, checks their form and carries a key found in the settings into the device
 * list, where it is recognised by its hash. Adoption rewrites only the list and leaves the key in
 * the settings, because remoteKeyAdopted later hashes that key again to look for it.
 */
#include "app/RemoteKey.h"

#include "feed/RemoteDevices.h"
#include "operate/AppSettings.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <array>

QString makeRemoteKey()
{
    // Four 32-bit words are 16 bytes, which toHex turns into the 32 lowercase digits that
    // isRemoteKey accepts.
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray bytes(reinterpret_cast<const char *>(bits.data()), qsizetype(sizeof bits));
    return QString::fromLatin1(bytes.toHex());
}

bool isRemoteKey(const QString &key)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(key).hasMatch();
}

bool remoteKeyAdopted(const AppSettings &settings)
{
    if (!isRemoteKey(settings.RemoteKey))
        return false;
    const QByteArray hash = RemoteDevices::hashKey(settings.RemoteKey.toLatin1());
    const QList<RemoteDevices::Device> devices = RemoteDevices::fromJson(settings.RemoteDevices);
    return std::any_of(devices.cbegin(), devices.cend(), [&hash](const RemoteDevices::Device &d) { return d.keyHash == hash; });
}

void adoptRemoteKey(AppSettings &settings)
{
    const QString key = settings.RemoteKey;
    if (!isRemoteKey(key))
        return;
    QList<RemoteDevices::Device> devices = RemoteDevices::fromJson(settings.RemoteDevices);
    const QByteArray hash = RemoteDevices::hashKey(key.toLatin1());
    // A hash already listed adds nothing, so a repeated call makes no second entry.
    if (std::none_of(devices.cbegin(), devices.cend(), [&hash](const RemoteDevices::Device &d) { return d.keyHash == hash; })) {
        // Another device may already hold the first name; nextName then chooses one from the list.
        const QString name = std::none_of(devices.cbegin(), devices.cend(),
                                          [](const RemoteDevices::Device &d) { return d.name == QStringLiteral("Gerät 1"); })
                                 ? QStringLiteral("Gerät 1")
                                 : RemoteDevices::nextName(devices);
        devices.prepend({name, RemoteDevices::Role::Control, hash});
    }
    settings.RemoteDevices = RemoteDevices::toJson(devices);
}
