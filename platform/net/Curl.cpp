#include "platform/net/Curl.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace plat {
namespace {

std::mutex& UsersLock() {
    static std::mutex lock;
    return lock;
}

int& Users() {
    static int users = 0;
    return users;
}

}  // namespace

CurlLibrary::CurlLibrary() {
    const std::lock_guard<std::mutex> lock(UsersLock());
    if (Users()++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlLibrary::~CurlLibrary() {
    const std::lock_guard<std::mutex> lock(UsersLock());
    if (--Users() == 0) curl_global_cleanup();
}

int CurlLibraryUsers() {
    const std::lock_guard<std::mutex> lock(UsersLock());
    return Users();
}

void CurlEasyCleanup::operator()(void* handle) const { curl_easy_cleanup(handle); }

std::string PrintableLine(const char* data, std::size_t size) {
    constexpr std::size_t kMaxLine = 200;  // a server's text, kept short for a message box
    std::string line(data, std::min(size, kMaxLine));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

}  // namespace plat
