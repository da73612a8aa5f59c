#pragma once

#include "match/MatchSession.h"
#include "operate/MatchController.h"

// The match and its controller as one piece below the windows: what the program's composition
// root creates before any window, and what a test or benchmark creates for a console of its
// own. The session goes last, after the controller that runs commands on it.
struct MatchDesk
{
    explicit MatchDesk(const Services &services) : controller(services, &session) {}
    MatchDesk(const MatchDesk &) = delete;
    MatchDesk &operator=(const MatchDesk &) = delete;

    MatchSession session;
    MatchController controller;
};
