#include "platform/TextCase.h"

#include <QString>

namespace plat {

// Decodes the bytes as UTF-8, lowers them with the toolkit's Unicode mapping and encodes the
// result back to UTF-8.
std::string LowerCase(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

}  // namespace plat
