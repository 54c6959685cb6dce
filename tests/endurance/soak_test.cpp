// Long use of the real program: many hot-key presses and emoticon clicks
// with real input. Every character must arrive in order, and the program
// must not pile up handles or window-system objects.
//   ZYM_SOAK_SCALE   multiplies the presses and clicks (default 1)

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/emoticon_catalogue.h"
#include "footprint.h"
#include "program.h"
#include "win_input.h"

namespace {

using namespace zym::test;

constexpr int kPresses = 50;
constexpr int kClicksPerPress = 20;

int SoakScale() {
    const char* text = std::getenv("ZYM_SOAK_SCALE");
    const int scale = text ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
}

Footprint FootprintOf(ChildProcess& program) { return zym::test::FootprintOf(program.Process(), program.Id()); }

void Print(const char* when, const Footprint& f) {
    std::printf("%-7s handles %lu, windows %lu, GDI objects %lu, USER objects %lu, private bytes %zu KB\n", when,
                f.handles, f.windows, f.gdiObjects, f.userObjects, static_cast<std::size_t>(f.privateBytes / 1024));
}

// A left click in one SendInput call: each button event carries its own
// absolute place. The program's answer is what paces the caller.
void QuickClickAt(POINT screen) {
    INPUT input[2]{};
    for (int i = 0; i < 2; ++i) {
        input[i].type = INPUT_MOUSE;
        input[i].mi.dx = MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        input[i].mi.dy = MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        input[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (i ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN);
    }
    ::SendInput(2, input, sizeof(INPUT));
}

TEST(Soak, ManyHotKeysAndClicksDeliverEveryCharacterInOrderAndPileNothingUp) {
    const int presses = kPresses * SoakScale();
    StoreLaterStartSettings();
    ChatStandIn chat;
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());
    HWND palette = program.Palette();
    HWND box = program.Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    HWND iesire = program.Control(palette, "Button", "Iesire");

    const auto catalogue = zym::EmoticonCatalogue();
    std::vector<std::string> expected;
    std::size_t next = 0;
    bool ticked = false;
    int lostPresses = 0;
    // One round: the hot key, a few clicks on buttons in turn (never twice in
    // one place, which would make a double-click), then "Iesire". Every
    // other round flips the check box.
    // Empty when the round went through, otherwise its step that failed.
    const auto round = [&](int index, int clicks) -> std::string {
        if (!program.SummonPalette()) {
            // Under Wine on a loaded machine an injected hot-key press is
            // now and then lost after many clicks (measured: about one round
            // in a hundred; the next press always works). Counted, and
            // allowed only rarely.
            ++lostPresses;
            if (!program.SummonPalette()) return "the hot key showed no palette, twice";
        }
        if (index % 2 == 1) {
            ClickOn(box);
            ticked = !ticked;
            if (!WaitFor([&] { return Checked(box) == ticked; })) return "the check box did not change";
        }
        for (int c = 0; c < clicks; ++c) {
            const auto& entry = catalogue[next++ % catalogue.size()];
            QuickClickAt(PaletteButtonCentre(palette, std::string(entry.Name).c_str()));
            for (auto& e : ChatStandIn::CharEvents(entry.Code)) expected.push_back(e);
            if (ticked) expected.push_back("press");
        }
        if (!chat.WaitForEvents(expected.size()))
            return "the chat window got " + std::to_string(chat.Events().size()) + " events of " +
                   std::to_string(expected.size());
        ClickOn(iesire);
        if (!WaitFor([&] { return !IsVisible(palette); })) return "\"Iesire\" did not hide the palette";
        return {};
    };

    // Warm-up: every button once, ticked and not, so that whatever the
    // program makes on first use exists before the first count.
    ASSERT_EQ(round(0, static_cast<int>(catalogue.size())), "");
    ASSERT_EQ(round(1, static_cast<int>(catalogue.size())), "");
    const Footprint before = FootprintOf(program.Process());

    const ULONGLONG start = ::GetTickCount64();
    for (int i = 0; i < presses; ++i) ASSERT_EQ(round(i, kClicksPerPress), "") << "round " << i;
    const ULONGLONG spent = ::GetTickCount64() - start;
    const Footprint after = FootprintOf(program.Process());
    std::printf("soak: %d hot-key presses (%d pressed again), %d clicks in %llu ms\n", presses, lostPresses,
                presses * kClicksPerPress, spent);
    Print("before", before);
    Print("after", after);

    EXPECT_EQ(chat.Events(), expected);
    EXPECT_LE(lostPresses, presses / 20);
    // Measured in four runs of 100 rounds: not one handle or window more, and
    // the private bytes within 4 KB; in a later run of 50 rounds, 36 KB more.
    // The tolerances leave room for Wine's own bookkeeping and still catch
    // three handles lost in all, and 128 KB: a loss of 2.6 KB a round at the
    // 50 rounds of a plain run.
    EXPECT_LE(after.handles, before.handles + 2);
    EXPECT_LE(after.windows, before.windows);
    EXPECT_LE(after.privateBytes, before.privateBytes + 128 * 1024);
    // GDI and USER objects: Wine never reports them for another process
    // (GetGuiResources gives 0), so under Wine they are not checked here;
    // the windows, the bulk of the USER objects, are counted above. On
    // Windows they are.
    if (before.gdiObjects > 0) {
        EXPECT_LE(after.gdiObjects, before.gdiObjects + 2);
        EXPECT_LE(after.userObjects, before.userObjects + 2);
    } else {
        std::printf("soak: GDI and USER objects not counted (the system does not report them)\n");
    }
    EXPECT_TRUE(program.Process().Running());
    EXPECT_TRUE(program.Exit());
    ForgetSettings();
}

}  // namespace
