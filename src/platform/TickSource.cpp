#include "platform/TickSource.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QTime>

std::uint32_t SystemTickSource::ticks() const
{
    // Milliseconds of the monotonic clock, cut to 32 bits so that they wrap like the
    // platform's tick count; interval arithmetic on uint32 stays right across the wrap.
    return static_cast<std::uint32_t>(QDeadlineTimer::current().deadline());
}

QString SystemClock::shortTime() const
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
}
