#pragma once
// The executable's version data, kept as Windows keeps a version resource: one translation entry
// and string values addressed by "\StringFileInfo\<translation>\<name>". The program's table is
// compiled in from the build configuration.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace plat {

struct VersionResource {
    // First value of "\VarFileInfo\Translation": language in the low 16 bits, code page in the high.
    std::uint32_t Translation = 0;
    // Full query path (e.g. "\StringFileInfo\041504E2\ProductVersion") to value.
    std::map<std::string, std::string> Strings;
};

// The running program's version data (a test may have replaced it).
const VersionResource& ProgramVersionResource();

// The value at a query path, or nothing.
std::optional<std::string> VerQueryString(const VersionResource& resource, const std::string& path);

// Test seam: the program's version data is the given table while this object lives.
class ScopedVersionResourceForTest {
  public:
    explicit ScopedVersionResourceForTest(VersionResource resource);
    ~ScopedVersionResourceForTest();
    ScopedVersionResourceForTest(const ScopedVersionResourceForTest&) = delete;
    ScopedVersionResourceForTest& operator=(const ScopedVersionResourceForTest&) = delete;

  private:
    VersionResource FResource;
    const VersionResource* FPrevious;
};

}  // namespace plat
