#pragma once
// Shared enumerations of the component library.

// Who draws themed parts: nobody, the platform's visual styles, or the library's own renderer.
enum TKitThemeMode { ttmNone = 0, ttmPlatform = 1, ttmNative = 2 };
