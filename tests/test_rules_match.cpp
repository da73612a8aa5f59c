// The rules as a referee keeps them, on the match session: a closed match and a won set refuse
// what would change them, the next set's server, the new toss before the deciding set, the
// minus key's correction, the timeout limit, and a journal that replays to the same ball, bar
// and proposals. Every case runs under each rule set it concerns; "aus" keeps the old ways.
#include "feed/FeedView.h"
#include "match/Commands.h"
#include "match/MatchJournal.h"
#include "match/MatchSession.h"
#include "match/RulesAssistant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using RulesAssistant::Proposal;

namespace {

const QString kClosed = QStringLiteral("Spiel beendet – neues Spiel mit Reset oder Ctrl+Z");
const QString kSetWon = QStringLiteral("Satz gewonnen – erst bestätigen (Enter)");
const QString kNoTimeout = QStringLiteral("Keine Auszeit mehr in diesem Satz");
const QString kNoToss = QStringLiteral("Keine Auslosung fällig");

RuleSet rulesNamed(const QString &name)
{
    // "Eigene" as "Eigene:<text>".
    return RuleSet::named(name.section(QLatin1Char(':'), 0, 0), name.section(QLatin1Char(':'), 1));
}

// A match between HEIM (starting left) and GAST, played by a script as the console would:
// "L"/"R" (or "L25") points by key, each technical timeout's countdown started; "-L"/"-R" the
// minus key; "W" Enter at a set end; "F11"/"F12" a set won by key; "TL"/"TR" timeouts; "S" the
// serve key; "C" a side change; "N" the next set (F6); "E" Esc; "Z"/"Y" undo and redo; "X" the
// reset; "ce" a countdown's end; "toss:L0" (side serving first, 1 with a change of sides).
struct Match
{
    explicit Match(const QString &rules, const QString &journalFolder = QString())
    {
        m.setTeamNames(QStringLiteral("HEIM"), QStringLiteral("GAST"));
        if (!journalFolder.isEmpty())
            m.setJournalFolder(journalFolder);
        m.setRules(rulesNamed(rules));
        QObject::connect(&m, &MatchSession::refused, [this](const QString &notice) { notices.append(notice); });
    }

    Match &play(const QString &script)
    {
        for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            step(token);
        return *this;
    }

    void step(const QString &t)
    {
        const auto countdowns = [this](int n) {
            for (int i = 0; i < n; ++i)
                m.countdownStarted(++tick);
            lastStarts = n;
        };
        if (t.startsWith(QLatin1String("toss:"))) {
            m.toss(t.at(5) == QLatin1Char('L') ? 1 : 2, t.at(6) == QLatin1Char('1'));
        } else if (t == QLatin1String("W")) {
            m.confirmSetEnd();
        } else if (t == QLatin1String("F11") || t == QLatin1String("F12")) {
            m.setWon(t == QLatin1String("F11") ? 1 : 2, 5);
        } else if (t == QLatin1String("TL") || t == QLatin1String("TR")) {
            m.timeout(t == QLatin1String("TL") ? 1 : 2);
        } else if (t == QLatin1String("S")) {
            m.serve();
        } else if (t == QLatin1String("C")) {
            m.sideChange();
        } else if (t == QLatin1String("N")) {
            m.nextSet(5);
        } else if (t == QLatin1String("E")) {
            m.dismissProposal();
        } else if (t == QLatin1String("Z")) {
            m.undo();
        } else if (t == QLatin1String("Y")) {
            m.redo();
        } else if (t == QLatin1String("X")) {
            m.reset();
        } else if (t == QLatin1String("ce")) {
            m.countdownEnded();
        } else if (t.startsWith(QLatin1Char('-'))) {
            countdowns(m.point(t.at(1) == QLatin1Char('L') ? 2 : 4, true));
        } else {
            const int count = t.size() > 1 ? t.mid(1).toInt() : 1;
            for (int i = 0; i < count; ++i)
                countdowns(m.point(t.at(0) == QLatin1Char('L') ? 1 : 3, true));
        }
    }

    const MatchState &state() const { return m.snapshot().state; }
    // The team with the serve marker, by name.
    QString server() const
    {
        const MatchSnapshot &s = m.snapshot();
        return s.state.ServeSide == 1 ? s.name1 : s.state.ServeSide == 2 ? s.name2 : QString();
    }
    QString bar() const
    {
        const MatchSnapshot &s = m.snapshot();
        return RulesAssistant::proposalText(s.proposal, s.name1, s.name2).section(QStringLiteral(" – Enter"), 0, 0);
    }

    MatchSession m;
    QStringList notices;
    int lastStarts = 0;
    std::uint32_t tick = 0;
};

// The positions before the match's last set end, per rule set: the match is then won by "L"
// points and "W".
QString toMatchBall(const QString &rules)
{
    if (rules == QLatin1String("Halle"))
        return QStringLiteral("L25 W L25 W L24");
    if (rules == QLatin1String("Beach"))
        return QStringLiteral("L21 W L20");
    if (rules.startsWith(QLatin1String("Eigene")))
        return QStringLiteral("L10");
    return QStringLiteral("L25 W L24"); // "Halle, 3 Sätze"
}

// Runs a command of the table on the session as the console's keys do.
void runCommand(Match &match, const Commands::Spec &spec)
{
    MatchSession &m = match.m;
    const int side = spec.args.side == Commands::Side::Left ? 1 : spec.args.side == Commands::Side::Right ? 2 : 0;
    if (spec.id == QLatin1String("point"))
        m.point(spec.args.delta > 0 ? 2 * side - 1 : 2 * side, true);
    else if (spec.id == QLatin1String("timeout"))
        m.timeout(side);
    else if (spec.id == QLatin1String("serve"))
        m.serve();
    else if (spec.id == QLatin1String("side"))
        m.sideChange();
    else if (spec.id == QLatin1String("set"))
        m.nextSet(5);
    else if (spec.id == QLatin1String("won"))
        m.setWon(side, 5);
    else if (spec.id == QLatin1String("toss"))
        m.toss(side, spec.args.delta == 1);
}

const QStringList kMatchCommands{QStringLiteral("point"), QStringLiteral("timeout"), QStringLiteral("serve"),
                                 QStringLiteral("side"),  QStringLiteral("set"),     QStringLiteral("won"),
                                 QStringLiteral("toss")};

} // namespace

class TestRulesMatch : public QObject
{
    Q_OBJECT
private slots:
    // Every match command of the table, in positions where the rules refuse some: the session
    // refuses exactly those that refusal() names, and a refused one leaves no trace (no
    // change, no journal entry, no undo step).
    void refusalMatchesTheCommands_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("refused"); // "id side delta" of the refused entries

        const QStringList all{"point left 1",  "point right 1", "point left -1", "point right -1",
                              "timeout left",  "timeout right", "serve",         "side",
                              "set",           "won left",      "won right",     "serve left",
                              "serve right",   "toss left 0",
                              "toss right 0",  "toss left 1",   "toss right 1"};
        const QStringList tosses{"toss left 0", "toss right 0", "toss left 1", "toss right 1"};
        const QStringList wonSet = QStringList{"point left 1", "point right 1", "timeout left", "timeout right",
                                               "won right"} + tosses;
        for (const QString rules : {"Halle", "Halle, 3 Sätze", "Beach", "Eigene:11/11/1/0/1"}) {
            QTest::addRow("%s: closed match", qPrintable(rules)) << rules << toMatchBall(rules) + " L W" << all;
            QTest::addRow("%s: won set", qPrintable(rules))
                << rules << QString(rules.startsWith(QLatin1String("Eigene")) ? "L11"
                                    : rules == QLatin1String("Beach") ? "L8 R8 L13" : "L8 R8 L17")
                << wonSet;
        }
        QTest::newRow("Halle: timeouts used up")
            << "Halle" << "TL TL TR TR" << QStringList{"timeout left", "timeout right"} + tosses;
        QTest::newRow("Beach: one timeout used") << "Beach" << "TR" << QStringList{"timeout right"} + tosses;
        QTest::newRow("Halle: before the deciding set")
            << "Halle" << "L25 W R25 W L25 W R25 W" << QStringList{};
        QTest::newRow("aus: nothing refused") << "aus" << "L25 F11 L25 F11 L25 F11 TL TL" << QStringList{};
    }
    void refusalMatchesTheCommands()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QFETCH(QStringList, refused);
        QTemporaryDir dir;
        for (const Commands::Spec &spec : Commands::table()) {
            if (!kMatchCommands.contains(spec.id))
                continue;
            QString name = spec.id + (spec.args.side == Commands::Side::None ? QString() : " " + Commands::sideText(spec.args.side));
            if (spec.id == QLatin1String("point") || spec.id == QLatin1String("toss"))
                name += " " + QString::number(spec.args.delta);
            Match match(rules, dir.path() + "/" + QString::number(qHash(name)));
            match.play(script);
            QVERIFY2(match.notices.isEmpty(), qPrintable(match.notices.join(", ")));
            const QString notice = match.m.refusal(spec.id, spec.args);
            QCOMPARE(!notice.isEmpty(), refused.contains(name));
            const MatchSnapshot before = match.m.snapshot();
            const qsizetype entries = match.m.logEntries().size();
            const bool canRedo = match.m.canRedo();
            runCommand(match, spec);
            if (notice.isEmpty()) {
                QVERIFY2(match.notices.isEmpty(), qPrintable(name));
                continue;
            }
            QCOMPARE(match.notices, QStringList{notice});
            QVERIFY2(match.m.snapshot().sameMatchAs(before), qPrintable(name));
            QCOMPARE(match.m.snapshot().proposal, before.proposal);
            QCOMPARE(match.m.logEntries().size(), entries);
            QCOMPARE(match.m.canRedo(), canRedo);
        }
    }

    // The closed match: "1" sixteen times, F12 and F6 change nothing; Ctrl+Z takes the end
    // back and the match goes on; a reset starts a new one.
    void closedMatch_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("history");
        QTest::newRow("Halle") << "Halle" << "25:0 25:0 25:0";
        QTest::newRow("Halle, 3 Sätze") << "Halle, 3 Sätze" << "25:0 25:0";
        QTest::newRow("Beach") << "Beach" << "21:0 21:0";
        QTest::newRow("Eigene, one set") << "Eigene:11/11/1/0/1" << "11:0";
    }
    void closedMatch()
    {
        QFETCH(QString, rules);
        QFETCH(QString, history);
        Match match(rules);
        match.play(toMatchBall(rules) + " L");
        QCOMPARE(match.m.snapshot().proposal.kind, Proposal::MatchEnd);
        match.play(QStringLiteral("W"));
        QVERIFY(match.m.matchOver());
        const MatchSnapshot closed = match.m.snapshot();
        QCOMPARE(closed.proposal.kind, Proposal::None);
        match.play(QStringLiteral("L16 R F12 F11 N C S TL"));
        QVERIFY(match.m.snapshot().sameMatchAs(closed));
        QCOMPARE(match.notices.size(), 23);
        QCOMPARE(QSet<QString>(match.notices.begin(), match.notices.end()), QSet<QString>{kClosed});
        QCOMPARE(RulesAssistant::historyText(match.m.snapshot().history), history);

        // Ctrl+Z takes the end back: the match-end proposal again, and the point that ends it
        // may be taken back too.
        match.play(QStringLiteral("Z"));
        QVERIFY(!match.m.matchOver());
        QCOMPARE(match.m.snapshot().proposal.kind, Proposal::MatchEnd);
        // Redo brings the close back.
        match.play(QStringLiteral("Y"));
        QVERIFY(match.m.matchOver());
        match.play(QStringLiteral("Z -L"));
        QCOMPARE(match.notices.size(), 23);
        QCOMPARE(match.m.snapshot().proposal.kind, Proposal::None);
        // A reset starts a new match that takes points.
        match.play(QStringLiteral("L W X L"));
        QCOMPARE(match.state().Score1, 1);
        QCOMPARE(match.state().Sets1, 0);
        QCOMPARE(match.notices.size(), 23);
    }

    // With the rules off the designed wraps stay: sets after 3, timeouts after 2.
    void offKeepsTheWraps()
    {
        Match match(QStringLiteral("aus"));
        match.play(QStringLiteral("F12 F12 F12 F12 TL TL TL L30"));
        QCOMPARE(match.state().Sets2, 0);
        QCOMPARE(match.state().Timeouts1, 0);
        QCOMPARE(match.state().Score1, 30);
        QVERIFY(match.notices.isEmpty());
    }

    // A won set takes no more points and no timeouts, with the bar shown or put away; the
    // minus key corrects, and Esc hides the bar only until the score moves.
    void wonSet_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("toWin"); // the points to a won set for the left team
        QTest::newRow("Halle") << "Halle" << "L24 R23 L";
        QTest::newRow("Halle, 3 Sätze") << "Halle, 3 Sätze" << "L24 R23 L";
        QTest::newRow("Beach") << "Beach" << "L20 R19 L";
        QTest::newRow("Eigene") << "Eigene:15/15/3/0/1" << "L14 R13 L";
    }
    void wonSet()
    {
        QFETCH(QString, rules);
        QFETCH(QString, toWin);
        Match match(rules);
        match.play(toWin);
        const MatchSnapshot won = match.m.snapshot();
        QCOMPARE(won.proposal.kind, Proposal::SetEnd);
        match.play(QStringLiteral("L R TL TR E L TR"));
        QVERIFY(match.m.snapshot().sameMatchAs(won));
        QCOMPARE(match.notices, QStringList(6, kSetWon));
        QCOMPARE(match.m.snapshot().proposal.kind, Proposal::None);
        // The minus key takes the point back; the same point again proposes the set end again.
        match.play(QStringLiteral("-L"));
        QCOMPARE(match.state().Score1, won.state.Score1 - 1);
        QCOMPARE(match.m.snapshot().proposal.kind, Proposal::None);
        match.play(QStringLiteral("L"));
        QVERIFY(match.m.snapshot().sameMatchAs(won));
        QCOMPARE(match.m.snapshot().proposal.kind, Proposal::SetEnd);
        QCOMPARE(match.notices.size(), 6);
    }

    // The winner's F11/F12 at a won set is Enter: the same match, entries and proposals after.
    void winnersKeyEqualsEnter_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script"); // the right team to a won set
        QTest::addColumn<QString>("bar");    // proposed next
        QTest::newRow("Halle: side change next") << "Halle" << "S R25" << "Seitenwechsel";
        QTest::newRow("Halle, 3 Sätze, toss next") << "Halle, 3 Sätze" << "L25 W S R25" << "Auslosung";
        QTest::newRow("Beach") << "Beach" << "S R21" << "";
        QTest::newRow("Beach, toss next") << "Beach" << "L21 W S L3 R21" << "Auslosung";
        QTest::newRow("Halle: the match end") << "Halle" << "R25 W R25 W R24 L3 R" << "";
    }
    void winnersKeyEqualsEnter()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        Match byEnter(rules);
        Match byKey(rules);
        byEnter.play(script + " W");
        byKey.play(script + " F12");
        QVERIFY(byKey.m.snapshot().sameMatchAs(byEnter.m.snapshot()));
        QCOMPARE(byKey.m.snapshot().proposal, byEnter.m.snapshot().proposal);
        QTEST(byKey.bar(), "bar");
        const auto command = [](const QByteArray &entry) { return QJsonDocument::fromJson(entry).object().value("c"); };
        QCOMPARE(command(byKey.m.logEntries().constLast()), command(byEnter.m.logEntries().constLast()));
        QVERIFY(byKey.notices.isEmpty());
    }

    // The team that did not serve first in a set serves first in the next one, wherever the
    // serve went in between; the marker moves with it at the side change.
    void nextSetServer_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("server");
        QTest::newRow("HEIM served first, won") << "Halle" << "S L25 W" << "GAST";
        QTest::newRow("HEIM served first, GAST won") << "Halle" << "S R25 W" << "GAST";
        QTest::newRow("GAST served first, HEIM won") << "Halle" << "S S L25 W" << "HEIM";
        QTest::newRow("after the side change too") << "Halle" << "S L25 W C" << "GAST";
        QTest::newRow("the first rally taken back") << "Halle" << "S S L -L S L25 W" << "GAST";
        QTest::newRow("the third set") << "Halle" << "S L25 W C R25 W" << "HEIM";
        QTest::newRow("by the winner's key") << "Halle" << "S S L25 F11" << "HEIM";
        QTest::newRow("by a set won by hand") << "Halle" << "S S L10 F12" << "HEIM";
        QTest::newRow("nobody marked: the serve stays") << "Halle" << "R L25 W" << "HEIM";
        QTest::newRow("Beach") << "Beach" << "S S R21 W" << "HEIM";
        QTest::newRow("Halle, 3 Sätze") << "Halle, 3 Sätze" << "S L25 W" << "GAST";
        QTest::newRow("aus: the serve stays") << "aus" << "S L25 F11" << "HEIM";
    }
    void nextSetServer()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        Match match(rules);
        match.play(script);
        QTEST(match.server(), "server");
        QVERIFY(match.notices.isEmpty());
    }

    // Before the deciding set the bar proposes the new toss instead of a side change; its
    // confirmation gives the serve and, if chosen, the change of sides, in one undo step.
    void toss_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("toDeciding");
        QTest::newRow("Halle") << "Halle" << "L25 W R25 W L25 W R25 W";
        QTest::newRow("Halle, 3 Sätze") << "Halle, 3 Sätze" << "L25 W R25 W";
        QTest::newRow("Beach") << "Beach" << "L21 W R21 W";
        QTest::newRow("Eigene, best of three") << "Eigene:25/15/2/0/1" << "L25 W R25 W";
    }
    void toss()
    {
        QFETCH(QString, rules);
        QFETCH(QString, toDeciding);
        Match match(rules);
        match.play(toDeciding);
        QCOMPARE(match.bar(), QStringLiteral("Auslosung"));
        // A timeout or the serve key leaves it; Esc puts it away; undo and redo bring it back.
        match.play(QStringLiteral("TL"));
        QCOMPARE(match.bar(), QStringLiteral("Auslosung"));
        match.play(QStringLiteral("E"));
        QCOMPARE(match.bar(), QString());
        match.play(QStringLiteral("Z"));
        QCOMPARE(match.bar(), QStringLiteral("Auslosung"));
        const MatchSnapshot before = match.m.snapshot();

        // GAST (right) serves first, and the teams change sides: GAST is left and serves.
        match.play(QStringLiteral("toss:R1"));
        QCOMPARE(match.m.snapshot().name1, QStringLiteral("GAST"));
        QCOMPARE(match.server(), QStringLiteral("GAST"));
        QCOMPARE(match.bar(), QString());
        match.play(QStringLiteral("Z"));
        QVERIFY(match.m.snapshot().sameMatchAs(before));
        QCOMPARE(match.bar(), QStringLiteral("Auslosung"));
        // HEIM (left) serves, the sides stay.
        match.play(QStringLiteral("toss:L0"));
        QCOMPARE(match.m.snapshot().name1, QStringLiteral("HEIM"));
        QCOMPARE(match.server(), QStringLiteral("HEIM"));
        QVERIFY(match.notices.isEmpty());
        // The toss's choice is the set's first server, whoever wins the first rally.
        match.play(QStringLiteral("R"));
        QCOMPARE(match.m.snapshot().firstServer(), 1);

        // Once the deciding set has begun there is no toss; nor in an earlier set.
        match.play(QStringLiteral("R toss:L0"));
        QCOMPARE(match.notices, QStringList{kNoToss});
        Match early(rules);
        early.play(rules == QLatin1String("Beach") ? QStringLiteral("L21 W toss:L0") : QStringLiteral("L25 W toss:L0"));
        QCOMPARE(early.bar(), rules == QLatin1String("Beach") ? QString() : QStringLiteral("Seitenwechsel"));
        QCOMPARE(early.notices, QStringList{kNoToss});
    }

    // The minus key (and Ctrl+Z) takes a point back with the serve and the technical-timeout
    // marks it changed; a technical timeout runs once per mark and set: the point entered again
    // while its countdown runs starts none, the real one after it starts its own.
    void pointTakenBack_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("before"); // GAST serving, the next HEIM point reaches a mark
        QTest::addColumn<QString>("back");   // the way the point is taken back
        QTest::addColumn<int>("starts");     // countdowns the point starts
        QTest::addColumn<bool>("restored"); // the serve and the marks as before the point
        QTest::newRow("Halle 16:10, minus key") << "Halle" << "L15 R10" << "-L" << 1 << true;
        QTest::newRow("Halle 16:10, Ctrl+Z") << "Halle" << "L15 R10" << "Z" << 1 << true;
        QTest::newRow("Halle 8:3, minus key") << "Halle" << "L7 R3" << "-L" << 1 << true;
        QTest::newRow("Beach 21 together") << "Beach" << "L11 R9" << "-L" << 1 << true;
        QTest::newRow("Eigene, no technical timeouts") << "Eigene:25/15/3/0/0" << "L15 R10" << "-L" << 0 << true;
        QTest::newRow("aus: the old ways") << "aus" << "L15 R10" << "-L" << 1 << false;
    }
    void pointTakenBack()
    {
        QFETCH(QString, rules);
        QFETCH(QString, before);
        QFETCH(QString, back);
        QFETCH(int, starts);
        QFETCH(bool, restored);
        Match match(rules);
        match.play(before + " ce");
        if (match.state().ServeSide == 0)
            match.play(QStringLiteral("S S")); // with the rules off only the key moves it
        const MatchState stood = match.state();
        match.play(QStringLiteral("L"));
        QCOMPARE(match.lastStarts, starts);
        match.play(back);
        QCOMPARE(match.state().ServeSide, stood.ServeSide);
        QCOMPARE(match.state().TechTimeout16Done == stood.TechTimeout16Done
                     && match.state().TechTimeout8Done == stood.TechTimeout8Done,
                 restored);
        if (!restored)
            return;
        QCOMPARE(match.server(), QStringLiteral("GAST"));
        // Entered again while the first countdown runs: none; after it ended, the real one.
        match.play(QStringLiteral("L"));
        QCOMPARE(match.lastStarts, 0);
        QCOMPARE(match.server(), QStringLiteral("HEIM"));
        match.play(QStringLiteral("-L ce L"));
        QCOMPARE(match.lastStarts, starts);
    }

    // A point of the other team taken back, not the last rally: the serve stays with the rally
    // that stands last.
    void earlierPointTakenBack()
    {
        Match match(QStringLiteral("Halle"));
        match.play(QStringLiteral("S L3 R2 -L"));
        QCOMPARE(match.state().Score1, 2);
        QCOMPARE(match.server(), QStringLiteral("GAST"));
        match.play(QStringLiteral("-R -R"));
        QCOMPARE(match.server(), QStringLiteral("HEIM"));
    }

    void timeoutLimit_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<int>("limit");
        QTest::newRow("Halle") << "Halle" << 2;
        QTest::newRow("Halle, 3 Sätze") << "Halle, 3 Sätze" << 2;
        QTest::newRow("Beach") << "Beach" << 1;
        QTest::newRow("Eigene, one") << "Eigene:25/15/3/0/1/1" << 1;
        QTest::newRow("Eigene, none") << "Eigene:25/15/3/0/1/0" << 0;
        QTest::newRow("Eigene stored before the field: 2") << "Eigene:25/15/3/0/1" << 2;
    }
    void timeoutLimit()
    {
        QFETCH(QString, rules);
        QFETCH(int, limit);
        Match match(rules);
        match.play(QStringLiteral("TL TL TL TR"));
        QCOMPARE(match.state().Timeouts1, limit);
        QCOMPARE(match.state().Timeouts2, qMin(limit, 1));
        QCOMPARE(match.notices, QStringList(3 - limit + (limit == 0 ? 1 : 0), kNoTimeout));
        // A new set gives them again.
        match.play(QStringLiteral("L30 W TL"));
        QCOMPARE(match.state().Timeouts1, qMin(limit, 1));
    }

    void customRulesText()
    {
        QCOMPARE(RuleSet::custom(QStringLiteral("21/15/2/7/2/1")).timeoutsPerSet, 1);
        QCOMPARE(RuleSet::custom(QStringLiteral("21/15/2/7/2")).customText(), QStringLiteral("21/15/2/7/2/2"));
        QCOMPARE(RuleSet::custom(QStringLiteral("25/15/3/0/1/9")).timeoutsPerSet, 2);
        QCOMPARE(RuleSet::named(QStringLiteral("Beach")).timeoutsPerSet, 1);
    }

    // Redo of a set end brings back the proposal that undo took away.
    void redoOfASetEnd_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("bar");
        QTest::newRow("Halle: side change") << "Halle" << "L25 W" << "Seitenwechsel";
        QTest::newRow("Halle: by F11") << "Halle" << "L25 F11" << "Seitenwechsel";
        QTest::newRow("Halle, 3 Sätze: toss") << "Halle, 3 Sätze" << "L25 W R25 W" << "Auslosung";
        QTest::newRow("Beach: nothing between sets 1 and 2") << "Beach" << "L21 W" << "";
        QTest::newRow("Halle: match end") << "Halle" << "L25 W L25 W L25 W" << "";
    }
    void redoOfASetEnd()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QFETCH(QString, bar);
        Match match(rules);
        match.play(script);
        QTEST(match.bar(), "bar");
        match.play(QStringLiteral("Z"));
        QVERIFY(match.bar().startsWith(QStringLiteral("Satz für")) || match.bar().startsWith(QStringLiteral("Spiel beendet")));
        match.play(QStringLiteral("Y"));
        QTEST(match.bar(), "bar");
    }

    // After a crash the journal replays to the same ball, bar and proposals, under the rules
    // its entries name, whatever the fresh program's rules are until its first command.
    void resumedAsBefore_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::newRow("set ball 16:24 in set 3") << "Halle" << "L25 W R25 W L16 R24";
        QTest::newRow("set end 16:25") << "Halle" << "L25 W R25 W L16 R25";
        QTest::newRow("match ball") << "Halle, 3 Sätze" << "L25 W R25 W L14";
        QTest::newRow("side change after a set") << "Halle" << "L25 W";
        QTest::newRow("toss due") << "Beach" << "L21 W R21 W";
        QTest::newRow("beach side change within the set") << "Beach" << "L4 R3";
        QTest::newRow("own rules") << "Eigene:11/11/2/0/1/1" << "L10 TL";
    }
    void resumedAsBefore()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        QTemporaryDir dir;
        Match live(rules, dir.path());
        live.play(script);
        live.m.flushJournal();
        const MatchJournal::Found found = MatchJournal(dir.path()).read();

        MatchSession again; // rules off, as at the start before any command
        QString problem;
        QVERIFY2(again.replay(found.header, found.entries, &problem), qPrintable(problem));
        const MatchSnapshot &a = again.snapshot();
        const MatchSnapshot &l = live.m.snapshot();
        QVERIFY(a.sameMatchAs(l));
        QCOMPARE(a.ballSide, l.ballSide);
        QCOMPARE(a.matchBall, l.matchBall);
        QCOMPARE(a.proposal, l.proposal);
        QCOMPARE(again.rules(), rulesNamed(rules));
        // Enter works on the resumed match as it would have on the live one.
        QCOMPARE(again.confirmSetEnd(), live.m.confirmSetEnd());
        QVERIFY(again.snapshot().sameMatchAs(live.m.snapshot()));
        QCOMPARE(again.snapshot().proposal, live.m.snapshot().proposal);
    }

    // An entry the rules refuse cannot have been written live: the replay stops before it.
    void replayRefusesWhatTheRulesRefuse()
    {
        QTemporaryDir dir;
        Match live(QStringLiteral("Halle"), dir.path());
        live.play(QStringLiteral("L25"));
        live.m.flushJournal();
        const MatchJournal::Found found = MatchJournal(dir.path()).read();
        QJsonObject extra = QJsonDocument::fromJson(found.entries.constLast()).object();
        extra.insert(QStringLiteral("c"), QStringLiteral("timeout"));
        extra.insert(QStringLiteral("tag"), 2);
        MatchSession again;
        QString problem;
        QVERIFY(!again.replay(found.header, found.entries + QList<QByteArray>{QJsonDocument(extra).toJson(QJsonDocument::Compact)},
                              &problem));
        // 25 points and the countdowns at 8 and 16 before it, the header first.
        QCOMPARE(problem, QStringLiteral("Zeile 29: ") + kSetWon);
        QCOMPARE(again.replayedEntries(), 27);
        QCOMPARE(again.snapshot().proposal.kind, Proposal::SetEnd);
    }

    // A set ending while a technical timeout's countdown runs ends the countdown: the feed
    // shows the clock again, not the time of day as a countdown.
    void feedClockAfterASetEnd_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("script");
        QTest::newRow("Enter") << "Halle" << "L16 L9 W";
        QTest::newRow("the winner's key") << "Halle" << "L16 L9 F11";
        QTest::newRow("a set won by hand") << "Halle" << "L16 F11";
        QTest::newRow("the match end") << "Halle, 3 Sätze" << "L25 W L16 L9 W";
    }
    void feedClockAfterASetEnd()
    {
        QFETCH(QString, rules);
        QFETCH(QString, script);
        Match match(rules);
        match.play(script);
        QVERIFY(!match.state().TimeoutActive);
        match.m.setClockText(QStringLiteral("19:42"));
        FeedView v;
        v.match = match.m.snapshot();
        v.clockShown = true;
        const QJsonObject o = QJsonDocument::fromJson(feedJson(v, 1)).object();
        QCOMPARE(o.value("clock").toString(), QStringLiteral("19:42"));
        QVERIFY(o.value("countdown").isNull());
        // The undo brings the set back, not the countdown.
        match.play(QStringLiteral("Z"));
        QVERIFY(!match.state().TimeoutActive);
    }
};

QTEST_GUILESS_MAIN(TestRulesMatch)
#include "test_rules_match.moc"
