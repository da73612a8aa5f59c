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
    const QLocale locale = QLocale::system();
    // The C locale (no LANG set, as on a bare hall PC or in a service) has no short format of
    // its own and would show seconds, which the clock refreshes only every 10 s.
    if (locale.language() == QLocale::C)
        return QTime::currentTime().toString(QStringLiteral("HH:mm"));
    return locale.toString(QTime::currentTime(), QLocale::ShortFormat);
}
