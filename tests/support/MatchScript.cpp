/*
 * Drives a MatchSession from a string, turning each known letter into one call in script order, so
 * a test can write a whole match course in one line.
 */
#include "support/MatchScript.h"

#include "match/MatchSession.h"

#include <QtTest>

void play(MatchSession &m, const QString &script, int maxSet)
{
    for (const QChar ch : script) {
        switch (ch.toLatin1()) {
        case 'a': m.point(1, true); break;
        case 'b': m.point(3, true); break;
        case '-': m.point(2, true); break;
        case '_': m.point(4, true); break;
        case 'A': m.point(1, false); break;
        case 'B': m.point(3, false); break;
        case 't': m.timeout(1); break;
        case 'T': m.timeout(2); break;
        case 's': m.serve(); break;
        case 'x': m.sideChange(); break;
        case 'n': m.nextSet(maxSet); break;
        case 'w': m.setWon(1, maxSet); break;
        case 'W': m.setWon(2, maxSet); break;
        case 'r': m.reset(); break;
        case 'c': m.countdownStarted(4000000000u); break;
        case 'e': m.countdownEnded(); break;
        case 'N': m.setTeamNames(QStringLiteral("SV Nord"), QStringLiteral("TSV Süd")); break;
        case 'u': m.undo(); break;
        case 'y': m.redo(); break;
        // Characters outside Latin-1 become 0 and land here too. The break leaves only the switch,
        // so the letters after a bad one still run.
        default: QTest::qFail("bad script", __FILE__, __LINE__); break;
        }
    }
}
