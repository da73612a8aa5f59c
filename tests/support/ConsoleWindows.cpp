#include "support/ConsoleWindows.h"

ConsoleWindows::ConsoleWindows(const std::function<void(TestServices &)> &prepare)
{
    if (prepare)
        prepare(t);
    desk = std::make_unique<MatchDesk>(t.services());
    console = std::make_unique<TFormCtrl>(t.services(), &desk->controller);
    board = std::make_unique<TFormTablo>();
    console->setScoreboard(board.get());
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
    board.reset();
    console.reset();
    desk.reset();
}
