#pragma once
// Numbers shown to the user, in the user's locale (decimal comma and a no-break space between
// thousands in Polish). Numbers written to files never come through here.
#include <string>

namespace plat {

// The value with the given number of decimals and the locale's thousands separators.
std::string FormatNumber(double value, int decimals);

}  // namespace plat
