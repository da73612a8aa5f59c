#pragma once

#include <QImage>

// Pictures the scoreboard carries with it instead of loading them.
namespace TabloPictures {
// 28 x 28: what the advertising areas show until a picture is loaded.
QImage advertisingPlaceholder();
// 44 x 29: the flag on the maker's badge.
QImage makerFlag();
} // namespace TabloPictures
