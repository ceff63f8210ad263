#pragma once
// The program's exception class: window code throws it when a user action cannot go on, and the
// handler guard (or start-up) shows its message in a box.
#include <exception>
#include <string>

namespace plat {

class Exception : public std::exception {
  public:
    explicit Exception(std::string message);

    const std::string& Message() const { return FMessage; }
    const char* what() const noexcept override;

  private:
    std::string FMessage;
};

}  // namespace plat
