#pragma once

#include <QString>
#include <cstdint>

// The system's 32-bit millisecond tick count: wraps to 0 after 2^32 ms, like the platform's.
class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t ticks() const = 0;
};

// The local time of day in the system's short time format ("23:59").
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QString shortTime() const = 0;
};

class SystemTickSource final : public TickSource
{
public:
    std::uint32_t ticks() const override;
};

class SystemClock final : public Clock
{
public:
    QString shortTime() const override;
};
