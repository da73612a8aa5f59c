/*
 * Fits stored window bounds to the present screens: it picks a screen by overlap or else by
 * distance, limits the size to it, and moves the window only if too little of its title bar shows.
 * The helpers work on 64-bit edges with the far edge exclusive; the result is narrowed to int
 * last.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// Bounds in 64 bits: stored values may add up beyond an int.
struct Box
{
    qint64 left, top, width, height;
    qint64 right() const { return left + width; } // exclusive
    qint64 bottom() const { return top + height; }
};

Box boxOf(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

qint64 overlap(qint64 a0, qint64 a1, qint64 b0, qint64 b1)
{
    // Without the floor at zero, two negative overlaps would multiply into a positive area for a
    // screen lying diagonally off.
    return std::max<qint64>(0, std::min(a1, b1) - std::max(a0, b0));
}

qint64 area(const Box &a, const Box &b)
{
    return overlap(a.left, a.right(), b.left, b.right()) * overlap(a.top, a.bottom(), b.top, b.bottom());
}

qint64 distance(const Box &a, const Box &b)
{
    const auto gap = [](qint64 a0, qint64 a1, qint64 b0, qint64 b1) {
        // Ranges 0 to 100 and 150 to 300 are 50 apart; ranges that touch or overlap give 0.
        return std::max<qint64>({0, b0 - a1, a0 - b1});
    };
    return gap(a.left, a.right(), b.left, b.right()) + gap(a.top, a.bottom(), b.top, b.bottom());
}

int toInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

} // namespace

QRect WindowPlacement::place(qint64 left, qint64 top, qint64 width, qint64 height, const QList<QRect> &screens,
                             QSize minimum)
{
    Box w{left, top, std::max<qint64>(width, minimum.width()), std::max<qint64>(height, minimum.height())};
    if (screens.isEmpty()) {
        // Halved limits, so that the right and bottom edges still fit an int.
        return QRect(toInt(w.left), toInt(w.top), toInt(w.width), toInt(w.height));
    }
    // The screen the window is mostly on, else the nearest one.
    Box screen = boxOf(screens.first());
    qint64 best = -1;
    for (const QRect &s : screens) {
        const qint64 a = area(w, boxOf(s));
        // Strictly greater, so the earlier screen in the list wins a tie.
        if (a > best) {
            best = a;
            screen = boxOf(s);
        }
    }
    if (best == 0) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect &s : screens) {
            const qint64 d = distance(w, boxOf(s));
            if (d < nearest) {
                nearest = d;
                screen = boxOf(s);
            }
        }
    }
    // The minimum is applied last and so wins over a smaller screen.
    w.width = std::max<qint64>(std::min(w.width, screen.width), minimum.width());
    w.height = std::max<qint64>(std::min(w.height, screen.height), minimum.height());

    const Box title{w.left, w.top, w.width, std::min<qint64>(kTitleHeight, w.height)};
    bool reachable = false;
    for (const QRect &s : screens) {
        const Box b = boxOf(s);
        // One screen alone must show enough; parts on two screens are not added up. A title
        // narrower than kReachable has to show its full width.
        reachable = reachable
            || (overlap(title.left, title.right(), b.left, b.right()) >= std::min<qint64>(kReachable, title.width)
                && overlap(title.top, title.bottom(), b.top, b.bottom()) >= title.height);
    }
    if (!reachable) {
        // On a screen from 0 to 1920, a window 800 wide stored at 3000 moves to 1120. If it is
        // wider than the screen, the outer max keeps its left edge on the screen.
        w.left = std::max(screen.left, std::min(w.left, screen.right() - w.width));
        w.top = std::max(screen.top, std::min(w.top, screen.bottom() - w.height));
    }
    return QRect(toInt(w.left), toInt(w.top), toInt(w.width), toInt(w.height));
}
