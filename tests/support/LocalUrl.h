#pragma once

#include <QString>
#include <QUrl>

// An address of the feed's server on this machine's loopback.
inline QUrl localUrl(quint16 port, const QString &path, const char *scheme = "http")
{
    QUrl url;
    url.setScheme(QLatin1String(scheme));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(path);
    return url;
}
