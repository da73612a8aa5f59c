#pragma once

#include <QList>

// The score of a finished set, from the point of view of the current left and right sides
// (a side change swaps it, as it swaps the sets won).
struct SetScore
{
    int left = 0;
    int right = 0;
    bool operator==(const SetScore &) const = default;
};
using SetHistory = QList<SetScore>;
