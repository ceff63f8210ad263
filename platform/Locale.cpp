#include "platform/Locale.h"

#include <QLocale>

namespace plat {

std::string FormatNumber(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals).toStdString();
}

}  // namespace plat
