/*
 * Resets the screen cursor, then shows a caught exception's what() text in the application's
 * exception box; anything not derived from std::exception shows as an empty text.
 */
#include "platform/Guard.h"

#include "platform/Application.h"
#include "platform/Screen.h"

namespace plat {

std::string ExceptionText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "";
    }
}

void HandleException(std::exception_ptr error) {
    SetScreenCursor(crDefault);
    Application()->ShowException(ExceptionText(error));
}

}  // namespace plat
