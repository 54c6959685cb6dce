// Start with Windows where Windows refuses it, and where it is given already:
// a standard user on Vista and later may not write the system's Run key (no
// virtualization covers it), and a program started with Windows runs from
// its copy in the Windows folder.

#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "program.h"
#include "run_key.h"
#include "win_input.h"

namespace {

using namespace zym::test;

// While it lives, the Run key refuses what a standard user is refused: a
// value written, a key made, and so any opening for full access. Everyone
// is denied, this test as well, as a standard user's every program is; its
// earlier access list comes back when the object goes. Wine keeps to a key's
// access list as Windows does.
class RefusedRunKey {
public:
    RefusedRunKey() {
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, READ_CONTROL | WRITE_DAC, &key_) != ERROR_SUCCESS) return;
        PACL earlier = nullptr;
        if (::GetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &earlier, nullptr,
                              &saved_) != ERROR_SUCCESS)
            return;
        EXPLICIT_ACCESSA deny{};
        deny.grfAccessPermissions = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
        deny.grfAccessMode = DENY_ACCESS;
        deny.grfInheritance = NO_INHERITANCE;
        char everyone[] = "EVERYONE";
        ::BuildTrusteeWithNameA(&deny.Trustee, everyone);
        PACL refusing = nullptr;
        if (::SetEntriesInAclA(1, &deny, earlier, &refusing) != ERROR_SUCCESS) return;
        set_ = ::SetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, refusing,
                                 nullptr) == ERROR_SUCCESS;
        ::LocalFree(refusing);
        earlier_ = earlier;
    }
    ~RefusedRunKey() {
        if (set_)
            ::SetSecurityInfo(key_, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, earlier_, nullptr);
        if (saved_) ::LocalFree(saved_);
        if (key_) ::RegCloseKey(key_);
    }
    RefusedRunKey(const RefusedRunKey&) = delete;
    RefusedRunKey& operator=(const RefusedRunKey&) = delete;

    // Set, and the key refuses what the program asks of it.
    bool Refuses() const {
        HKEY key = nullptr;
        const LONG result = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (result == ERROR_SUCCESS) ::RegCloseKey(key);
        return set_ && result == ERROR_ACCESS_DENIED;
    }

private:
    HKEY key_ = nullptr;
    PSECURITY_DESCRIPTOR saved_ = nullptr;  // holds earlier_
    PACL earlier_ = nullptr;
    bool set_ = false;
};

using StartWithWindowsEdges = StartWithWindowsTest;

TEST_F(StartWithWindowsEdges, TickedOkShowsTheWriteErrorKeepsTheWindowUpAndStoresNoHotKeyUntilUnticked) {
    RefusedRunKey refused;
    ASSERT_TRUE(refused.Refuses()) << "the Run key's access list could not be set";
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();
    SetStartBox(program, true);
    HWND hotKey = program.Control(settings, HOTKEY_CLASSA);
    ClickAt(CentreOf(hotKey));
    ASSERT_TRUE(PressChordUntil({VK_CONTROL, VK_SHIFT, 'K'}, [&] {
        return HotKeyControlValue(hotKey) == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    }));
    ClickOn(program.Control(settings, "Button", "OK"));

    ErrorBox seen;
    ASSERT_TRUE(CloseErrorBox(program.Process().Id(), seen));
    EXPECT_EQ(seen.caption, "Zimbrelym8");
    EXPECT_EQ(seen.text, "Failed to set data for 'ZimbrelYM8'");
    // "OK" stopped at the write: no value, no copy, the new hot key neither
    // stored nor registered, the window up with the user's choices in it.
    EXPECT_EQ(RunValue(), "<missing>");
    EXPECT_EQ(::GetFileAttributesA(InWindowsFolder(ProgramName()).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(StoredHotKeyText(), "Ctrl+E");
    EXPECT_FALSE(HotKeyRegistered(kCtrlShiftK));
    EXPECT_TRUE(IsVisible(settings));
    EXPECT_TRUE(Checked(StartBox(program)));
    EXPECT_EQ(HotKeyControlValue(hotKey), MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    EXPECT_TRUE(program.Process().Running());

    // Unticked, "OK" passes the refused key by and does the rest.
    SetStartBox(program, false);
    ClickOn(program.Control(settings, "Button", "OK"));
    EXPECT_TRUE(WaitFor([&] { return !IsVisible(settings); }));
    EXPECT_TRUE(NoErrorBoxShows(program.Process().Id()));
    EXPECT_EQ(StoredHotKeyText(), "Control+Shift+K");
    EXPECT_TRUE(HotKeyRegistered(kCtrlShiftK));
    EXPECT_EQ(RunValue(), "<missing>");
}

TEST_F(StartWithWindowsEdges, AValueAnAdministratorWroteShowsUntickedAndOkLeavesIt) {
    const std::string written = RunValueStarting(ProgramName());
    ASSERT_TRUE(SetRunValue(written));
    RefusedRunKey refused;
    ASSERT_TRUE(refused.Refuses()) << "the Run key's access list could not be set";
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    // The key cannot be opened as the program opens it, so the value is not seen.
    EXPECT_FALSE(Checked(StartBox(program)));
    ASSERT_TRUE(program.ConfirmSettings());
    EXPECT_TRUE(NoErrorBoxShows(program.Process().Id()));
    EXPECT_EQ(RunValue(), written);
    EXPECT_EQ(StoredHotKeyText(), "Control+E");  // "OK" went on past the Run key
}

// The file's bytes and its time of last change.
struct FileState {
    std::optional<std::string> bytes;
    FILETIME written{};
    bool operator==(const FileState& other) const {
        return bytes == other.bytes && ::CompareFileTime(&written, &other.written) == 0;
    }
};

FileState StateOf(const std::string& path) {
    FileState state{ReadWholeFile(path), {}};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) state.written = data.ftLastWriteTime;
    return state;
}

TEST_F(StartWithWindowsEdges, StartedFromTheWindowsFolderTickedOkWritesTheValueOnlyAndLeavesItsOwnFileAlone) {
    const std::string own = InWindowsFolder(ProgramName());
    ASSERT_TRUE(::CopyFileA(ProgramFile().c_str(), own.c_str(), FALSE));
    const FileState before = StateOf(own);
    ASSERT_TRUE(before.bytes.has_value());
    {
        Program program(own);
        ASSERT_TRUE(program.WaitForSettingsWindow());
        SetStartBox(program, true);
        ASSERT_TRUE(program.ConfirmSettings());
        EXPECT_TRUE(NoErrorBoxShows(program.Process().Id()));
        EXPECT_EQ(RunValue(), RunValueStarting(ProgramName()));
        EXPECT_TRUE(StateOf(own) == before) << "the running program's own file was written";
        EXPECT_TRUE(program.Exit());
    }
    EXPECT_TRUE(StateOf(own) == before);
}

}  // namespace
