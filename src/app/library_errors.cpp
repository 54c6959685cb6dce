// The errors the standard library's containers and strings raise (a size past
// their limit, a position past the end, a string made from a null pointer),
// thrown here as exceptions with the same message, caught like every other
// error at the window procedure that met them.
//
// The library's own definitions throw std::length_error and its kind, whose
// constructors keep the message in the library's older, reference-counted
// string: linking them brings that string's code and unwind tables, and more
// of the library through it, about a quarter of the program's size. These
// definitions replace the library's (as terminate_handler.cpp does for the
// terminate handler); a library that wanted another of these functions would
// bring its own definitions with it, and the link would fail on the
// duplicates, not go wrong quietly. Each is defined by its qualified name
// against the library's own declaration, so that a changed signature fails
// to compile rather than make an unused overload.

#include <bits/functexcept.h>

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <new>

// Written for GCC 12's library: another release may throw through other
// functions, or format other messages. Look at them, then raise the number.
static_assert(_GLIBCXX_RELEASE == 12, "check the library's __throw_* functions and their messages");

namespace {

// The message in a buffer of its own: nothing to allocate while throwing.
class LibraryError final : public std::exception {
public:
    LibraryError() = default;
    const char* what() const noexcept override { return text_; }

    void Append(const char* text) {
        while (*text && used_ + 1 < sizeof(text_)) text_[used_++] = *text++;
        text_[used_] = '\0';
    }
    void Append(std::size_t value) {
        char digits[24];
        char* p = digits + sizeof(digits);
        *--p = '\0';
        do *--p = static_cast<char>('0' + value % 10); while ((value /= 10) != 0);
        Append(p);
    }

private:
    char text_[256] = {};
    std::size_t used_ = 0;
};

[[noreturn]] void Throw(const char* message) {
    LibraryError error;
    error.Append(message);
    throw error;
}

}  // namespace

void std::__throw_bad_alloc() { throw std::bad_alloc(); }

void std::__throw_bad_array_new_length() { throw std::bad_array_new_length(); }

void std::__throw_length_error(const char* message) { Throw(message); }

void std::__throw_logic_error(const char* message) { Throw(message); }

// The library's messages here use %s, %zu and %% only; at any other
// conversion the message ends, since its argument's type is not known.
void std::__throw_out_of_range_fmt(const char* format, ...) {
    LibraryError error;
    va_list arguments;
    va_start(arguments, format);
    for (const char* p = format; *p; ++p) {
        if (p[0] != '%') {
            const char one[2] = {*p, '\0'};
            error.Append(one);
        } else if (p[1] == '%') {
            error.Append("%");
            ++p;
        } else if (p[1] == 's') {
            error.Append(va_arg(arguments, const char*));
            ++p;
        } else if (p[1] == 'z' && p[2] == 'u') {
            error.Append(va_arg(arguments, std::size_t));
            p += 2;
        } else {
            break;
        }
    }
    va_end(arguments);
    throw error;
}
