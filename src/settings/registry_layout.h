#pragma once
// Where the program keeps its settings: below HKEY_LOCAL_MACHINE, paths
// without a leading backslash. Pure names, no Windows header.

namespace zym::layout {

// The program's own key, holding nothing but the hot key's text form.
inline constexpr const char* kProgramKey = "Software\\ZimbrelYM8";
inline constexpr const char* kHotKeyValue = "HotKey";
inline constexpr const char* kDefaultHotKeyText = "Ctrl+E";

// Start with Windows: the value is there exactly while it is chosen.
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValue = "ZimbrelYM8";

// The first-start test looks for the program's key below this one.
inline constexpr const char* kSoftwareKey = "Software";
inline constexpr const char* kProgramSubkey = "ZimbrelYM8";

}  // namespace zym::layout
