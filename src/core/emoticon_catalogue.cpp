/*
 * Holds the emoticon table as compile-time data and hands out views of it. Callers either walk the
 * rows in grid order through the span or look one up by its button name; both ways lead to the
 * same static rows, which stay valid for the whole run and must not be freed.
 */
#include "core/emoticon_catalogue.h"

#include <array>

#include "resource_ids.h"

namespace zym {
namespace {

constexpr int G(int button) { return kGlyphResourceBase + button; }

// Button numbers do not follow the grid: the third row holds 13, 15, 17 to 23 and the fourth 14,
// 16 to 24, so an index is no button number (index 13 is SpeedButton15). Keep the array size equal
// to the number of rows: with fewer rows the rest would silently become entries with empty names.
constexpr std::array<EmoticonEntry, 34> kCatalogue{{
    {"SpeedButton1", 8, 8, "Pig :@)", ":@)", G(1)},
    {"SpeedButton2", 42, 8, "Flag **==", "**==", G(2)},
    {"SpeedButton3", 76, 8, "Alien >-)", ">-)", G(3)},
    {"SpeedButton4", 110, 8, "Peace sign :)>-", ":)>-", G(4)},
    {"SpeedButton5", 144, 8, "Billy o=>", "o=>", G(5)},
    {"SpeedButton6", 176, 8, "Star (*)", "(*)", G(6)},

    {"SpeedButton7", 8, 28, "Cow 3:-O", "3:-O", G(7)},
    {"SpeedButton8", 42, 28, "Pumpkin (~~)", "(~~)", G(8)},
    {"SpeedButton9", 76, 28, "Frustrated :-L", ":-L", G(9)},
    {"SpeedButton10", 110, 28, "Shame on you [-X", "[-X", G(10)},
    {"SpeedButton11", 144, 28, "April o-+", "o-+", G(11)},
    {"SpeedButton12", 176, 28, "I don't know :-??", ":-??", G(12)},

    {"SpeedButton13", 8, 48, "Monkey :(|)", ":(|)", G(13)},
    {"SpeedButton15", 42, 48, "Coffee ~O)", "~O)", G(15)},
    {"SpeedButton17", 76, 48, "Praying [-O<", "[-O<", G(17)},
    {"SpeedButton19", 110, 48, "Dancing \\:D/", "\\:D/", G(19)},
    {"SpeedButton21", 144, 48, "Yin yang (%)", "(%)", G(21)},
    {"SpeedButton23", 176, 48, "Not listening %-(", "%-(", G(23)},

    {"SpeedButton14", 8, 68, "Chicken ~:>", "~:>", G(14)},
    {"SpeedButton16", 42, 68, "Idea *-:)", "*-:)", G(16)},
    {"SpeedButton18", 76, 68, "Money eyes $-)", "$-)", G(18)},
    {"SpeedButton20", 110, 68, "Bring it on >:/", ">:/", G(20)},
    {"SpeedButton22", 144, 68, "Chatterbox :-@", ":-@", G(22)},
    {"SpeedButton24", 176, 68, "Puppy dog eyes :o3", ":o3", G(24)},

    {"SpeedButton26", 8, 88, "Rose @};-", "@};-", G(26)},
    {"SpeedButton27", 42, 88, "Skull 8-X", "8-X", G(27)},
    {"SpeedButton29", 76, 88, "Whistling :-\"", ":-\"", G(29)},
    {"SpeedButton31", 110, 88, "Hee hee ;))", ";))", G(31)},
    {"SpeedButton33", 144, 88, "Not worthy ^:)^", "^:)^", G(33)},

    {"SpeedButton25", 8, 108, "Good luck %%-", "%%-", G(25)},
    {"SpeedButton28", 42, 108, "Bug =:)", "=:)", G(28)},
    {"SpeedButton30", 76, 108, "Feeling beat up b-(", "b-(", G(30)},
    {"SpeedButton32", 110, 108, "Hiro o->", "o->", G(32)},
    {"SpeedButton34", 144, 108, "Oh go on :-j", ":-j", G(34)},
}};

}  // namespace

std::span<const EmoticonEntry> EmoticonCatalogue() { return kCatalogue; }

// The name must match in case as well; a linear scan is enough for so few rows.
const EmoticonEntry* FindEmoticon(std::string_view buttonName) {
    for (const EmoticonEntry& e : kCatalogue)
        if (e.Name == buttonName) return &e;
    return nullptr;
}

}  // namespace zym
