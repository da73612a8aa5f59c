/*
 * Checks the rules assistant at two levels. The table-driven tests write a match as a short
 * script, which play() feeds point by point through MatchRules and the assistant's functions on a
 * bare MatchState, with nothing there to stop points after a won set. The later tests drive a
 * whole MatchSession, which adds undo, the journal, the feed's state and the refusal of points
 * once a set is won. Rules switched off are tested at both levels, since they must leave the plain
 * scoring untouched.
 */
#include "feed/FeedView.h"
#include "match/MatchJournal.h"
#include "match/MatchRules.h"
#include "match/MatchSession.h"
#include "match/RulesAssistant.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace RulesAssistant;

namespace {

// What a script of commands left behind and what the assistant proposed on the way.
struct Played
{
    MatchState state;
    SetHistory history;
    Proposal last;             // the proposal after the last command
    // Not cleared by "W", so it runs on over the sets of a script: two beach sets won 21:0, then
    // 6:6, give 7, 14, 7, 14, 5, 10.
    QList<int> sideChangesAt;  // total points of the set at each side change proposed within a set
    int techTimeouts = 0;      // countdowns started in the last set
};

// Plays a script on a fresh match: "L<n>"/"R<n>" n points (1 without a number) for the left or
// right side by key, the technical-timeout check included; "-L"/"-R" one point back;
// "W" the set end confirmed.
Played play(const RuleSet &rules, const QString &script)
{
    Played p;
    MatchState &s = p.state;
    for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("W")) {
            // The result is ignored: with no won set, or with the rules off, the state and history
            // stay as they are and the script simply goes on. The proposal is cleared either way,
            // so a script ending in "W" reports none; the side change due between sets is not
            // recorded here.
            confirmSetEnd(rules, s, p.history);
            p.last = Proposal{};
            p.techTimeouts = 0; // counted per set
            continue;
        }
        const bool back = token.startsWith(QLatin1Char('-'));
        const QString body = back ? token.mid(1) : token;
        const int side = body.startsWith(QLatin1Char('L')) ? 1 : 2;
        // "L" means 1 point, "L24" means 24, "-L" one back. A body that does not start with L
        // counts as the right side, and a number toInt() cannot read gives 0, so that token plays
        // nothing.
        const int count = body.size() > 1 ? body.mid(1).toInt() : 1;
        for (int i = 0; i < count; ++i) {
            // Has to be a copy, because s refers to the state being changed and propose() needs
            // the position from just before this single point.
            const MatchState before = s;
            // The command tags are 1 and 2 for the left side's plus and minus, 3 and 4 for the
            // right's: side 2 gives 2 * 2 - 1 = 3 for a point and 2 * 2 = 4 for one back.
            MatchRules::applyPointCommand(s, back ? 2 * side : 2 * side - 1);
            p.techTimeouts += checkTechnicalTimeouts(rules, s);
            // Called for a point won only; a point taken back is a correction, not a rally.
            if (!back)
                afterPoint(rules, s, side);
            // Replaced after every single point, also by an empty proposal. That is why "L25 -L"
            // ends with none although 25:0 had proposed the set end.
            p.last = propose(rules, before, s);
            if (p.last.kind == Proposal::SideChange)
                p.sideChangesAt.append(s.Score1 + s.Score2);
        }
    }
    return p;
}

// The proposal's full text with its key hints, which setAndMatchEnd() strips before comparing.
QString names(const RuleSet &rules, const QString &script)
{
    const Played p = play(rules, script);
    return proposalText(p.last, QStringLiteral("HEIM"), QStringLiteral("GAST"));
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot from the one of the same name ending
// in _data, once per row. The names and types given to QFETCH must match the addColumn() calls.
// Each row plays its own fresh match.
class TestRules : public QObject
{
    Q_OBJECT
private slots:
    void setAndMatchEnd_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("proposal"); // the bar's text, without its keys
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("setNumber");

        // Four confirmed sets. The order of points within a set does not matter to the final
        // score: the left side is already at 25:0 before R23 makes it 25:23, and "W" then books
        // that score. The trailing space lets a row append its own tokens.
        const QString four = QStringLiteral("L25 R23 W R25 L10 W L25 W R25 W "); // 2:2, set 5
        QTest::newRow("25:23 ends the set") << "Halle" << "L24 R23 L" << "Satz für HEIM 25:23" << "" << 1;
        QTest::newRow("25:24 does not") << "Halle" << "L24 R24 L" << "" << "" << 1;
        QTest::newRow("26:24 does") << "Halle" << "L24 R24 L L" << "Satz für HEIM 26:24" << "" << 1;
        QTest::newRow("right side wins, winner's points first")
            << "Halle" << "L20 R25" << "Satz für GAST 25:20" << "" << 1;
        QTest::newRow("a point back leaves no set end") << "Halle" << "L25 -L" << "" << "" << 1;
        QTest::newRow("deciding set to 15") << "Halle" << four + "L14 R13 L" << "Spiel beendet – HEIM gewinnt 3:2"
                                           << "25:23 10:25 25:0 0:25" << 5;
        // The same 15 points that win the 5th set above are not enough in the 1st, which goes to
        // 25.
        QTest::newRow("15 is no set end before the 5th") << "Halle" << "L15" << "" << "" << 1;
        QTest::newRow("match end at 3:1") << "Halle" << "L25 W L25 W R25 W L25"
                                          << "Spiel beendet – HEIM gewinnt 3:1" << "25:0 25:0 0:25" << 4;
        QTest::newRow("3 sets: match end at 2:1") << "Halle, 3 Sätze" << "L25 W R25 W R15"
                                                  << "Spiel beendet – GAST gewinnt 2:1" << "25:0 0:25" << 3;
        QTest::newRow("beach to 21") << "Beach" << "L19 R21" << "Satz für GAST 21:19" << "" << 1;
        QTest::newRow("beach 2:1 to 15") << "Beach" << "L21 W R21 W L13 R15"
                                         << "Spiel beendet – GAST gewinnt 2:1" << "21:0 0:21" << 3;
        QTest::newRow("own: 11 points, one set") << "Eigene" << "L11" << "Spiel beendet – HEIM gewinnt 1:0" << "" << 1;
        // Here "W" does nothing, so the points run on to 51:23 in one go, no set is booked and the
        // set number keeps its starting value 0. The 1 in the rows above therefore comes from the
        // steps that know the rules.
        QTest::newRow("rules off: nothing") << "aus" << "L25 R23 W L26" << "" << "" << 0;
    }
    void setAndMatchEnd()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QFETCH(QString, proposal);
        QFETCH(QString, history);
        QFETCH(int, setNumber);
        // The text describes the rules named "Eigene": sets to 11, the deciding one to 11 as well,
        // one set to win.
        const RuleSet r = RuleSet::named(rules, QStringLiteral("11/11/1/0/0"));
        const Played p = play(r, script);
        QString text = proposalText(p.last, QStringLiteral("HEIM"), QStringLiteral("GAST"));
        text.remove(QStringLiteral(" – Enter: bestätigen, Esc: weiter"));
        QCOMPARE(text, proposal);
        // Holds confirmed sets only, so the set that has just been won is missing: after 15:13 in
        // the 5th there are four entries.
        QCOMPARE(historyText(p.history), history);
        QCOMPARE(p.state.SetNumber, setNumber);
    }

    void confirmedSetEnd()
    {
        const RuleSet halle = RuleSet::named(QStringLiteral("Halle"));
        // The right side reaches 8 first at 7:8, the left side then passes 16 on its way to 25,
        // and the set ends 25:23. Both technical timeouts are thereby used up, which the reset
        // checked below needs as its starting point.
        Played p = play(halle, QStringLiteral("L7 R8 L18 R15"));
        MatchRules::takeTimeout(p.state, 1);
        QVERIFY(p.state.TechTimeout8Done && p.state.TechTimeout16Done);
        QCOMPARE(confirmSetEnd(halle, p.state, p.history), 1);
        QCOMPARE(p.state.Sets1, 1);
        QCOMPARE(p.state.Sets2, 0);
        // One sum for three counters. The timeout taken above makes sure that there is one to
        // clear.
        QCOMPARE(p.state.Score1 + p.state.Score2 + p.state.Timeouts1, 0);
        QVERIFY(!p.state.TechTimeout8Done && !p.state.TechTimeout16Done);
        QCOMPARE(p.state.SetNumber, 2);
        QCOMPARE(p.history, (SetHistory{SetScore{25, 23}}));
        QVERIFY(sideChangeAfterSet(halle));
        // Nothing to confirm: nothing changes.
        const MatchState before = p.state;
        // The score is 0:0 again, so a second confirmation finds no winner and returns 0 instead
        // of booking an empty set.
        QCOMPARE(confirmSetEnd(halle, p.state, p.history), 0);
        QCOMPARE(p.state, before);
        QCOMPARE(p.history.size(), 1);
    }

    void sideChanges_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("at"); // total points of the set at each proposal

        QTest::newRow("beach every 7") << "Beach" << "L10 R10" << QList<int>{7, 14};
        // 21 points are also a multiple of 7, but the set end takes precedence there and the kind
        // is no longer SideChange.
        QTest::newRow("beach: none at the set end") << "Beach" << "L21 R0" << QList<int>{7, 14};
        QTest::newRow("beach: every 5 in the 3rd")
            << "Beach" << "L21 W R21 W L6 R6" << QList<int>{7, 14, 7, 14, 5, 10};
        QTest::newRow("beach: a point back and again proposes again")
            << "Beach" << "L7 -L L" << QList<int>{7, 7};
        // Triggered by the first side to reach 8, here at 3:8, so the total is 11. The right side
        // reaching 8 later proposes nothing more.
        QTest::newRow("hall: once at 8 in the 5th")
            << "Halle" << "L25 W R25 W L25 W R25 W R3 L8 R10" << QList<int>{11};
        QTest::newRow("hall: never within sets 1 to 4") << "Halle" << "L8 R20" << QList<int>{};
        QTest::newRow("3 sets: at 8 in the 3rd") << "Halle, 3 Sätze" << "L25 W R25 W L8 R8" << QList<int>{8};
        QTest::newRow("rules off") << "aus" << "L10 R10" << QList<int>{};
    }
    void sideChanges()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QFETCH(QList<int>, at);
        QCOMPARE(play(RuleSet::named(rules), script).sideChangesAt, at);
    }

    void balls_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");

        QTest::newRow("set point left at 24:20") << "Halle" << "L24 R20" << "SATZBALL" << "";
        QTest::newRow("none at 24:24") << "Halle" << "L24 R24" << "" << "";
        // The right side needs one more point for 26:24, whereas a point for the left would only
        // level at 25:25.
        QTest::newRow("right at 24:25") << "Halle" << "L24 R25" << "" << "SATZBALL";
        QTest::newRow("none once the set is won") << "Halle" << "L25" << "" << "";
        QTest::newRow("match point in the 4th at 2:1")
            << "Halle" << "L25 W L25 W R25 W L24" << "MATCHBALL" << "";
        // At 2:1 in sets a win for the right side makes it 2:2, so the match would go on.
        QTest::newRow("the losing side's set point in the 4th is no match point")
            << "Halle" << "L25 W L25 W R25 W R24" << "" << "SATZBALL";
        QTest::newRow("beach match point at 14 in the 3rd") << "Beach" << "L21 W R21 W R14" << "" << "MATCHBALL";
        QTest::newRow("rules off") << "aus" << "L24" << "" << "";
    }
    void balls()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QFETCH(QString, left);
        QFETCH(QString, right);
        const RuleSet r = RuleSet::named(rules);
        const Played p = play(r, script);
        QCOMPARE(ballText(r, p.state, 1), left);
        QCOMPARE(ballText(r, p.state, 2), right);
    }

    void technicalTimeouts_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("countdowns");

        // Each mark counts once per set, for whichever side gets there first: 8:0 starts one
        // countdown, 8:8 none, 8:16 the second.
        QTest::newRow("hall at 8 and 16") << "Halle" << "L8 R16" << 2;
        QTest::newRow("hall: none in the deciding 5th")
            << "Halle" << "L25 W R25 W L25 W R25 W L8 R8" << 0;
        QTest::newRow("3 sets: none in the deciding 3rd") << "Halle, 3 Sätze" << "L25 W R25 W L8" << 0;
        // 11:10 makes 21 points together. Going back to 20 and up to 21 again starts no second
        // countdown, unlike the side change, which is proposed again.
        QTest::newRow("beach once at 21 together") << "Beach" << "L11 R10 -L L L2" << 1;
        QTest::newRow("beach: not at 8") << "Beach" << "L8" << 0;
        QTest::newRow("own, off") << "Eigene" << "L8 R16" << 0;
        QTest::newRow("rules off: the program's own at 8 and 16") << "aus" << "L8 R16" << 2;
    }
    void technicalTimeouts()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QFETCH(int, countdowns);
        // The custom text is there for the "Eigene" row; its last 0 leaves that row without
        // countdowns.
        QCOMPARE(play(RuleSet::named(rules, QStringLiteral("25/15/3/0/0")), script).techTimeouts, countdowns);
    }

    // With the rules off a point command does exactly what it always did.
    void offChangesNothing()
    {
        const RuleSet off;
        MatchState plain;
        MatchState assisted;
        // A round adds 3 points net on the left and 2 on the right, so five rounds end at 15:10.
        // Both sides pass 8 on the way, which brings the technical timeout into the comparison.
        const int tags[] = {1, 1, 3, 2, 1, 3, 3, 4, 1};
        for (int round = 0; round < 5; ++round) {
            for (int tag : tags) {
                MatchRules::applyPointCommand(plain, tag);
                MatchRules::checkTechnicalTimeouts(plain);
                const MatchState before = assisted;
                MatchRules::applyPointCommand(assisted, tag);
                checkTechnicalTimeouts(off, assisted);
                // Called after the minus commands too, unlike in play(): with the rules off it
                // must change nothing whatever the command was.
                afterPoint(off, assisted, tag == 1 ? 1 : 2);
                QCOMPARE(propose(off, before, assisted).kind, Proposal::None);
            }
        }
        QCOMPARE(assisted, plain);
        SetHistory history;
        QCOMPARE(confirmSetEnd(off, assisted, history), 0);
        QVERIFY(history.isEmpty());
    }

    void ruleSetsByName()
    {
        QCOMPARE(RuleSet::names().first(), QStringLiteral("aus"));
        // An unknown name gives the default rule set, which is switched off, rather than some
        // other set of rules.
        QCOMPARE(RuleSet::named(QStringLiteral("unbekannt")), RuleSet{});
        QVERIFY(!RuleSet{}.on);
        for (const QString &name : RuleSet::names().mid(1))
            QCOMPARE(RuleSet::named(name).name, name);
        // Five fields are given and customText() writes six, so the round trip is compared as rule
        // sets, not as text. The 5 for the deciding set is not in the text: it is derived.
        const RuleSet own = RuleSet::custom(QStringLiteral("21/15/2/7/2"));
        QCOMPARE(RuleSet::custom(own.customText()), own);
        QCOMPARE(own.sideChangeEveryDeciding, 5);
        // Impossible values take the hall's.
        QCOMPARE(RuleSet::custom(QStringLiteral("x/0/9")).customText(), QStringLiteral("25/15/3/0/1/2"));
        QCOMPARE(names(RuleSet::named(QStringLiteral("Halle")), QStringLiteral("L25")),
                 QStringLiteral("Satz für HEIM 25:0 – Enter: bestätigen, Esc: weiter"));
    }

    // The session under the rules: the set end proposed, confirmed in one undo step, and the
    // side change proposed after it.
    void sessionSetEnd()
    {
        QTemporaryDir dir;
        MatchSession m;
        // Set before the journal folder on purpose: this entry is in the session's own log but not
        // in the journal file, which is why the last comparison skips one log entry.
        m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
        m.setJournalFolder(dir.path());
        m.setRules(RuleSet::named(QStringLiteral("Halle")));
        for (int i = 0; i < 24; ++i)
            m.point(1, true);
        for (int i = 0; i < 23; ++i)
            m.point(3, true);
        // At 24:23 the left side is one point from 25:23.
        QCOMPARE(m.snapshot().ballSide, 1);
        QCOMPARE(m.snapshot().state.ServeSide, 2); // the serve went with the last rally
        m.point(1, true);
        QCOMPARE(m.snapshot().proposal.kind, Proposal::SetEnd);
        QCOMPARE(m.snapshot().state.SetNumber, 1);
        // A copy, kept to compare with after two undo steps.
        const MatchSnapshot at2523 = m.snapshot();

        QCOMPARE(m.confirmSetEnd(), 1);
        const MatchState &s = m.snapshot().state;
        QCOMPARE(s.Score1 + s.Score2, 0);
        QCOMPARE(s.Sets1, 1);
        QCOMPARE(s.SetNumber, 2);
        QCOMPARE(m.snapshot().history, (SetHistory{SetScore{25, 23}}));
        QCOMPARE(m.snapshot().proposal.kind, Proposal::SideChange);
        // The history is stored left side first, so it is mirrored along with the teams: 25:23
        // becomes 23:25. Changing sides also answers the proposal.
        m.sideChange();
        QCOMPARE(m.snapshot().history, (SetHistory{SetScore{23, 25}}));
        QCOMPARE(m.snapshot().proposal.kind, Proposal::None);

        // One undo per step: the side change, then the set end, back to 25:23 exactly.
        QVERIFY(m.undo());
        QVERIFY(m.undo());
        QVERIFY(m.snapshot().sameMatchAs(at2523));
        QCOMPARE(m.snapshot().proposal.kind, Proposal::SetEnd);
        // Brings back the set end only; the side change stays undone. The replay below therefore
        // has to follow undo and redo as well to arrive at the same match.
        QVERIFY(m.redo());
        QCOMPARE(m.snapshot().state.Sets1, 1);

        // The journal replays to the same match, the rules read from its entries.
        const MatchSnapshot live = m.snapshot();
        // Without waiting for the writer, read() could find entries still missing.
        m.flushJournal(); // written on the journal's own thread
        const MatchJournal::Found found = MatchJournal(dir.path()).read();
        MatchSession again;
        QString problem;
        QVERIFY2(again.replay(found.header, found.entries, &problem), qPrintable(problem));
        QVERIFY(again.snapshot().sameMatchAs(live));
        // The report's copy in memory holds the same lines, and the names set before the
        // journal began.
        QCOMPARE(m.logEntries().mid(1), found.entries);
    }

    // The feed's state carries the set history, the set or match point and the proposal.
    void feedState()
    {
        MatchSession m;
        m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
        m.setRules(RuleSet::named(QStringLiteral("Halle")));
        for (int i = 0; i < 25; ++i)
            m.point(1, true);
        m.confirmSetEnd();
        // These points also replace the side change proposed after the first set, so the feed
        // shows no proposal at 0:24.
        for (int i = 0; i < 24; ++i)
            m.point(3, true);
        FeedView v;
        v.match = m.snapshot();
        QJsonObject o = QJsonDocument::fromJson(feedJson(v, 1)).object();
        QCOMPARE(o.value("history").toArray(), (QJsonArray{QJsonArray{25, 0}}));
        QCOMPARE(o.value("right").toObject().value("ball").toString(), QStringLiteral("SATZBALL"));
        // isNull() is false for a missing key, so this also checks that "ball" is present with an
        // explicit null.
        QVERIFY(o.value("left").toObject().value("ball").isNull());
        QVERIFY(o.value("proposal").isNull());
        // Completes 0:25. The feed puts the winner's points first and leaves out the key hints.
        m.point(3, true);
        v.match = m.snapshot();
        o = QJsonDocument::fromJson(feedJson(v, 2)).object();
        QCOMPARE(o.value("proposal").toString(), QStringLiteral("Satz für GAST 25:0"));
    }

    void sessionDismissAndOff()
    {
        MatchSession m;
        m.setRules(RuleSet::named(QStringLiteral("Halle")));
        for (int i = 0; i < 25; ++i)
            m.point(1, true);
        QCOMPARE(m.snapshot().proposal.kind, Proposal::SetEnd);
        m.dismissProposal();
        QCOMPARE(m.snapshot().proposal.kind, Proposal::None);
        // A won set takes no timeout and no point, with the bar put away as well.
        m.timeout(2);
        // Refused because of the score, not because of the bar: the proposal is already gone at
        // this point.
        m.point(1, true);
        QCOMPARE(m.snapshot().state.Timeouts2, 0);
        QCOMPARE(m.snapshot().state.Score1, 25);
        QCOMPARE(m.snapshot().proposal.kind, Proposal::None);
        // Goes to 24:0, which opens the set again, so the next point is accepted and wins it anew.
        m.point(2, true); // the minus key corrects, and the set end is proposed once more
        m.point(1, true);
        QCOMPARE(m.snapshot().proposal.kind, Proposal::SetEnd);

        // With the rules off: no proposal, no set number, no serve, and entries as they were.
        QTemporaryDir dir;
        MatchSession off;
        off.setJournalFolder(dir.path());
        for (int i = 0; i < 25; ++i)
            off.point(1, true);
        QCOMPARE(off.snapshot().proposal.kind, Proposal::None);
        QCOMPARE(off.confirmSetEnd(), 0);
        QCOMPARE(off.snapshot().state.SetNumber, 0);
        QCOMPARE(off.snapshot().state.ServeSide, 0);
        off.flushJournal();
        const QList<QByteArray> entries = MatchJournal(dir.path()).read().entries;
        // One entry per point: neither the team names nor the rules were set on this session, and
        // the refused confirmation left no entry.
        QCOMPARE(entries.size(), 25);
        for (const QByteArray &entry : entries) {
            QVERIFY(!entry.contains("\"rules\""));
            QVERIFY(!entry.contains("\"history\""));
        }
    }
};

// These tests create no windows, so an application object without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
