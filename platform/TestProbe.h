#pragma once
// Test-only seam for watching the program run as a separate process. It exists only in the test
// build (compiled with ORVELLE_TEST_SEAMS): there, when the environment variable
// ORVELLE_TEST_PROBE names a file, message boxes are written to that file and answered with their
// default button instead of being shown, and every window shown is written there too. In the
// program's own build these functions do nothing and no environment variable is read.
#include <string>

namespace plat::probe {

bool Active();
// Appends one line to the probe file.
void Write(const std::string& line);

}  // namespace plat::probe
