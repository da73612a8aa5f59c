#pragma once

#include "app/TFormCtrl.h"
#include "display/TFormTablo.h"
#include "feed/FeedHub.h"
#include "feed/FeedServer.h"
#include "operate/MatchDesk.h"
#include "support/FakeServices.h"

#include <functional>
#include <memory>

// The live feed's hub and server that the composition root hands to the console.
struct FeedParts
{
    FeedHub hub;
    FeedServer server{&hub};
};

// The console and the scoreboard on the fakes, shown headless as after the program's start,
// the scoreboard laid out at 1024 x 768. `prepare` runs before the console exists (files in
// the start folder, fake answers). At the end the scoreboard goes first, as in the program.
struct ConsoleWindows
{
    // `adjust` changes the services the windows get (a real player in place of the fake).
    explicit ConsoleWindows(const std::function<void(TestServices &)> &prepare = {},
                            const std::function<void(Services &)> &adjust = {});
    ~ConsoleWindows();
    ConsoleWindows(const ConsoleWindows &) = delete;
    ConsoleWindows &operator=(const ConsoleWindows &) = delete;

    // Destroys both windows now: the console writes what it saves at the end.
    void end();

    TFormCtrl &c() { return *console; }
    TFormTablo &b() { return *board; }

    TestServices t;
    // The match and its controller below the windows, as the program's composition root has them.
    std::unique_ptr<MatchDesk> desk;
    std::unique_ptr<FeedParts> feed;
    std::unique_ptr<TFormCtrl> console;
    std::unique_ptr<TFormTablo> board;
};
