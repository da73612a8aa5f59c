#include "feed/FeedHostCheck.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrl>

namespace {

// Addresses given to the machine while the feed runs are looked up again, at most this often.
constexpr qint64 kAddressRefreshMs = 10000;

QHostAddress plain(QHostAddress address)
{
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ipv4);
    address.setScopeId(QString());
    return address;
}

// The host of "scheme://authority" with nothing else, lower case and without a final dot;
// empty when it is not such a URL.
QString hostOf(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty() || !parsed.path().isEmpty()
        || parsed.hasQuery() || parsed.hasFragment())
        return {};
    QString host = parsed.host().toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

} // namespace

FeedHostCheck::FeedHostCheck()
{
    m_names << QStringLiteral("localhost");
    const QString name = QHostInfo::localHostName().toLower();
    if (!name.isEmpty()) {
        m_names << name << name + QStringLiteral(".local");
        const QString domain = QHostInfo::localDomainName().toLower();
        if (!domain.isEmpty())
            m_names << name + QLatin1Char('.') + domain;
    }
    readAddresses();
}

void FeedHostCheck::readAddresses()
{
    m_addresses.clear();
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : all)
        m_addresses.append(plain(a));
    m_addressesRead.start();
}

bool FeedHostCheck::namesThisMachine(const QString &host)
{
    if (host.isEmpty())
        return false;
    if (m_names.contains(host))
        return true;
    QHostAddress address;
    // An IPv6 address comes in brackets; QUrl has taken them off.
    if (!address.setAddress(host))
        return false;
    address = plain(address);
    if (address.isLoopback() || m_addresses.contains(address))
        return true;
    if (m_addressesRead.elapsed() < kAddressRefreshMs)
        return false;
    readAddresses();
    return m_addresses.contains(address);
}

bool FeedHostCheck::hostAllowed(QByteArrayView host)
{
    if (host.isEmpty())
        return true;
    return namesThisMachine(hostOf(QStringLiteral("http://") + QString::fromLatin1(host)));
}

bool FeedHostCheck::originAllowed(QByteArrayView origin)
{
    if (origin.isEmpty())
        return true;
    const QString text = QString::fromLatin1(origin);
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    return namesThisMachine(hostOf(text));
}
