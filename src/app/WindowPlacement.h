#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The outer bounds a window may take from the settings on the screens there are now. Stored
// values may come from a monitor that is gone, or be absurd (edited by hand): a window as
// large as the numbers allow eats memory and time, and one far off every screen cannot be
// reached. So the size is at most that of the screen the window is mostly on (or nearest to),
// never below `minimum`; a window whose title bar would show on no screen for at least
// kReachable pixels is moved wholly onto that screen. Anything else stays as stored. Without
// screens the bounds are taken as they are, as far as they fit a QRect.
struct WindowPlacement
{
    static constexpr int kReachable = 100;
    static constexpr int kTitleHeight = 30;
    static QRect place(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect> &screens,
                       QSize minimum);
};
