#include "platform/net/Curl.h"

#include <curl/curl.h>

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

}  // namespace plat
