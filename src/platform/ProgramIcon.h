#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own icon, a volleyball in white, yellow and blue on a transparent ground,
// painted at 16, 32, 48 and 256 pixels. Used as the window icon and in the information dialog.
QIcon programIcon();

// The ball at one size (square, transparent outside the ball).
QPixmap programIconPixmap(int size);
