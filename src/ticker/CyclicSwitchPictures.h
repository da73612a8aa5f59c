#pragma once

#include <QPixmap>

// The cyclic switch's pictures: a circular arrow while up (the list starts over after its
// last line), the same arrow crossed out in red while down. `side` is the square's size.
QPixmap cyclicSwitchPicture(bool down, int side);
