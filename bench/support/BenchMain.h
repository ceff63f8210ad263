// The one `main` of the benchmarks. A benchmark that needs more than the library's plain run (an
// application for its windows, a run of another kind started from the command line, inputs made
// before the run) names its steps once, at namespace scope:
//     const bool kSteps = bench::SetMainSteps({.Windows = true, .Prepare = MakeInputs});
#pragma once

#include <functional>
#include <optional>

namespace bench {

struct MainSteps {
    // The program's toolkit (plat::TToolkitScope, on the off-screen platform), made before anything
    // else: windows need it, and work timed in a process that holds it runs as it does in the program
    // (with whatever making the application leaves behind, and what the program does about it).
    bool Windows = false;
    // A run of another kind (a measured child process): its exit code when the command line asks for
    // it, before the benchmark library reads the command line.
    std::function<std::optional<int>(int argc, char** argv)> OtherRun = {};
    // Makes the inputs and registers benchmarks from what is left of the command line, which is then
    // its own; false (having said why) ends the program with 1. Without it, an argument the library
    // does not know is refused.
    std::function<bool(int argc, char** argv)> Prepare = {};
};

bool SetMainSteps(MainSteps steps);

}  // namespace bench
