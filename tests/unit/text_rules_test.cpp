/*
 * Checks the program's text and key rules against tables of inputs and expected results, calling
 * each as a plain function with no window made here. One loop per test runs the whole table, and
 * since the checks are EXPECT ones, a failing row is reported by its input and the later rows
 * still run. The rows share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "core/text_rules.h"

namespace {

// The last character is compared with the full stop, 46: the quote (39) and the hyphen (45) sort
// below it, the slash (47) above. Byte E9 must count as 233; read as a signed char it would be -23
// and get no stop. An empty message has no last character and stays empty.
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Failed to create key Software\\ZimbrelYM8", "Failed to create key Software\\ZimbrelYM8."},
        {"Invalid data type for 'HotKey'", "Invalid data type for 'HotKey'"},  // ' sorts before .
        {"Cannot open file C:\\a.exe", "Cannot open file C:\\a.exe."},
        {"Already ends.", "Already ends."},
        {"Ends with a slash/", "Ends with a slash/."},   // / sorts after .
        {"Ends with a hyphen-", "Ends with a hyphen-"},  // - sorts before .
        {"Ends high\xE9", "Ends high\xE9."},             // bytes above 127 sort after
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(zym::ErrorBoxText(c.message), c.shown) << c.message;
}

// Only the last dot starts the extension, so zimbrel.v2.exe keeps its ".v2"; a name with neither
// folder nor dot is used whole.
TEST(ApplicationTitle, IsTheFileNameWithoutFolderAndExtensionLowerCasedAfterTheFirstLetter) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Program Files\\Zimbrel\\ZimbrelYM8.exe", "Zimbrelym8"},
        {"Z:\\work\\build\\bin\\WIN_TESTS.EXE", "Win_tests"},
        {"c:\\windows\\zimbrel.v2.exe", "zimbrel.v2"},  // the first letter stays as it is
        {"ZIMBREL", "Zimbrel"},
        {"\\\\server\\share\\Z.exe", "Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(zym::ApplicationTitle(c.path), c.title) << c.path;
}

// The quotes keep a name with a space, as in the second row, one program path when Windows reads
// the value as a command line.
TEST(RunValueText, QuotesTheProgramFileNameInTheWindowsFolderAsStarted) {
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"ZimbrelYM8.exe", "\"C:\\WINDOWS\\ZimbrelYM8.exe\""},
        {"zimbrel copy.EXE", "\"C:\\WINDOWS\\zimbrel copy.EXE\""},  // name and case as they stand
        {"Zimbrel", "\"C:\\WINDOWS\\Zimbrel\""},
    };
    for (const auto& c : cases) EXPECT_EQ(zym::RunValueText(c.name), c.value) << c.name;
}

TEST(HotKeyTakenText, NamesTheHotKeyInsideTheWarningAsItStands) {
    const struct {
        const char* hotKey;
        const char* shown;
    } cases[] = {
        {"Ctrl+Shift+K", "Combinatia de taste Ctrl+Shift+K este folosita de alt program. Alegeti alta."},
        {"Ctrl+Alt+Num +", "Combinatia de taste Ctrl+Alt+Num + este folosita de alt program. Alegeti alta."},
        {"Strg+%s", "Combinatia de taste Strg+%s este folosita de alt program. Alegeti alta."},  // no formatting
    };
    for (const auto& c : cases) EXPECT_EQ(zym::HotKeyTakenText(c.hotKey), c.shown) << c.hotKey;
}

TEST(SwallowAltF4, TakesAltF4AwayWhateverElseIsHeldAndPassesEveryOtherKey) {
    using namespace zym;
    const struct {
        std::uint16_t key;
        TShiftState shift;
        std::uint16_t after;
    } cases[] = {
        {115, ssAlt, 0},    {115, ssAlt | ssCtrl, 0}, {115, ssAlt | ssShift, 0}, {115, 0, 115},
        {115, ssCtrl, 115}, {114, ssAlt, 114},        {116, ssAlt, 116},         {13, ssAlt, 13},
    };
    for (const auto& c : cases) {
        // A copy, as SwallowAltF4 changes the key in place and the table is const; 0 means the key
        // was taken.
        std::uint16_t key = c.key;
        SwallowAltF4(key, c.shift);
        EXPECT_EQ(key, c.after) << c.key << " shift " << c.shift;
    }
}

}  // namespace
