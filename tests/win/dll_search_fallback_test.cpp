// Narrowing the DLL search on each kind of Windows: the newer way where the
// system has it and takes it, the older one (an empty DLL folder, which
// leaves out the current folder) where it has not or refuses, and nothing
// claimed where neither is there. The system's functions are stood in for by
// recorders, as Windows XP, 7 without its update and 8 would offer them.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win32/system_library.h"

namespace {

// What the stand-ins were called with, in order, and what they answer.
std::vector<std::string> g_calls;
BOOL g_defaultAnswer = TRUE;
BOOL g_directoryAnswer = TRUE;

BOOL WINAPI RecordSetDefaultDllDirectories(DWORD flags) {
    g_calls.push_back("SetDefaultDllDirectories " + std::to_string(flags));
    return g_defaultAnswer;
}

BOOL WINAPI RecordSetDllDirectoryW(LPCWSTR folder) {
    // A null folder would put the standard search back, current folder included.
    g_calls.push_back(folder == nullptr ? std::string("SetDllDirectoryW null")
                                        : "SetDllDirectoryW \"" + std::string(folder, folder + ::lstrlenW(folder)) + "\"");
    return g_directoryAnswer;
}

const std::string kSystemFolderOnly = "SetDefaultDllDirectories " + std::to_string(LOAD_LIBRARY_SEARCH_SYSTEM32);
const std::string kEmptyFolder = "SetDllDirectoryW \"\"";

TEST(DllSearch, TheNewerWayWhereTheSystemTakesItTheEmptyFolderElseAndFalseWhereNeitherWorks) {
    const struct {
        const char* system;
        bool hasDefault;
        BOOL defaultAnswer;
        bool hasDirectory;
        BOOL directoryAnswer;
        std::vector<std::string> calls;
        bool narrowed;
    } cases[] = {
        {"Windows 8 and later", true, TRUE, true, TRUE, {kSystemFolderOnly}, true},
        {"the newer way refused", true, FALSE, true, TRUE, {kSystemFolderOnly, kEmptyFolder}, true},
        {"XP SP1 to 7 without the update", false, FALSE, true, TRUE, {kEmptyFolder}, true},
        {"the older way refused", false, FALSE, true, FALSE, {kEmptyFolder}, false},
        {"both refused", true, FALSE, true, FALSE, {kSystemFolderOnly, kEmptyFolder}, false},
        {"the newer way alone, refused", true, FALSE, false, FALSE, {kSystemFolderOnly}, false},
        {"neither (XP before SP1)", false, FALSE, false, FALSE, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        g_calls.clear();
        g_defaultAnswer = c.defaultAnswer;
        g_directoryAnswer = c.directoryAnswer;
        const zym::DllSearchFunctions functions{c.hasDefault ? &RecordSetDefaultDllDirectories : nullptr,
                                                c.hasDirectory ? &RecordSetDllDirectoryW : nullptr};
        EXPECT_EQ(zym::NarrowDllSearch(functions), c.narrowed);
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST(DllSearch, WineOffersBothWaysAsWindows8AndLaterDo) {
    // Both names found: a misspelt one would leave the program on the older way.
    const zym::DllSearchFunctions& found = zym::SystemDllSearchFunctions();
    EXPECT_NE(found.setDefaultDirectories, nullptr);
    EXPECT_NE(found.setDirectory, nullptr);
}

}  // namespace
