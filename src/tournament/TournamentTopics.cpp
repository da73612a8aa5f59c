/*
 * Builds the topic strings. Both builders pass the tournament through topicSafe(), so a publisher
 * and a subscriber given the same name meet at the same level.
 */
#include "tournament/TournamentTopics.h"

namespace TournamentTopics {

QString topicSafe(const QString &name)
{
    QString out;
    bool dash = false;
    // A dash is written only ahead of the next kept piece: "Feld  1!" gives "feld-1", with one
    // dash inside and none at the end.
    const auto put = [&](QStringView piece) {
        if (dash && !out.isEmpty())
            out += QLatin1Char('-');
        dash = false;
        out += piece;
    };
    for (const QChar ch : name.toLower()) {
        // Taken before the decomposition below, which would turn "ä" into a plain "a". Each
        // `continue` goes on with the next character.
        switch (ch.unicode()) {
        case 0x00E4: put(u"ae"); continue;
        case 0x00F6: put(u"oe"); continue;
        case 0x00FC: put(u"ue"); continue;
        case 0x00DF: put(u"ss"); continue;
        default: break;
        }
        // An accented letter keeps its base letter ("é" -> "e").
        const QString base = QString(ch).normalized(QString::NormalizationForm_D);
        const QChar first = base.isEmpty() ? ch : base.at(0);
        if ((first >= QLatin1Char('a') && first <= QLatin1Char('z')) || (first >= QLatin1Char('0') && first <= QLatin1Char('9')))
            put(QStringView(&first, 1));
        else
            dash = true;
    }
    return out.isEmpty() ? QStringLiteral("-") : out;
}

QString courtRoot(const QString &tournament, const QString &court)
{
    return QStringLiteral("brantelo/") + topicSafe(tournament) + QLatin1Char('/') + topicSafe(court);
}

// Only the tournament is made safe; `leaf` goes in as given.
QString allCourts(const QString &tournament, const QString &leaf)
{
    return QStringLiteral("brantelo/") + topicSafe(tournament) + QStringLiteral("/+/") + leaf;
}

} // namespace TournamentTopics
