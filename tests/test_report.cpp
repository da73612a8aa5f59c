// The match report from a journal: the record it reads (undone corrections leave no rally),
// and the PDF, CSV and JSON files written from it.
#include "match/MatchSession.h"
#include "report/MatchReport.h"
#include "support/MatchScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fixture() { return qEnvironmentVariable("BRANTELO_TEST_DATA") + QStringLiteral("/report/five-sets.journal"); }

QList<QByteArray> fixtureLines()
{
    QFile file(fixture());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Journal lines of a session that ran a script (see `play`), five sets at most.
struct Recorded
{
    QByteArray header;
    QList<QByteArray> entries;
};
Recorded run(const QString &script)
{
    QTemporaryDir dir;
    {
        MatchSession m;
        m.setTeamNames(QStringLiteral("Links"), QStringLiteral("Rechts"));
        m.setJournalFolder(dir.path());
        play(m, script, 5);
        m.finish();
    }
    const MatchJournal::Found found = MatchJournal(dir.path()).read();
    return Recorded{found.header, found.entries};
}

QString scorers(const MatchRecord &r)
{
    QString out;
    for (const MatchRecord::Set &s : r.sets) {
        if (!out.isEmpty())
            out += QLatin1Char('|');
        for (const MatchRecord::Rally &rally : s.rallies)
            out += QLatin1Char(rally.scorer == 0 ? '1' : '2');
    }
    return out;
}

bool have(const char *tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    // The teams' rallies per set, from journals the session wrote; teams keep their index
    // across side changes.
    void record_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("rallies");
        QTest::addColumn<QString>("scores");

        QTest::newRow("plain") << "aab" << "112" << "2:1";
        QTest::newRow("an undone point leaves no rally") << "aabu" << "11" << "2:0";
        QTest::newRow("undone and redone counts") << "aabuy" << "112" << "2:1";
        QTest::newRow("a point taken back with minus") << "ab-a" << "21" << "1:1";
        QTest::newRow("undo after a new point keeps the older undo") << "abuba" << "121" << "2:1";
        QTest::newRow("side change keeps the teams") << "aawxab" << "11|21" << "2:0, 1:1";
        QTest::newRow("an undone set end goes on in the same set") << "aawua" << "111" << "3:0";
        QTest::newRow("a reset starts afresh") << "aawbbr" << "" << "";
    }
    void record()
    {
        QFETCH(QString, script);
        QFETCH(QString, rallies);
        QFETCH(QString, scores);
        const Recorded j = run(script);
        const MatchRecord r = MatchRecord::fromJournal(j.header, j.entries);
        QCOMPARE(scorers(r), rallies);
        QCOMPARE(r.setScores(), scores);
        QCOMPARE(r.teams[0], QStringLiteral("Links"));
    }

    void timeoutsAndSideChanges()
    {
        const Recorded j = run(QStringLiteral("aaTtuwx" "aaaaaaaa"));
        const MatchRecord r = MatchRecord::fromJournal(j.header, j.entries);
        QCOMPARE(r.events.size(), 2);
        QCOMPARE(r.events.at(0).kind, MatchRecord::Event::Timeout);
        QCOMPARE(r.events.at(0).team, 1);
        QCOMPARE(r.events.at(0).points[0], 2);
        QCOMPARE(r.events.at(1).kind, MatchRecord::Event::SideChange);
        QCOMPARE(r.events.at(1).set, 2);
    }

    // The fixture is a journal the program itself would replay.
    void fixtureIsAJournal()
    {
        const QList<QByteArray> lines = fixtureLines();
        QVERIFY(lines.size() > 200);
        MatchSession m;
        QString problem;
        QVERIFY2(m.replay(lines.first(), lines.mid(1), &problem), qPrintable(problem));
    }

    void fiveSetMatch()
    {
        const QList<QByteArray> lines = fixtureLines();
        const MatchRecord r = MatchRecord::fromJournal(lines.first(), lines.mid(1));
        QCOMPARE(r.teams[0], QStringLiteral("TV Heimstadt"));
        QCOMPARE(r.teams[1], QStringLiteral("SC Gästedorf"));
        QCOMPARE(r.setScores(), QStringLiteral("25:23, 18:25, 25:20, 22:25, 15:12"));
        QCOMPARE(r.setsWon[0], 3);
        QCOMPARE(r.setsWon[1], 2);
        // Every rally once: the point undone and the one taken back with minus are gone.
        QCOMPARE(r.rallyCount(), 48 + 43 + 45 + 47 + 27);
        int timeouts = 0;
        int tech = 0;
        int changes = 0;
        for (const MatchRecord::Event &e : r.events) {
            timeouts += e.kind == MatchRecord::Event::Timeout;
            tech += e.kind == MatchRecord::Event::TechnicalTimeout;
            changes += e.kind == MatchRecord::Event::SideChange;
        }
        QCOMPARE(timeouts, 10);
        QCOMPARE(tech, 8); // at 8 and 16 in each of sets 1 to 4
        QCOMPARE(changes, 4);
        for (const MatchRecord::Set &s : r.sets) {
            QVERIFY(s.durationMs() > 10 * 60 * 1000);
            QCOMPARE(s.rallies.last().points[0], s.points[0]);
        }
    }

    void files()
    {
        const QList<QByteArray> lines = fixtureLines();
        QTemporaryDir dir;
        MatchReport::Extras extras;
        extras.hallTitle = QStringLiteral("Sporthalle am See");
        QImage logo(400, 300, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        extras.logos[0] = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(extras.logos[0]));
        extras.logos[1] = dir.filePath(QStringLiteral("missing.bmp")); // a missing logo leaves a gap
        const QString folder = dir.filePath(QStringLiteral("Berichte"));
        const MatchReport::Written w =
            MatchReport::writeLater(lines.first(), lines.mid(1), extras, folder).result();
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        const QString base = folder + QStringLiteral("/2026-12-12 19-00 TV Heimstadt - SC Gästedorf");
        QCOMPARE(w.files, (QStringList{base + ".pdf", base + ".csv", base + ".json"}));

        QFile csv(base + ".csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray data = csv.readAll();
        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        const QStringList rows = QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.first(), QStringLiteral("Satz;Zeit;Links;Rechts;Punkt für;Aufschlag"));
        QCOMPARE(rows.size(), 1 + 210);
        QCOMPARE(rows.at(1).split(QLatin1Char(';')).size(), 6);
        // The last rally: 15:12 in the fifth set, the first team on the left again after
        // four side changes.
        QCOMPARE(rows.last().section(QLatin1Char(';'), 0, 0), QStringLiteral("5"));
        QCOMPARE(rows.last().section(QLatin1Char(';'), 2, 4), QStringLiteral("15;12;TV Heimstadt"));

        QFile json(base + ".json");
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
        QCOMPARE(root.value("sets").toArray(), (QJsonArray{3, 2}));
        QCOMPARE(root.value("setDetails").toArray().size(), 5);
        QCOMPARE(root.value("hall").toString(), extras.hallTitle);

        if (!have("pdftotext"))
            QSKIP("pdftotext (poppler-utils) is missing");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), base + ".pdf", QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"Spielbericht", "TV Heimstadt", "SC Gästedorf", "Sporthalle am See", "3:2",
                                     "25:23", "18:25", "25:20", "22:25", "15:12", "Technische Auszeit",
                                     "Seitenwechsel"})
            QVERIFY2(page.contains(QString::fromUtf8(expected)), expected);
        // The page rendered: A4 upright, with ink in the lower half where the charts are.
        if (have("pdftoppm")) {
            QProcess render;
            render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                      QStringLiteral("-singlefile"), base + ".pdf", dir.filePath(QStringLiteral("page"))});
            QVERIFY(render.waitForFinished(30000));
            const QImage png(dir.filePath(QStringLiteral("page.png")));
            QVERIFY(!png.isNull());
            QVERIFY(qAbs(double(png.height()) / png.width() - 297.0 / 210.0) < 0.01);
            int coloured = 0;
            for (int y = png.height() / 2; y < png.height(); y += 2)
                for (int x = 0; x < png.width(); x += 2)
                    coloured += qAbs(qRed(png.pixel(x, y)) - qBlue(png.pixel(x, y))) > 60;
            QVERIFY2(coloured > 200, qPrintable(QString::number(coloured)));
            // To look at the page: BRANTELO_KEEP_REPORT=<folder>.
            const QString keep = qEnvironmentVariable("BRANTELO_KEEP_REPORT");
            if (!keep.isEmpty()) {
                QFile::copy(base + ".pdf", keep + QStringLiteral("/report.pdf"));
                QFile::copy(dir.filePath(QStringLiteral("page.png")), keep + QStringLiteral("/report.png"));
            }
        }
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {base + ".pdf"});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "A - B" << "A - B";
        QTest::newRow("separators and colons") << "1. VC a/b: c\\d" << "1. VC a_b_ c_d";
        QTest::newRow("trailing dots") << "TV e.V.." << "TV e.V";
        QTest::newRow("nothing left") << " .. " << "Spiel";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(MatchReport::safeFileName(name), safe);
    }

    void unwritableFolder()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("Berichte")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const MatchReport::Written w = MatchReport::write(MatchRecord{}, {}, blocker.fileName());
        QVERIFY(!w.error.isEmpty());
        QVERIFY(w.files.isEmpty());
    }
};

QTEST_MAIN(TestReport)
#include "test_report.moc"
