/*
 * Writes probe lines to the file named by ORVELLE_TEST_PROBE in the test build, and does nothing
 * in any other build.
 */
#include "platform/TestProbe.h"

#include <cstdlib>
#include <fstream>

namespace plat::probe {

#ifdef ORVELLE_TEST_SEAMS
namespace {
const char* ProbeFile() { return std::getenv("ORVELLE_TEST_PROBE"); }
}  // namespace

// The variable is read on every call, so setting or clearing it while the program runs takes
// effect at the next call.
bool Active() { return ProbeFile() != nullptr; }

void Write(const std::string& line) {
    if (!Active()) return;
    // Opens the file in append mode for each line and closes it at the end of the statement, so
    // every line reaches the file at once.
    std::ofstream(ProbeFile(), std::ios::app) << line << '\n';
}
#else
bool Active() { return false; }
void Write(const std::string&) {}
#endif

}  // namespace plat::probe
