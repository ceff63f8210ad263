/*
 * Owns one dlopen handle and closes it on destruction, on a new Load and on move-assignment; a
 * move passes the handle on and leaves the source empty.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace plat {

TSharedLibrary::~TSharedLibrary() { Free(); }

TSharedLibrary::TSharedLibrary(TSharedLibrary&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)) {}

TSharedLibrary& TSharedLibrary::operator=(TSharedLibrary&& other) noexcept {
    if (this != &other) {
        Free();
        FHandle = std::exchange(other.FHandle, nullptr);
    }
    return *this;
}

bool TSharedLibrary::Load(const std::string& path) {
    Free();
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and not at a later
    // call; RTLD_LOCAL keeps the library's symbols from libraries loaded later.
    FHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return FHandle != nullptr;
}

void TSharedLibrary::Free() {
    if (FHandle != nullptr) ::dlclose(FHandle);
    FHandle = nullptr;
}

void* TSharedLibrary::Symbol(const char* name) const {
    return FHandle != nullptr ? ::dlsym(FHandle, name) : nullptr;
}

}  // namespace plat
