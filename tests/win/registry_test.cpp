// The registry accessor and the first-start test on the real registry of the
// Wine prefix. Every test starts without the program's key and leaves it as
// it found it, since the program's own end-to-end tests use the same key.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "settings/registry_layout.h"
#include "settings/settings_store.h"
#include "win32/registry.h"

namespace {

using zym::Registry;
using zym::RegistryError;
namespace layout = zym::layout;

// Runs the action and gives the RegistryError's message, or a note that none came.
std::string ErrorOf(const std::function<void()>& action) {
    // Another kind of exception is not caught here and fails the test by itself. The note at the
    // end matches no message the tests expect, so a missing throw shows up as a plain text
    // mismatch.
    try {
        action();
    } catch (const RegistryError& error) {
        return error.what();
    }
    return "<no RegistryError>";
}

// Writes through the API instead of the accessor, so a test can store types and lengths that
// WriteString would not produce. The size is stored as given and no zero is added. A failed ASSERT
// leaves only this helper; the calling test goes on.
void SetRaw(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS) << name;
}

// Asks the registry directly, so the answer does not depend on the accessor under test. Any
// failure to open counts as absent.
bool KeyPresent(const char* path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

// Takes the program's key away for one test and puts it back afterwards with
// the values it held.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            existed_ = true;
            // No count is asked for beforehand: the loop ends at the first index for which the
            // enumeration does not succeed, which is normally the one past the last value.
            for (DWORD i = 0;; ++i) {
                // A value name has at most 16383 characters, so with its zero it fits. The length
                // must be set anew in each round, because the call replaces it with the length of
                // the name found, without the zero.
                char name[16384];
                DWORD nameLength = sizeof name;
                DWORD type = 0;
                DWORD size = 0;
                // With no data buffer the call gives just the type and the byte count. The data
                // follows in a second call by name, once the vector has that size.
                if (::RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
                Saved value{std::string(name, nameLength), type, std::vector<BYTE>(size)};
                ::RegQueryValueExA(key, value.name.c_str(), nullptr, &type, value.data.data(), &size);
                value.data.resize(size);
                saved_.push_back(std::move(value));
            }
            ::RegCloseKey(key);
        }
        // Comes last, when the values are already in saved_ and the handle is closed.
        RemoveProgramKey();
    }

    void TearDown() override {
        RemoveProgramKey();
        if (!existed_) return;
        HKEY key = nullptr;
        // The key is made again even when saved_ is empty, since an existing key without values
        // must come back too.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const Saved& value : saved_) {
            ::RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                             static_cast<DWORD>(value.data.size()));
        }
        ::RegCloseKey(key);
    }

    // Deletes the whole tree because a test may leave subkeys such as "Below". The deletion's
    // result is ignored, as a key that is already gone is a normal case; the check after it
    // decides.
    static void RemoveProgramKey() {
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, layout::kProgramKey);
        ASSERT_FALSE(KeyPresent(layout::kProgramKey));
    }

    // The program's key, created empty; closed by the caller.
    static HKEY CreateProgramKey() {
        HKEY key = nullptr;
        // Opens the key if it is already there, so loops can call this once per case. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

private:
    struct Saved {
        std::string name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Tells a key that held no values from no key at all; saved_ is empty in both cases.
    bool existed_ = false;
    std::vector<Saved> saved_;
};

// The second case carries the point: a key without a HotKey value already means that the first
// start is over.
TEST_F(RegistryTest, FirstStartIsDecidedByTheKeyAlone) {
    const struct {
        const char* situation;
        bool makeKey;
        const char* hotKey;  // nullptr: no value
        bool firstStart;
        const char* read;
    } cases[] = {
        {"no key", false, nullptr, true, ""},
        {"key without HotKey", true, nullptr, false, ""},
        {"key with HotKey", true, "Ctrl+Shift+F5", false, "Ctrl+Shift+F5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // SetUp clears the key once per test, but here every case needs its own clean start.
        RemoveProgramKey();
        if (c.makeKey) {
            HKEY key = CreateProgramKey();
            // The size counts the terminating zero: "Ctrl+Shift+F5" has 13 characters and is
            // stored as 14 bytes.
            if (c.hotKey) SetRaw(key, layout::kHotKeyValue, REG_SZ, c.hotKey, static_cast<DWORD>(strlen(c.hotKey) + 1));
            ::RegCloseKey(key);
        }
        EXPECT_EQ(zym::IsFirstStart(), c.firstStart);
        // Had the first call created the key, the "no key" case would now answer false.
        EXPECT_EQ(zym::IsFirstStart(), c.firstStart) << "the test itself must change nothing";
        EXPECT_EQ(KeyPresent(layout::kProgramKey), c.makeKey);

        Registry registry;
        // Without creating, the open fails in the "no key" case and leaves no current key. The two
        // reads below must then answer as for a missing value.
        EXPECT_EQ(registry.OpenKey(layout::kProgramKey, false), c.makeKey);
        EXPECT_EQ(registry.ValueExists(layout::kHotKeyValue), c.hotKey != nullptr);
        EXPECT_EQ(registry.ReadString(layout::kHotKeyValue), c.read);
    }
}

TEST_F(RegistryTest, FirstStartFollowedByTheDefaultWriteIsOver) {
    ASSERT_TRUE(zym::IsFirstStart());
    {
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, true));
        registry.WriteString(layout::kHotKeyValue, layout::kDefaultHotKeyText);
    }
    EXPECT_FALSE(zym::IsFirstStart());
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, false));
    // Compared with the literal, not the constant, so that a changed default text is noticed here.
    EXPECT_EQ(registry.ReadString(layout::kHotKeyValue), "Ctrl+E");
}

TEST_F(RegistryTest, ReadStringTakesStringTypesUpToTheFirstZero) {
    const struct {
        const char* situation;
        DWORD type;
        // Built with explicit lengths, since a plain literal would stop at the first zero.
        // "Ctrl\0+E\0" is 8 bytes, of which ReadString must give the first 4.
        std::string bytes;  // nothing stored when "-"
        const char* read;
    } cases[] = {
        {"plain", REG_SZ, std::string("Ctrl+E\0", 7), "Ctrl+E"},
        {"expandable, not expanded", REG_EXPAND_SZ, std::string("%WINDIR%\\x\0", 11), "%WINDIR%\\x"},
        {"embedded zero", REG_SZ, std::string("Ctrl\0+E\0", 8), "Ctrl"},
        {"no terminating zero", REG_SZ, std::string("Alt+Q", 5), "Alt+Q"},
        {"only the zero", REG_SZ, std::string("\0", 1), ""},
        {"no bytes at all", REG_SZ, std::string(), ""},
        {"missing", REG_SZ, "-", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // From the second case on this opens the key left by the case before, so the old value has
        // to be deleted or "missing" would find it.
        HKEY key = CreateProgramKey();
        ::RegDeleteValueA(key, layout::kHotKeyValue);
        if (c.bytes != "-") {
            SetRaw(key, layout::kHotKeyValue, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        }
        ::RegCloseKey(key);

        Registry registry;
        ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, false));
        EXPECT_EQ(registry.ReadString(layout::kHotKeyValue), c.read);
    }
}

TEST_F(RegistryTest, ReadStringRefusesOtherTypes) {
    const DWORD number = 16453;
    // With the literal's own zero this makes 9 bytes. The REG_BINARY case holds the same 7 bytes
    // as a proper "Ctrl+E" string, so it can be refused for its type alone.
    const char multi[] = "Ctrl+E\0\0";
    const struct {
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {{REG_DWORD, &number, sizeof number}, {REG_BINARY, "Ctrl+E", 7}, {REG_MULTI_SZ, multi, sizeof multi}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        HKEY key = CreateProgramKey();
        SetRaw(key, layout::kHotKeyValue, c.type, c.data, c.size);
        ::RegCloseKey(key);

        Registry registry;
        ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, false));
        EXPECT_EQ(ErrorOf([&] { registry.ReadString(layout::kHotKeyValue); }), "Invalid data type for 'HotKey'");
    }
}

TEST_F(RegistryTest, WriteStringStoresTheTextWithOneTerminatingZero) {
    for (const std::string text : {"Ctrl+E", "", "Control+Alt+Prior"}) {
        SCOPED_TRACE(text);
        {
            Registry registry;
            ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, true));
            registry.WriteString(layout::kHotKeyValue, text);
        }
        HKEY key = nullptr;
        ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        DWORD type = 0;
        char data[64] = {};
        // In and out: the buffer's 64 bytes go in, the stored byte count comes back, 7 for
        // "Ctrl+E" and 1 for the empty text.
        DWORD size = sizeof data;
        EXPECT_EQ(::RegQueryValueExA(key, layout::kHotKeyValue, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(size, text.size() + 1);
        EXPECT_EQ(std::string(data, size), text + '\0');

        // Read back through an existing key opened without creating it.
        Registry registry;
        ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, false));
        EXPECT_EQ(registry.ReadString(layout::kHotKeyValue), text);
    }
}

TEST_F(RegistryTest, ValuesComeAndGoAndDeletingAMissingOneIsSilent) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, true));
    EXPECT_FALSE(registry.ValueExists(layout::kHotKeyValue));
    EXPECT_NO_THROW(registry.DeleteValue(layout::kHotKeyValue));

    registry.WriteString(layout::kHotKeyValue, "Ctrl+E");
    EXPECT_TRUE(registry.ValueExists(layout::kHotKeyValue));
    registry.DeleteValue(layout::kHotKeyValue);
    EXPECT_FALSE(registry.ValueExists(layout::kHotKeyValue));
    EXPECT_EQ(registry.ReadString(layout::kHotKeyValue), "");

    // With no current key, the calls below must behave as they do for a missing value.
    registry.CloseKey();
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(registry.ValueExists(layout::kHotKeyValue));
    EXPECT_NO_THROW(registry.DeleteValue(layout::kHotKeyValue));
}

// A failed open leaves no current key, even when one was current before:
// reads find nothing and writes fail.
TEST_F(RegistryTest, AFailedOpenLeavesNoCurrentKey) {
    Registry registry;
    // Makes a key current first, so that the failed open has one to lose. If it stayed current,
    // the write below would land in it instead of throwing.
    ASSERT_TRUE(registry.OpenKey(layout::kSoftwareKey, false));
    EXPECT_FALSE(registry.OpenKey(layout::kProgramKey, false));
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(KeyPresent(layout::kProgramKey)) << "an open without creating made the key";
    EXPECT_FALSE(registry.ValueExists(layout::kHotKeyValue));
    EXPECT_EQ(registry.ReadString(layout::kHotKeyValue), "");
    EXPECT_EQ(ErrorOf([&] { registry.WriteString(layout::kHotKeyValue, "Ctrl+E"); }),
              "Failed to set data for 'HotKey'");
    EXPECT_FALSE(KeyPresent(layout::kProgramKey));
}

// Someone removes the key while it is open here: the write fails.
TEST_F(RegistryTest, AWriteToAKeyRemovedMeanwhileFails) {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, true));
    // The accessor's handle stays open, but the key behind it is marked as deleted and refuses new
    // values.
    ASSERT_EQ(::RegDeleteTreeA(HKEY_LOCAL_MACHINE, layout::kProgramKey), ERROR_SUCCESS);
    EXPECT_EQ(ErrorOf([&] { registry.WriteString(layout::kRunValue, "x"); }), "Failed to set data for 'ZimbrelYM8'");
}

TEST_F(RegistryTest, SubkeysAreFoundAndMadeBelowTheCurrentKeyOrElseTheRoot) {
    Registry registry;
    registry.CreateKey(layout::kProgramKey);  // no current key: below the root
    EXPECT_TRUE(KeyPresent(layout::kProgramKey));
    EXPECT_TRUE(registry.KeyExists(layout::kProgramKey));
    EXPECT_FALSE(registry.KeyExists(layout::kProgramSubkey));

    ASSERT_TRUE(registry.OpenKey(layout::kSoftwareKey, false));
    // KeyExists now counts from the current key, so the short name is found and the full path no
    // longer is.
    EXPECT_TRUE(registry.KeyExists(layout::kProgramSubkey));
    EXPECT_FALSE(registry.KeyExists(layout::kProgramKey));

    // OpenKey takes its path from the root even while another key is current, unlike KeyExists and
    // CreateKey.
    ASSERT_TRUE(registry.OpenKey(layout::kProgramKey, false));
    registry.CreateKey("Below");
    EXPECT_TRUE(KeyPresent("Software\\ZimbrelYM8\\Below"));
    EXPECT_TRUE(registry.KeyExists("Below"));
    EXPECT_NO_THROW(registry.CreateKey("Below")) << "creating an existing key is no failure";

    // A new root closes the current key: paths count from the new root.
    HKEY software = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, layout::kSoftwareKey, 0, KEY_READ, &software), ERROR_SUCCESS);
    // The test opened this handle and closes it itself, after the last lookup through it.
    registry.SetRootKey(software);
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_TRUE(registry.KeyExists("ZimbrelYM8\\Below"));
    ::RegCloseKey(software);
}

// Real refusals of the registry, each named in the message as it was passed.
TEST_F(RegistryTest, ACreationThatIsRefusedThrowsWithTheKeyName) {
    HKEY program = CreateProgramKey();
    HKEY volatileKey = nullptr;  // gone with the program's key after the test
    // Windows refuses a lasting key below a volatile one. The second case therefore also shows
    // that CreateKey asks for a lasting key.
    ASSERT_EQ(::RegCreateKeyExA(program, "Volatile", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                &volatileKey, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(program);

    const struct {
        const char* situation;
        HKEY root;
        const char* path;
    } cases[] = {
        {"root that holds no keys", HKEY_PERFORMANCE_DATA, "ZimbrelYM8"},
        {"lasting key below a volatile one", volatileKey, "Lasting"},
        {"name with a leading backslash", HKEY_LOCAL_MACHINE, "\\Software\\ZimbrelYM8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        Registry registry;
        registry.SetRootKey(c.root);
        EXPECT_EQ(ErrorOf([&] { registry.CreateKey(c.path); }), std::string("Failed to create key ") + c.path);
        EXPECT_FALSE(registry.KeyExists(c.path));
        // Same refusal, other answer: OpenKey returns false where CreateKey throws, even when told
        // to create.
        EXPECT_FALSE(registry.OpenKey(c.path, true)) << "the open reports nothing";
        EXPECT_FALSE(registry.HasCurrentKey());
    }
    ::RegCloseKey(volatileKey);
}

}  // namespace
