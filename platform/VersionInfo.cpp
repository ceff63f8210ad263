/*
 * ProgramVersionResource reads through Current, which points at the compiled-in kProgramVersion
 * until a test scope points it at its own copy.
 */
#include "platform/VersionInfo.h"

#include <utility>

namespace plat {
namespace {

#include "VersionInfo.inc"

const VersionResource* Current = &kProgramVersion;

}  // namespace

const VersionResource& ProgramVersionResource() { return *Current; }

std::optional<std::string> VerQueryString(const VersionResource& resource, const std::string& path) {
    const auto found = resource.Strings.find(path);
    if (found == resource.Strings.end()) return std::nullopt;
    return found->second;
}

ScopedVersionResourceForTest::ScopedVersionResourceForTest(VersionResource resource)
    : FResource(std::move(resource)), FPrevious(Current) {
    Current = &FResource;
}

// Restores the pointer saved at construction, so nested scopes must end in reverse order of
// creation.
ScopedVersionResourceForTest::~ScopedVersionResourceForTest() { Current = FPrevious; }

}  // namespace plat
