#pragma once
// What the run-time tells about an object: the name of its class as the toolkit's ClassName gives
// it (the name it was declared with, without namespaces), and where an exception object lives.
#include <exception>
#include <string>
#include <typeinfo>

namespace plat {

std::string ClassNameOf(const std::type_info& type);
// The address of the exception object; null for none, or for one that is not a std::exception.
const void* ExceptionAddress(std::exception_ptr error);

}  // namespace plat
