#pragma once

#include <QString>
#include <cstdint>

// The countdown of a technical timeout, computed from the tick count at every step so that
// late or dropped timer steps never make it run slow.
namespace Countdown {

// Whole seconds since the start; the difference is taken modulo 2^32, so a countdown that
// spans the wrap of the tick count (about 49.7 days of uptime) stays right.
std::uint32_t elapsedSeconds(std::uint32_t now, std::uint32_t startTick);

// "0:" and the seconds left, at least two digits: "0:30", "0:09", "0:00", "0:100".
// A step that comes after the end shows "0:00".
QString text(int timeOut, std::uint32_t elapsed);

// The countdown ends once the seconds since the start reach its length.
bool finished(int timeOut, std::uint32_t elapsed);

struct Step
{
    QString text;
    bool finished = false;
};
Step step(std::uint32_t now, std::uint32_t startTick, int timeOut);

} // namespace Countdown
