#pragma once
// The program's own errors: a message for the error box, held in a
// std::string. (std::runtime_error would do the same, but keeps its message
// in the standard library's older, reference-counted string, whose code with
// its unwind tables is a sixth of the program's size.)

#include <exception>
#include <string>
#include <utility>

namespace zym {

class ProgramError : public std::exception {
public:
    explicit ProgramError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace zym
