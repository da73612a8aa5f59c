/*
 * Derives the countdown's text and its end from two tick counts and a length, with no state
 * between calls.
 */
#include "match/Countdown.h"

#include <algorithm>

namespace Countdown {

std::uint32_t elapsedSeconds(std::uint32_t now, std::uint32_t startTick)
{
    // Unsigned subtraction is modulo 2^32 by definition.
    return static_cast<std::uint32_t>(now - startTick) / 1000u;
}

QString text(int timeOut, std::uint32_t elapsed)
{
    // Widened first: in 32 unsigned bits 30 - 31 would wrap to 4294967295 instead of stopping at
    // 0.
    const qint64 remaining = std::max<qint64>(0, qint64(timeOut) - qint64(elapsed));
    QString digits = QString::number(remaining);
    if (digits.size() == 1)
        digits.prepend(QLatin1Char('0'));
    return QStringLiteral("0:") + digits;
}

bool finished(int timeOut, std::uint32_t elapsed)
{
    return qint64(elapsed) >= qint64(timeOut);
}

Step step(std::uint32_t now, std::uint32_t startTick, int timeOut)
{
    // Both results use one elapsed value, so "0:00" shows exactly when finished is true.
    const std::uint32_t elapsed = elapsedSeconds(now, startTick);
    return Step{text(timeOut, elapsed), finished(timeOut, elapsed)};
}

} // namespace Countdown
