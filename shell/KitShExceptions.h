#pragma once
// The exceptions of the shell components. They derive from the program's exception class, so the
// handler guard shows them like any other failure of a user action.
#include <string>

#include "platform/Exception.h"
#include "shell/KitShUtils.h"

class EKitException : public plat::Exception {
  public:
    explicit EKitException(std::string Str) : plat::Exception(std::move(Str)) {}

    int ErrorCode() const { return FErrorCode; }
    void SetErrorCode(int code) { FErrorCode = code; }

  private:
    int FErrorCode = 0;
};

class EKitInvalidFolder : public EKitException {
  public:
    using EKitException::EKitException;
};

// Raises E with the shell message of code as its text and code as its ErrorCode.
template <class E>
[[noreturn]] void RaiseShellError(int code) {
    E error(ShellErrorText(code));
    error.SetErrorCode(code);
    throw error;
}
