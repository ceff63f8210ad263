#include "platform/Resources.h"

#include <QFile>
#include <map>
#include <mutex>

#include "platform/Exception.h"

namespace plat {

namespace {

[[noreturn]] void NotFound(const std::string& name) { throw Exception("Resource " + name + " not found"); }

}  // namespace

QImage ResourceBitmap(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, QImage> decoded;
    {
        const std::lock_guard hold(lock);
        const auto found = decoded.find(name);
        if (found != decoded.end()) return found->second;
    }
    // Decoded outside the lock, so that several threads can decode a window's pictures at once; of two
    // decodes of one picture the first stored is kept.
    const QImage picture(ResourceBitmapPath(name));
    if (picture.isNull()) NotFound(name);
    const QImage converted = picture.convertToFormat(QImage::Format_RGB32);  // 24-bit artwork: no alpha
    const std::lock_guard hold(lock);
    return decoded.emplace(name, converted).first->second;
}

QString ResourceBitmapPath(const std::string& name) {
    return QString(":/forms/%1.png").arg(QString::fromStdString(name));
}

void RequireResourceBitmap(const std::string& name) {
    if (!QFile::exists(ResourceBitmapPath(name))) NotFound(name);
}

}  // namespace plat
