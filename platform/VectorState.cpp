#include "platform/VectorState.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace plat {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The operating system saves the 256-bit registers (OSXSAVE and AVX, and XCR0 has the SSE and AVX
// state), so they exist for this process.
bool HasUpperHalves() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE) || !(ecx & bit_AVX)) return false;
    uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 0x6) == 0x6;
}

// XGETBV with ECX = 1 (the state components in use) is there.
bool ReportsStateInUse() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return HasUpperHalves() && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & (1u << 2));
}

}  // namespace

const bool kHasUpperVectorHalves = HasUpperHalves();

std::optional<bool> UpperVectorStateInUse() {
    static const bool reportsStateInUse = ReportsStateInUse();
    if (!reportsStateInUse) return std::nullopt;
    uint32_t low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    // Bit 2: the upper halves of the 256-bit registers; bit 6: those of the 512-bit registers 0-15,
    // which the older instructions merge with as well.
    return (low & ((1u << 2) | (1u << 6))) != 0;
}
#else
const bool kHasUpperVectorHalves = false;

std::optional<bool> UpperVectorStateInUse() { return std::nullopt; }
#endif

}  // namespace plat
