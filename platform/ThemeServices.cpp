#include "platform/ThemeServices.h"

namespace plat {

namespace {
bool gThemesEnabled = false;
}

bool ThemesEnabled() { return gThemesEnabled; }

void SetThemesEnabledForTest(bool enabled) { gThemesEnabled = enabled; }

}  // namespace plat
