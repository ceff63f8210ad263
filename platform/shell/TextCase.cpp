/*
 * Converts between UTF-8 and UTF-16 through QString and maps single UTF-16 units to their simple
 * case forms with QChar. None of these functions keep any state.
 */
#include "platform/shell/TextCase.h"

#include <QChar>
#include <QString>

namespace plat {

std::u16string Utf8ToUtf16(std::string_view text) {
    // QString::fromUtf8 replaces malformed UTF-8 sequences with U+FFFD.
    const QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return std::u16string(reinterpret_cast<const char16_t*>(wide.utf16()), static_cast<std::size_t>(wide.size()));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

char16_t SimpleUpperCase(char16_t unit) {
    // A lone surrogate half has no case, so a character beyond the Basic Multilingual Plane keeps
    // its case.
    if (QChar::isSurrogate(unit)) return unit;
    return static_cast<char16_t>(QChar::toUpper(static_cast<char32_t>(unit)));
}

char16_t SimpleLowerCase(char16_t unit) {
    if (QChar::isSurrogate(unit)) return unit;
    return static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(unit)));
}

}  // namespace plat
