#pragma once
// The Qt application of a fuzz target that draws text or makes controls: one for the whole run, on
// the offscreen platform, made at the first call and deliberately never destroyed.
//
// A Qt application has to end before the static destructors run, as one made in main() does; a fuzz
// run has no such point, since libFuzzer ends the process with exit(). An application kept in a
// static would be destroyed among those destructors, after Qt's own globals made later than it
// (the pattern cache of the first hatched brush an input fills with) are already gone, while the
// clean-up routines its destructor calls still look at them: a crash at exit that is not the
// target's. Left alive, it ends with the process, as do the objects it holds.
//
// Included by the one source of a target, which it gives the leak checker's suppressions.
#include <QByteArray>
#include <QtGlobal>

// The font configuration library's caches, made for the first text drawn, live as long as the
// application: until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace fuzzsupport {

template <class Application>
Application& OffscreenApplication() {
    static Application* const application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return new Application(argc, argv);
    }();
    return *application;
}

}  // namespace fuzzsupport
