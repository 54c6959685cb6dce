#pragma once
// Registry steps on the stored settings that need more than one call.

#include <string>

#include "settings/registry_layout.h"
#include "win32/registry.h"

namespace zym {

// A run is the first start when "Software" has no subkey "ZimbrelYM8"; the
// key's existence alone decides, whatever it holds. Without the right to open
// "Software" for full access the subkey is looked for directly below the
// root, where it is not, so every start is then a first start.
inline bool IsFirstStart() {
    Registry registry;
    registry.OpenKey(layout::kSoftwareKey, true);
    return !registry.KeyExists(layout::kProgramSubkey);
}

// The stored hot key's text; empty when the key or the value is missing.
// Throws RegistryError for a value of another type.
std::string ReadStoredHotKey();
// Stores the hot key's text, making the program's key when it is missing.
// Throws RegistryError when the value cannot be written, the key not opened
// or made included.
void WriteStoredHotKey(const std::string& text);

// Start with Windows: the Run value names the program's copy in the Windows
// folder, made once from programFile; unticked, the value goes and the copy
// stays. Throws RegistryError or FileError.
void ApplyStartWithWindows(bool chosen, const std::string& programFile);

}  // namespace zym
