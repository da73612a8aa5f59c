#pragma once

#include <QString>

// How the running text plays the list; kept in the scoreboard control's Tag and equal to the
// Tag of the command that set it.
enum TickerMode : int { tmStatic = -2, tmAll = -1, tmOne = 0 };

// The console's indicators at both ends of "LAUFSCHRIFT" while a line is shown.
struct TickerIndicators
{
    QString left;
    QString right;
};

inline TickerIndicators tickerIndicators(int mode)
{
    switch (mode) {
    case tmStatic:
        return {QStringLiteral("<"), QStringLiteral(">")};
    case tmAll:
        return {QStringLiteral("<<<"), QStringLiteral("<<<")};
    default:
        return {QStringLiteral("<"), QStringLiteral("<")};
    }
}

// The line after `index` in a list of `count`, from the last one (or from none) to the
// first; -1 for an empty list.
inline int nextLineWrapped(int index, int count)
{
    if (count <= 0)
        return -1;
    return (index + 1 < count && index + 1 >= 0) ? index + 1 : 0;
}
