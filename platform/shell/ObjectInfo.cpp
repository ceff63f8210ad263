/*
 * Gives a type's demangled class name without its scopes, and the address of the std::exception
 * held in an exception_ptr, found by rethrowing it and catching by reference.
 */
#include "platform/shell/ObjectInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace plat {

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // When demangling fails the raw type_info name is used; only the text after the last "::" is
    // kept.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

const void* ExceptionAddress(std::exception_ptr error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return &e;
    } catch (...) {
    }
    return nullptr;
}

}  // namespace plat
