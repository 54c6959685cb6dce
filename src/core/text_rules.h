#pragma once
// Small text rules of the program's user-visible strings.

#include <string>
#include <string_view>

namespace zym {

// Text of the error box: the message, with a "." appended when its last
// character sorts after ".".
std::string ErrorBoxText(std::string_view message);

// The warning shown when the system refuses a hot key because another
// program holds it; hotKeyText is the hot key in its text form ("Ctrl+E").
std::string HotKeyTakenText(std::string_view hotKeyText);

// The application title: the program file's name without folder and
// extension, every letter after the first in lower case.
std::string ApplicationTitle(std::string_view exePath);

// The last component of a path (after the last '\\', '/' or ':').
std::string_view FileNameOf(std::string_view path);

// The Run value that starts the program with Windows: the program file name
// in the Windows folder, in double quotes, with no arguments.
std::string RunValueText(std::string_view programFileName);

}  // namespace zym
