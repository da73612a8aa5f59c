#pragma once

#include <QList>
#include <QRect>

// The monitors and their bounds in desktop coordinates, the first one first.
class Monitors
{
public:
    virtual ~Monitors() = default;
    virtual QList<QRect> bounds() const = 0;
};

class ScreenMonitors final : public Monitors
{
public:
    QList<QRect> bounds() const override;
};
