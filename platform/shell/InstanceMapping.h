#pragma once
// The small named memory block through which a program sees an earlier instance of itself. Linux
// has no named mappings, so the block is a file "<name>.lock" in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder): every holder keeps a shared lock on it for as
// long as the block is open. Whoever finds nobody else holding it is first and writes the block;
// later holders read what the first wrote. A holder that died leaves no lock behind, so a stale
// file is simply rewritten by the next first holder.
#include <array>
#include <cstdint>
#include <string>

namespace plat {

// The user's runtime folder with a trailing "/".
std::string UserRuntimeFolder();

class InstanceMapping {
  public:
    // Opens (or creates) the block of that name; the first holder fills it with firstValues before
    // anyone else can read it. A failure leaves it closed and not existing.
    InstanceMapping(const std::string& name, const std::array<std::uint32_t, 4>& firstValues);
    ~InstanceMapping();
    InstanceMapping(const InstanceMapping&) = delete;
    InstanceMapping& operator=(const InstanceMapping&) = delete;

    // Another holder had the block open first.
    bool AlreadyExists() const { return FAlreadyExists; }
    // The block's four 32-bit values: what the first holder wrote (zeros when it wrote nothing).
    std::array<std::uint32_t, 4> Read() const;

  private:
    int FHandle = -1;
    bool FAlreadyExists = false;
};

// This process's identifier, which stands for the module instance and the application window.
std::uint32_t CurrentProcessId();

}  // namespace plat
