#pragma once

#include <QHash>
#include <QQueue>
#include <QString>

// The command ids the remotes of one key have sent lately. A page that lost its connection
// before the answer came may send the same command again after reconnecting; its id tells the
// server that the command has run already. An id is kept while it is recent or among the last
// `keep` ones, and never more than `most` ids at all.
class RemoteIds
{
public:
    struct Limits
    {
        qint64 recentMs = 5 * 60 * 1000;
        qsizetype keep = 1024;
        qsizetype most = 16384;
    };

    explicit RemoteIds(const Limits &limits) : m_limits(limits) {}

    // True when the id was seen; otherwise it is remembered from now on.
    bool seenOrRemember(const QString &id, qint64 nowMs);
    // True when the id was seen (and is still kept); remembers nothing.
    bool contains(const QString &id, qint64 nowMs);
    void clear();
    qsizetype size() const { return m_order.size(); }

private:
    struct Entry
    {
        QString id;
        qint64 at;
    };

    void forgetOld(qint64 nowMs);

    Limits m_limits;
    QHash<QString, qint64> m_ids;
    QQueue<Entry> m_order;
};
