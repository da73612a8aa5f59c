#include "app/RemoteKey.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <array>

QString makeRemoteKey()
{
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
