#include "platform/OpenUrl.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>

namespace plat {

namespace {

OpenedUrls* gRecorder = nullptr;

bool HasBlankOrControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7F;
    });
}

// The link, parsed strictly, when it is an absolute http or https link with a host.
QUrl WebLink(const std::string& text) {
    if (text.empty() || HasBlankOrControl(text)) return {};
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    if (!url.isValid() || url.isRelative() || (scheme != "http" && scheme != "https")) return {};
    // "http:host" and "http:/path" have the scheme but no authority: nothing to browse to.
    if (url.host().isEmpty() || !QString::fromStdString(text).contains("://")) return {};
    return url;
}

}  // namespace

bool IsWebLink(const std::string& url) { return !WebLink(url).isEmpty(); }

bool OpenUrl(const std::string& url) {
    const QUrl link = WebLink(url);
    if (link.isEmpty()) return false;
    if (gRecorder != nullptr) {
        gRecorder->Add(url);
        return true;
    }
    return QDesktopServices::openUrl(link);
}

bool OpenMailComposer() {
    if (gRecorder != nullptr) {
        gRecorder->Add("mailto:");
        return true;
    }
    return QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:")));
}

OpenedUrls::OpenedUrls() { gRecorder = this; }

OpenedUrls::~OpenedUrls() { gRecorder = nullptr; }

}  // namespace plat
