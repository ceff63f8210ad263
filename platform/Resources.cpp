#include "platform/Resources.h"

#include <stdexcept>

namespace plat {

QImage ResourceBitmap(const std::string& name) {
    QImage picture(QString(":/forms/%1.png").arg(QString::fromStdString(name)));
    if (picture.isNull()) throw std::runtime_error("Resource " + name + " not found");
    return picture.convertToFormat(QImage::Format_RGB32);  // 24-bit artwork: no alpha
}

}  // namespace plat
