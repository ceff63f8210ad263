/*
 * Keeps the message given at construction and hands it back, unchanged, through what().
 */
#include "platform/Exception.h"

#include <utility>

namespace plat {

Exception::Exception(std::string message) : FMessage(std::move(message)) {}

const char* Exception::what() const noexcept { return FMessage.c_str(); }

}  // namespace plat
