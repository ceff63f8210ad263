#pragma once
// The program's start: the start-up hook that runs before any window exists, and the entry that
// creates the windows and runs the message loop.
#include <functional>

// Creates the settings and reads them, sets the application's title and hint pause, binds the
// text-conversion library, loads the cached price list and silences libtiff's warnings. When the
// library cannot be bound it shows "Nie można zainicjować strconv.dll" and start-up ends: no
// window is created and no settings are written. The price list belongs to the ordering part,
// which the shell does not know, so its load is handed in; every failure of it is swallowed.
void InitProgram(const std::function<void()>& loadCachedPriceList = {});

// Runs InitProgram through the application's initialisation, then createForms (the windows, the
// main window first, which makes it the main form), then the message loop. Returns the process's
// exit code: 0 after a normal end, 1 when start-up failed or an exception escaped (shown with its
// own text first).
int WinMain(const std::function<void()>& createForms, const std::function<void()>& loadCachedPriceList = {});
