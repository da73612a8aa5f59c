#include "platform/Colors.h"

namespace {

// Classic Windows system colour defaults, indexed by system colour number.
QColor systemColor(unsigned index)
{
    switch (index) {
    case 5: return QColor(0xFF, 0xFF, 0xFF);  // window
    case 8: return QColor(0x00, 0x00, 0x00);  // window text
    case 15: return QColor(0xC0, 0xC0, 0xC0); // button face
    case 16: return QColor(0x80, 0x80, 0x80); // button shadow
    case 17: return QColor(0x80, 0x80, 0x80); // grey text
    case 18: return QColor(0x00, 0x00, 0x00); // button text
    case 20: return QColor(0xFF, 0xFF, 0xFF); // button highlight
    default: return QColor(0x00, 0x00, 0x00);
    }
}

} // namespace

QColor toQColor(TColor value)
{
    if ((value & 0xFF000000u) == clSystemColor)
        return systemColor(value & 0xFFu);
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

TColor fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}
