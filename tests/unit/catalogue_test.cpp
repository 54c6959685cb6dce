/*
 * Compares the emoticon catalogue with a second copy of its data kept here, and tries the lookup
 * by button name. The first test walks the table and the catalogue side by side by index, so the
 * order of the entries counts as much as their content. On the way it gathers names and row counts
 * for checks that do not lean on the table. The second test asks for one name that exists and one
 * that does not.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/emoticon_catalogue.h"
#include "resource_ids.h"

namespace {

using zym::EmoticonCatalogue;

// Appends each code as one char: {58, 64, 41} gives ":@)". The table's codes are all below 127, so
// the cast loses nothing.
std::string Chars(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}

// The hint is not stored, since the test derives it from english and code: "Pig" with ":@)" must
// give "Pig :@)".
struct Row {
    const char* name;
    int left, top;
    const char* english;
    std::string code;
};

// The catalogue in grid order, codes written as their decimal character codes.
const std::vector<Row>& Expected() {
    // Built on the first call and shared afterwards. Grid order is not number order: SpeedButton15
    // follows SpeedButton13, and SpeedButton14 opens the next row.
    static const std::vector<Row> rows = {
        {"SpeedButton1", 8, 8, "Pig", Chars({58, 64, 41})},
        {"SpeedButton2", 42, 8, "Flag", Chars({42, 42, 61, 61})},
        {"SpeedButton3", 76, 8, "Alien", Chars({62, 45, 41})},
        {"SpeedButton4", 110, 8, "Peace sign", Chars({58, 41, 62, 45})},
        {"SpeedButton5", 144, 8, "Billy", Chars({111, 61, 62})},
        {"SpeedButton6", 176, 8, "Star", Chars({40, 42, 41})},
        {"SpeedButton7", 8, 28, "Cow", Chars({51, 58, 45, 79})},
        {"SpeedButton8", 42, 28, "Pumpkin", Chars({40, 126, 126, 41})},
        {"SpeedButton9", 76, 28, "Frustrated", Chars({58, 45, 76})},
        {"SpeedButton10", 110, 28, "Shame on you", Chars({91, 45, 88})},
        {"SpeedButton11", 144, 28, "April", Chars({111, 45, 43})},
        {"SpeedButton12", 176, 28, "I don't know", Chars({58, 45, 63, 63})},
        {"SpeedButton13", 8, 48, "Monkey", Chars({58, 40, 124, 41})},
        {"SpeedButton15", 42, 48, "Coffee", Chars({126, 79, 41})},
        {"SpeedButton17", 76, 48, "Praying", Chars({91, 45, 79, 60})},
        {"SpeedButton19", 110, 48, "Dancing", Chars({92, 58, 68, 47})},
        {"SpeedButton21", 144, 48, "Yin yang", Chars({40, 37, 41})},
        {"SpeedButton23", 176, 48, "Not listening", Chars({37, 45, 40})},
        {"SpeedButton14", 8, 68, "Chicken", Chars({126, 58, 62})},
        {"SpeedButton16", 42, 68, "Idea", Chars({42, 45, 58, 41})},
        {"SpeedButton18", 76, 68, "Money eyes", Chars({36, 45, 41})},
        {"SpeedButton20", 110, 68, "Bring it on", Chars({62, 58, 47})},
        {"SpeedButton22", 144, 68, "Chatterbox", Chars({58, 45, 64})},
        {"SpeedButton24", 176, 68, "Puppy dog eyes", Chars({58, 111, 51})},
        {"SpeedButton26", 8, 88, "Rose", Chars({64, 125, 59, 45})},
        {"SpeedButton27", 42, 88, "Skull", Chars({56, 45, 88})},
        {"SpeedButton29", 76, 88, "Whistling", Chars({58, 45, 34})},
        {"SpeedButton31", 110, 88, "Hee hee", Chars({59, 41, 41})},
        {"SpeedButton33", 144, 88, "Not worthy", Chars({94, 58, 41, 94})},
        {"SpeedButton25", 8, 108, "Good luck", Chars({37, 37, 45})},
        {"SpeedButton28", 42, 108, "Bug", Chars({61, 58, 41})},
        {"SpeedButton30", 76, 108, "Feeling beat up", Chars({98, 45, 40})},
        {"SpeedButton32", 110, 108, "Hiro", Chars({111, 45, 62})},
        {"SpeedButton34", 144, 108, "Oh go on", Chars({58, 45, 106})},
    };
    return rows;
}

// The golden table, and its shape beside it, so that a slip made alike in
// the table and in the catalogue still shows: unique names, codes of three or
// four printable characters, six columns in four rows and five in the last two.
TEST(EmoticonCatalogue, HoldsEveryRowInGridOrderWithItsCodeAndHint) {
    const auto catalogue = EmoticonCatalogue();
    // Fatal on a mismatch, because the loop uses the catalogue's index on the table and would run
    // past the end of a shorter one.
    ASSERT_EQ(catalogue.size(), Expected().size());
    const std::set<int> columns{8, 42, 76, 110, 144, 176};
    std::set<std::string_view> names;
    std::map<int, int> perRow;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const auto& row = Expected()[i];
        const auto& entry = catalogue[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entry.Name, row.name);
        EXPECT_EQ(entry.Left, row.left);
        EXPECT_EQ(entry.Top, row.top);
        EXPECT_EQ(entry.Code, row.code);
        EXPECT_EQ(entry.Hint, std::string(row.english) + " " + row.code);
        // The glyph id follows the number in the name, not the position: SpeedButton15 is the 14th
        // entry, yet its glyph must be kGlyphResourceBase + 15.
        const int number = std::stoi(std::string(entry.Name.substr(std::string_view("SpeedButton").size())));
        EXPECT_EQ(entry.Glyph, kGlyphResourceBase + number);

        EXPECT_TRUE(names.insert(entry.Name).second) << "a second row of this name";
        EXPECT_GE(entry.Code.size(), 3u);
        EXPECT_LE(entry.Code.size(), 4u);
        // The range starts at 33, so a space (32) inside a code fails as well.
        for (char c : entry.Code) EXPECT_TRUE(c >= 33 && c <= 126) << "a code character that is not printable ASCII";
        EXPECT_TRUE(columns.count(entry.Left)) << "not in one of the six columns";
        ++perRow[entry.Top];
    }
    // Comparing the whole map also catches a row at an unexpected height. The counts add up to 4 *
    // 6 + 2 * 5 = 34 entries.
    EXPECT_EQ(perRow, (std::map<int, int>{{8, 6}, {28, 6}, {48, 6}, {68, 6}, {88, 5}, {108, 5}}));
}

TEST(EmoticonCatalogue, FindsARowByButtonName) {
    // Fatal on null, since the next line dereferences the result.
    ASSERT_NE(zym::FindEmoticon("SpeedButton19"), nullptr);
    EXPECT_EQ(zym::FindEmoticon("SpeedButton19")->Code, "\\:D/");
    EXPECT_EQ(zym::FindEmoticon("SpeedButton35"), nullptr);
}

}  // namespace
