/*
 * Converts between 0x00BBGGRR colours and QColor by moving one byte per channel.
 */
#include "platform/Color.h"

namespace plat {

QColor fromTColor(TColor color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor toTColor(QColor color) {
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

}  // namespace plat
