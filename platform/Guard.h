#pragma once
// The guard every event handler runs in: no exception crosses Qt's event loop. An exception that
// escapes a handler sets the screen cursor back to the default (the action it belonged to is
// over) and is shown in the application's exception box with its own text; an object that is
// not an exception is shown with an empty text.
#include <exception>
#include <string>

namespace plat {

// The text an exception carries ("" for anything that is not a std::exception).
std::string ExceptionText(std::exception_ptr error);

// Shows the exception as the guard does.
void HandleException(std::exception_ptr error);

template <class Handler>
void Guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

}  // namespace plat
