// One court without windows: `tournament_court <journal folder> <broker port> <court>`.
// Resumes the journal an earlier run left unfinished, publishes to the broker on 127.0.0.1,
// and runs one point for the left team per line "p" on its standard input, answering
// "ok <entries>" once the point is on the disk. Prints each caption as "caption <text>".
#include "match/MatchSession.h"
#include "tournament/TournamentPublisher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QTextStream out(stdout);
    MatchSession session;
    session.setJournalFolder(QString::fromLocal8Bit(argv[1]));
    const MatchJournal::Found found = session.findLastJournal();
    if (found.kind == MatchJournal::Found::Unfinished) {
        QString problem;
        session.resume(found, &problem);
    }
    TournamentPublisher publisher(&session);
    QObject::connect(&publisher, &TournamentPublisher::captionChanged, &app, [&out](const QString &caption) {
        out << "caption " << caption << Qt::endl;
    });
    TournamentSettings settings;
    settings.on = true;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = QString::fromLocal8Bit(argv[2]).toInt();
    settings.tournament = QStringLiteral("Pfingstturnier Süd");
    settings.court = QString::fromLocal8Bit(argv[3]);
    publisher.apply(settings);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            QCoreApplication::quit();
            return;
        }
        if (line[0] == 'p') {
            session.point(1, false);
            session.flushJournal();
            out << "ok " << session.logEntries().size() << Qt::endl;
        }
    });
    out << "ready" << Qt::endl;
    return QCoreApplication::exec();
}
