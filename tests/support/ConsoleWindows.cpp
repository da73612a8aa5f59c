/*
 * Builds a match desk, feed, console and scoreboard on one set of fakes, wires and shows them, and
 * tears them down in a fixed order.
 */
#include "support/ConsoleWindows.h"

#include "app/MatchViews.h"

ConsoleWindows::ConsoleWindows(const std::function<void(TestServices &)> &prepare,
                               const std::function<void(Services &)> &adjust)
{
    if (prepare)
        prepare(t);
    Services services = t.services();
    if (adjust)
        adjust(services);
    desk = std::make_unique<MatchDesk>(services);
    feed = std::make_unique<FeedParts>();
    console = std::make_unique<TFormCtrl>(services, &desk->controller, &feed->hub, &feed->server);
    board = std::make_unique<TFormTablo>();
    console->setScoreboard(board.get());
    connectMatchViews(desk->session, *console, feed->hub, *board);
    // Laid out at a fixed size whatever monitor the start-up chose.
    board->setFormBounds(QRect(0, 0, 1024, 768));
    board->show();
    console->show();
}

ConsoleWindows::~ConsoleWindows()
{
    end();
}

void ConsoleWindows::end()
{
    // The console got raw pointers into `feed` and `desk`, so it goes before them. A second end(),
    // as from the destructor, finds null pointers and does nothing.
    board.reset();
    console.reset();
    feed.reset();
    desk.reset();
}
