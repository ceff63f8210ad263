#pragma once
// Whether visual themes are on. Linux desktops have no Windows visual themes, so this is false;
// tests switch it on to exercise the code that only runs under themes.
namespace plat {

bool ThemesEnabled();
void SetThemesEnabledForTest(bool enabled);

}  // namespace plat
