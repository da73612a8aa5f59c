#pragma once

#include "operate/MatchDesk.h"
#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "app/MatchViews.h"
#include "support/ConsoleWindows.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

// The console and the scoreboard on the seams' fakes, the board covering one monitor of the
// given size, both shown. The fakes keep a folder of their own: the console loads
// "Werbung.txt" from its start directory and writes the list back there when destroyed. The
// match journal is on the disk, as in the program: every command waits for its flush.
struct BenchWindows
{
    explicit BenchWindows(QSize monitor = QSize(1920, 1080))
        : desk(servicesFor(fakes, journalDir, monitor))
        , console(servicesFor(fakes, journalDir, monitor), &desk.controller, &feed.hub, &feed.server)
    {
        board.setFormBounds(fakes.monitors.screens.first());
        console.setScoreboard(&board);
        connectMatchViews(desk.session, console, feed.hub, board);
        board.show();
        console.show();
        QApplication::processEvents();
    }

    // Declared in this order so that the scoreboard goes first at the end, as in the program.
    TestServices fakes;
    QTemporaryDir journalDir{QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX")};
    MatchDesk desk;
    FeedParts feed;
    TFormCtrl console;
    TFormTablo board;

private:
    static Services servicesFor(TestServices &fakes, const QTemporaryDir &journalDir, QSize monitor)
    {
        fakes.monitors.screens = {QRect(QPoint(0, 0), monitor)};
        Services services = fakes.services();
        services.journalFolder = journalDir.path();
        return services;
    }
};
