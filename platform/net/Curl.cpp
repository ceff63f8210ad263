#include "platform/net/Curl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

#include "platform/Exception.h"
#include "platform/SharedLibrary.h"
#include "platform/net/CurlFunctions.h"

namespace plat {
namespace {

// Guards the count of users and libcurl's global state.
std::mutex& UsersLock() {
    static std::mutex lock;
    return lock;
}

int& Users() {
    static int users = 0;
    return users;
}

bool& GlobalStateUp() {
    static bool up = false;
    return up;
}

// Set once libcurl is loaded and every entry point found; never cleared.
std::atomic<const CurlFunctions*>& LoadedFunctions() {
    static std::atomic<const CurlFunctions*> functions{nullptr};
    return functions;
}

template <typename Entry>
bool Bind(const TSharedLibrary& library, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(library.Symbol(name));
    return entry != nullptr;
}

// libcurl opened and its entry points found, or null. Called under the lock.
const CurlFunctions* Load() {
    // Never unloaded: a transfer left running on a detached thread may still be ending as the
    // program exits.
    static TSharedLibrary* const library = new TSharedLibrary;
    static CurlFunctions f;
    if (!library->Load("libcurl.so.4")) return nullptr;
    const TSharedLibrary& l = *library;
    const bool found =
        Bind(l, "curl_global_init", f.global_init) && Bind(l, "curl_global_cleanup", f.global_cleanup) &&
        Bind(l, "curl_easy_init", f.easy_init) && Bind(l, "curl_easy_setopt", f.easy_setopt) &&
        Bind(l, "curl_easy_perform", f.easy_perform) && Bind(l, "curl_easy_getinfo", f.easy_getinfo) &&
        Bind(l, "curl_easy_strerror", f.easy_strerror) && Bind(l, "curl_easy_escape", f.easy_escape) &&
        Bind(l, "curl_easy_cleanup", f.easy_cleanup) && Bind(l, "curl_free", f.free) &&
        Bind(l, "curl_slist_append", f.slist_append) && Bind(l, "curl_slist_free_all", f.slist_free_all) &&
        Bind(l, "curl_multi_init", f.multi_init) && Bind(l, "curl_multi_add_handle", f.multi_add_handle) &&
        Bind(l, "curl_multi_remove_handle", f.multi_remove_handle) &&
        Bind(l, "curl_multi_perform", f.multi_perform) && Bind(l, "curl_multi_poll", f.multi_poll) &&
        Bind(l, "curl_multi_wakeup", f.multi_wakeup) && Bind(l, "curl_multi_info_read", f.multi_info_read) &&
        Bind(l, "curl_multi_cleanup", f.multi_cleanup);
    return found ? &f : nullptr;
}

// Under the lock: libcurl's global state is up whenever it is loaded and somebody uses it.
void SetUpGlobalState(const CurlFunctions& functions) {
    if (Users() == 0 || GlobalStateUp()) return;
    functions.global_init(CURL_GLOBAL_DEFAULT);
    GlobalStateUp() = true;
}

// The loading thread's pause before it loads: the window that asked for it is mapped and painted
// meanwhile, without a second thread mapping thirty libraries beside it, and no user picks photos and
// sends them sooner. A transfer that comes first loads the library itself.
constexpr std::chrono::milliseconds kLoadingPause{500};

// The thread that loads libcurl; none where no thread can be had (the first transfer loads it). A
// program that ends during the pause does not load it.
std::jthread StartLoading() {
    try {
        return std::jthread([](const std::stop_token& stop) {
            std::mutex lock;
            std::condition_variable_any never;
            std::unique_lock hold(lock);
            never.wait_for(hold, stop, kLoadingPause, [] { return false; });
            if (stop.stop_requested()) return;
            try {
                const CurlLibrary user;
                (void)Curl();
            } catch (const std::exception&) {
                // The first transfer tries again and reports it.
            }
        });
    } catch (const std::system_error&) {
        return {};
    }
}

}  // namespace

CurlLibrary::CurlLibrary() {
    const std::lock_guard<std::mutex> lock(UsersLock());
    ++Users();
    if (const CurlFunctions* functions = LoadedFunctions().load()) SetUpGlobalState(*functions);
}

CurlLibrary::~CurlLibrary() {
    const std::lock_guard<std::mutex> lock(UsersLock());
    if (--Users() != 0 || !GlobalStateUp()) return;
    LoadedFunctions().load()->global_cleanup();
    GlobalStateUp() = false;
}

void LoadCurlMeanwhile() {
    // What the loading thread uses is made before it, so that it outlives the thread, which is
    // joined when the program's statics go.
    (void)UsersLock();
    (void)LoadedFunctions();
    static const std::jthread loading = StartLoading();
}

int CurlLibraryUsers() {
    const std::lock_guard<std::mutex> lock(UsersLock());
    return Users();
}

const CurlFunctions& Curl() {
    if (const CurlFunctions* functions = LoadedFunctions().load(std::memory_order_acquire)) return *functions;
    const std::lock_guard<std::mutex> lock(UsersLock());
    if (LoadedFunctions().load() == nullptr) {
        const CurlFunctions* functions = Load();
        if (functions == nullptr) throw Exception("Nie można załadować biblioteki sieciowej (libcurl).");
        SetUpGlobalState(*functions);
        LoadedFunctions().store(functions, std::memory_order_release);
    }
    return *LoadedFunctions().load();
}

bool CurlLoaded() { return LoadedFunctions().load() != nullptr; }

void CurlEasyCleanup::operator()(void* handle) const { Curl().easy_cleanup(handle); }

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
