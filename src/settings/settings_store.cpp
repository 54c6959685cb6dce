/*
 * Keeps the hot key's text and the start with Windows choice in the registry, opening the key
 * afresh for each operation.
 */
#include "settings/settings_store.h"

#include "core/text_rules.h"
#include "win32/file_copy.h"

namespace zym {

using namespace layout;

std::string ReadStoredHotKey() {
    Registry registry;
    registry.OpenKey(kProgramKey, false);
    std::string text = registry.ReadString(kHotKeyValue);
    registry.CloseKey();
    return text;
}

void WriteStoredHotKey(const std::string& text) {
    Registry registry;
    registry.OpenKey(kProgramKey, true);
    registry.WriteString(kHotKeyValue, text);
    registry.CloseKey();
}

namespace {
// The Windows folder, where the copy that starts with Windows lives.
constexpr const char* kWindowsFolder = "c:\\windows";
}  // namespace

void ApplyStartWithWindows(bool chosen, const std::string& programFile) {
    // The bare name serves for both the Run value and the copy: "d:\tools\a.exe" gives "a.exe",
    // looked for as "c:\windows\a.exe".
    const std::string name(FileNameOf(programFile));
    Registry registry;
    registry.OpenKey(kRunKey, true);
    if (chosen) {
        registry.WriteString(kRunValue, RunValueText(name));
        // A file already there under that name is left as it is, whatever its contents.
        if (!FileExists(std::string(kWindowsFolder) + "\\" + name)) CopyIntoFolder(programFile, kWindowsFolder);
    } else if (registry.ValueExists(kRunValue)) {
        registry.DeleteValue(kRunValue);
    }
    registry.CloseKey();
}

}  // namespace zym
