#include "platform/Resources.h"

#include "platform/Exception.h"

namespace plat {

QImage ResourceBitmap(const std::string& name) {
    QImage picture(QString(":/forms/%1.png").arg(QString::fromStdString(name)));
    if (picture.isNull()) throw Exception("Resource " + name + " not found");
    return picture.convertToFormat(QImage::Format_RGB32);  // 24-bit artwork: no alpha
}

}  // namespace plat
