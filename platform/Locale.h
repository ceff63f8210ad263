#pragma once
// Numbers, dates and times shown to the user, in the user's locale (decimal comma and a no-break
// space between thousands in Polish). Numbers written to files never come through here.
#include <string>

namespace plat {

// The value with the given number of decimals and the locale's thousands separators.
std::string FormatNumber(double value, int decimals);
// The same with every group of three digits separated, also in a number of four digits, as the
// pattern "#,##0.00" of the item details has it ("1 024,00" in Polish).
std::string FormatGroupedNumber(double value, int decimals);

// Date-time values are days since 30 December 1899 in local time, the time of day as the fraction.
// The locale's short date ("31.12.1979" in Polish).
std::string FormatShortDate(double dateTime);
// The locale's short time of day ("14:05").
std::string FormatShortTime(double dateTime);
// The time of day with seconds, in the locale's order ("14:05:09").
std::string FormatLongTime(double dateTime);

// Negative, 0 or positive: the order of two texts in the user's collation without regard to letter
// case (Polish where the locale is C, which would compare code points only).
int CompareTextIgnoringCase(const std::string& a, const std::string& b);

}  // namespace plat
