#pragma once
// A shared library loaded at run time and the addresses of its entry points (LoadLibrary and
// GetProcAddress on Windows). The library stays loaded while the object holds it.
#include <string>

namespace plat {

class TSharedLibrary {
  public:
    TSharedLibrary() = default;
    ~TSharedLibrary();
    TSharedLibrary(TSharedLibrary&& other) noexcept;
    TSharedLibrary& operator=(TSharedLibrary&& other) noexcept;
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // Loads the library at path with every symbol resolved now, freeing one held before; false when
    // it cannot be loaded.
    bool Load(const std::string& path);
    void Free();
    bool Loaded() const { return FHandle != nullptr; }
    // The address of the exported name, or null (also when no library is loaded).
    void* Symbol(const char* name) const;

  private:
    void* FHandle = nullptr;
};

}  // namespace plat
