// The standard library's errors as the program throws them
// (src/app/library_errors.cpp, linked into this test as into the program):
// what a string or container raises past its limits reaches a catch of
// std::exception with the library's message, the numbers filled in, and the
// allocator's errors keep their own types.
//
// A plain program rather than a GoogleTest one: the test framework's streams
// bring the library's own definitions of these functions, which cannot be
// linked beside the program's.

#include <bits/functexcept.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The message of the std::exception the action throws, or a note that none came.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// True when the action throws an E.
template <typename E>
bool Throws(const std::function<void()>& action) {
    try {
        action();
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

int main() {
    const std::string abc = "abc";
    const char* volatile null = nullptr;
    std::allocator<std::int32_t> allocator;
    const struct {
        const char* what;
        std::function<void()> action;
        std::string message;
    } messages[] = {
        {"substr past the end", [&] { (void)abc.substr(5); },
         "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
        {"at past the end", [&] { (void)abc.at(7); },
         "basic_string::at: __n (which is 7) >= this->size() (which is 3)"},
        {"a string from a null pointer", [&] { const std::string s(null); },
         "basic_string: construction from null is not valid"},
        {"a vector past its largest size",
         [] {
             std::vector<int> v;
             v.reserve(v.max_size() + 1);
         },
         "vector::reserve"},
        // A conversion the formatter does not know ends the message: the
        // arguments after it are not read as the wrong types.
        {"a message with an unknown conversion",
         [] { std::__throw_out_of_range_fmt("at %zu of %d: %s", std::size_t{7}, 3, "three"); }, "at 7 of "},
    };
    const struct {
        const char* what;
        bool thrown;
    } types[] = {
        {"more elements than bytes can count: std::bad_array_new_length",
         Throws<std::bad_array_new_length>(
             [&] { (void)allocator.allocate(SIZE_MAX / sizeof(std::int32_t) + 1); })},
        {"more elements than the allocator's largest size: std::bad_alloc",
         Throws<std::bad_alloc>([&] { (void)allocator.allocate(PTRDIFF_MAX / sizeof(std::int32_t) + 1); })},
    };
    int passed = 0, failed = 0;
    for (const auto& c : messages) {
        const std::string got = MessageOf(c.action);
        if (got == c.message) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED: %s: \"%s\", expected \"%s\"\n", c.what, got.c_str(), c.message.c_str());
        }
    }
    for (const auto& c : types) {
        if (c.thrown) {
            ++passed;
        } else {
            ++failed;
            std::printf("FAILED: %s\n", c.what);
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
