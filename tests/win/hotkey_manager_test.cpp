// The system-wide hot-key component, with the system's own RegisterHotKey and
// keys injected through SendInput.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "classlib/hotkey_manager.h"
#include "classlib/menu.h"
#include "hot_keys.h"
#include "win_test_support.h"

namespace {

using zym::HotKeyAtomName;
using zym::HotKeyManager;
using zym::HotKeyValue;
using zym::kHotKeyAlt;
using zym::kHotKeyCtrl;
using zym::kHotKeyShift;
using zym::kHotKeyWin;
using zym::test::ClassOf;
using zym::test::HotKeyHolder;
using zym::test::kCtrlE;
using zym::test::PressHotKeyUntil;
using zym::test::TopLevelWindows;

// The modifier flags and the virtual-key code share one value, joined by OR. The value is both
// what AddHotKey takes and what names the atom, so two values that differ in any bit have
// different atoms even when they stand for the same key combination.
constexpr HotKeyValue kCtrlShiftAltK = kHotKeyCtrl | kHotKeyShift | kHotKeyAlt | 'K';
constexpr HotKeyValue kCtrlWinE = kHotKeyWin | kCtrlE;

// One raised event. The defaulted comparison covers both fields, so an event with the right
// combination but another identifier still fails a test.
struct Pressed {
    HotKeyValue hotKey;
    std::uint16_t index;
    bool operator==(const Pressed&) const = default;
};

// GoogleTest finds this through the argument's type and uses it when a comparison fails, so the
// report shows the value and the index rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const Pressed& p) {
    return out << "(" << p.hotKey << ", " << p.index << ")";
}

// A manager that records every event it raises.
struct RecordingManager {
    // The handler keeps a pointer to this object, so a RecordingManager has to stay where it was
    // built. The default member initialisers run before this body, which is why manager can
    // already be used here.
    RecordingManager() {
        manager->OnHotKeyPressed = [this](HotKeyValue hotKey, std::uint16_t index) {
            events.push_back({hotKey, index});
        };
    }
    // Held by pointer so that a test can destroy the component alone with reset() and then look at
    // what it left in the system.
    std::unique_ptr<HotKeyManager> manager = std::make_unique<HotKeyManager>();
    std::vector<Pressed> events;
};

// Gives 0 when no atom has that name. It tells whether the atom exists, not how many references it
// has.
ATOM FindAtom(HotKeyValue value) { return ::GlobalFindAtomA(HotKeyAtomName(value).c_str()); }

// Atoms outlive the process that added them: a run that crashed may have
// left some behind. Each test starts without them.
class HotKeyManagerTest : public ::testing::Test {
protected:
    // A test that expects an atom to be absent needs its value in this list, or a leftover could
    // fail it.
    void SetUp() override {
        for (const HotKeyValue value : {kCtrlE, kCtrlE | 0x100, kCtrlShiftAltK, kCtrlWinE}) {
            // Global atoms are reference counted and each delete drops one reference, so an atom
            // left with a count of 3 takes three passes. The limit of 1000 keeps an atom that will
            // not go from hanging the test; the assertion below then reports it.
            for (int i = 0; i < 1000 && FindAtom(value) != 0; ++i) ::GlobalDeleteAtom(FindAtom(value));
            ASSERT_EQ(FindAtom(value), 0) << "cannot clear the atom of " << value;
        }
    }
};

TEST_F(HotKeyManagerTest, AnInjectedPressRaisesTheEventOnceWithTheValueAndItsIdentifier) {
    const HotKeyValue combinations[] = {kCtrlE, kCtrlShiftAltK, kHotKeyAlt | VK_F9, kCtrlWinE,
                                        kHotKeyWin | kHotKeyShift | VK_F2};
    // The manager is built anew for each combination and destroyed at the end of the pass, so no
    // registration carries over to the next one.
    for (const HotKeyValue value : combinations) {
        SCOPED_TRACE(value);
        RecordingManager m;
        HotKeyHolder probe;
        const HotKeyValue id = m.manager->AddHotKey(value);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(id, FindAtom(value)) << "the identifier is the atom named after the value";

        EXPECT_TRUE(PressHotKeyUntil(value, [&] { return !m.events.empty(); }));
        probe.Flush();
        // The wait above ends at the first event; comparing the whole list after the flush is what
        // catches a second one. The cast to 16 bits loses nothing, since an atom is a 16-bit
        // number.
        EXPECT_EQ(m.events, (std::vector<Pressed>{{value, static_cast<std::uint16_t>(id)}}));
    }
}

TEST_F(HotKeyManagerTest, ARefusedRegistrationOfTheSameCombinationLeavesOneRegistrationAndNoExtraAtom) {
    RecordingManager m;
    HotKeyHolder probe;
    const HotKeyValue id = m.manager->AddHotKey(kCtrlE);
    ASSERT_NE(id, 0u);
    // The same value again, and the same combination with bits that play no part.
    for (const HotKeyValue again : {kCtrlE, kCtrlE | 0x100}) {
        SCOPED_TRACE(again);
        EXPECT_EQ(m.manager->AddHotKey(again), 0u);
    }
    // A refused call that raised the count of this atom would go unnoticed here, because the
    // lookup sees only that the atom exists. The check after reset() exposes it: with a count of
    // 2, one release would leave the atom in place.
    EXPECT_EQ(FindAtom(kCtrlE), id);
    EXPECT_EQ(FindAtom(kCtrlE | 0x100), 0) << "the refused value's atom stays behind";
    // Refused again, and still the component's own.
    EXPECT_TRUE(m.manager->Holds(kCtrlE));

    const Pressed expected{kCtrlE, static_cast<std::uint16_t>(id)};
    // The list must grow by exactly one per press: one entry after the first, two after the
    // second. A combination registered twice would already show two after the first press.
    for (std::size_t presses = 1; presses <= 2; ++presses) {
        EXPECT_TRUE(PressHotKeyUntil(kCtrlE, [&] { return m.events.size() >= presses; }));
        probe.Flush();
        EXPECT_EQ(m.events, std::vector<Pressed>(presses, expected));
    }

    // One reference per registration: the atom goes with the component.
    m.manager.reset();
    EXPECT_EQ(FindAtom(kCtrlE), 0) << "the refused registration left the atom's count raised";
}

TEST_F(HotKeyManagerTest, ACombinationHeldByAnotherRegistrantIsRefusedAndLeavesNoAtom) {
    // This registration comes first, because RegisterHotKey refuses a combination that is already
    // taken; the manager's attempt is therefore the one that fails.
    HotKeyHolder other;
    ASSERT_TRUE(other.Register(7, MOD_CONTROL, 'E'));
    RecordingManager m;
    EXPECT_EQ(m.manager->AddHotKey(kCtrlE), 0u);
    EXPECT_EQ(FindAtom(kCtrlE), 0);
    EXPECT_FALSE(m.manager->Holds(kCtrlE));

    EXPECT_TRUE(PressHotKeyUntil(kCtrlE, [&] { return !other.hotKeys.empty(); }));
    other.Flush();
    ASSERT_EQ(other.hotKeys.size(), 1u);
    // The first member of each recorded pair is the identifier given to Register, here 7, so the
    // press is shown to have gone to the earlier registrant.
    EXPECT_EQ(other.hotKeys[0].first, 7u);
    EXPECT_TRUE(m.events.empty());
}

TEST_F(HotKeyManagerTest, APostedHotKeyMessageRaisesTheEventOnlyForAListedValue) {
    RecordingManager m;
    HotKeyHolder probe;
    const auto idE = static_cast<std::uint16_t>(m.manager->AddHotKey(kCtrlE));
    const auto idWin = static_cast<std::uint16_t>(m.manager->AddHotKey(kCtrlWinE));
    ASSERT_NE(idE, 0);
    ASSERT_NE(idWin, 0);

    // The flags and the key code become the low and high words of the message's lParam, as the
    // system packs WM_HOTKEY. An empty raised means that the message must be ignored.
    struct Case {
        UINT flags;
        UINT keyCode;
        WPARAM id;
        std::optional<Pressed> raised;
    };
    // The combination in lParam decides, not the identifier: Ctrl+F with the identifier of Ctrl+E
    // raises nothing, while Ctrl+E with 0x1234 does raise the event. Modifiers must match exactly,
    // so Win+E is ignored although Ctrl+Win+E is listed.
    const Case cases[] = {
        {MOD_CONTROL, 'E', idE, Pressed{kCtrlE, idE}},
        {MOD_CONTROL, 'F', idE, std::nullopt},
        {MOD_CONTROL | MOD_SHIFT, 'E', idE, std::nullopt},
        {0, 'E', idE, std::nullopt},
        {MOD_ALT, 'E', idE, std::nullopt},
        {MOD_CONTROL | MOD_WIN, 'E', idWin, Pressed{kCtrlWinE, idWin}},
        // The index is the identifier the message carries.
        {MOD_CONTROL, 'E', 0x1234, Pressed{kCtrlE, 0x1234}},
        {MOD_WIN, 'E', idWin, std::nullopt},
    };
    // Filled in posting order, which the queue keeps for messages to one window. The eight cases
    // should leave three events: Ctrl+E, Ctrl+Win+E, then Ctrl+E with 0x1234.
    std::vector<Pressed> expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(::PostMessageA(m.manager->Handle(), WM_HOTKEY, c.id, MAKELPARAM(c.flags, c.keyCode)));
        if (c.raised) expected.push_back(*c.raised);
    }
    probe.Flush();
    EXPECT_EQ(m.events, expected);
}

TEST_F(HotKeyManagerTest, DestructionGivesUpEveryHotKeyAndItsAtom) {
    RecordingManager m;
    ASSERT_NE(m.manager->AddHotKey(kCtrlE), 0u);
    ASSERT_NE(m.manager->AddHotKey(kCtrlShiftAltK), 0u);
    // Read before reset(), since afterwards there is no component left to ask for its handle.
    const HWND window = m.manager->Handle();
    m.manager.reset();

    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(FindAtom(kCtrlE), 0);
    EXPECT_EQ(FindAtom(kCtrlShiftAltK), 0);

    HotKeyHolder other;
    // Registering the same combinations again proves that the system has released them; missing
    // atoms alone would not show that.
    ASSERT_TRUE(other.Register(1, MOD_CONTROL, 'E'));
    ASSERT_TRUE(other.Register(2, MOD_CONTROL | MOD_SHIFT | MOD_ALT, 'K'));
    EXPECT_TRUE(PressHotKeyUntil(kCtrlShiftAltK, [&] { return !other.hotKeys.empty(); }));
    other.Flush();
    // Both combinations are held by now, so a single entry with identifier 2 also shows that the
    // press did not set off Ctrl+E.
    ASSERT_EQ(other.hotKeys.size(), 1u);
    EXPECT_EQ(other.hotKeys[0].first, 2u);
    EXPECT_EQ(other.hotKeys[0].second, MAKELPARAM(MOD_CONTROL | MOD_SHIFT | MOD_ALT, 'K'));
}

TEST_F(HotKeyManagerTest, ItsWindowIsAHiddenUtilityWindowThatIgnoresMenuCommands) {
    // A tray menu beside it, as in the program: the menu's command window
    // runs command 1, the hot-key window must not.
    zym::PopupMenu menu;
    int clicks = 0;
    zym::MenuItem* item = nullptr;
    // Items are added until one is given command 1, with at most eight tries. The number matters
    // because the same WM_COMMAND is later sent to both windows and has to name a real menu item.
    for (int i = 0; i < 8 && !(item && item->Command() == 1); ++i) item = menu.Add("Item");
    ASSERT_TRUE(item && item->Command() == 1);
    item->OnClick = [&] { ++clicks; };

    RecordingManager m;
    HotKeyHolder probe;
    const auto id = static_cast<std::uint16_t>(m.manager->AddHotKey(kCtrlE));
    ASSERT_NE(id, 0);
    const HWND window = m.manager->Handle();

    EXPECT_EQ(ClassOf(window), "TPUtilWindow");
    EXPECT_EQ(::GetWindow(window, GW_OWNER), nullptr);
    EXPECT_FALSE(::IsWindowVisible(window));
    // WS_POPUP is the top bit of a 32-bit style. The cast to DWORD drops any sign extension from
    // the wider LONG_PTR, so the comparison holds in 64-bit builds too.
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)) & WS_POPUP, DWORD{WS_POPUP});
    EXPECT_NE(static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, 0u);
    RECT r{};
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    const auto utilWindows = TopLevelWindows("TPUtilWindow", ::GetCurrentProcessId());
    EXPECT_NE(std::find(utilWindows.begin(), utilWindows.end(), window), utilWindows.end());

    // SendMessage returns only after the window has handled the message, so the click count can be
    // checked at once, without waiting.
    EXPECT_EQ(::SendMessageA(window, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(m.events.empty());
    ::SendMessageA(menu.CommandWindow(), WM_COMMAND, 1, 0);
    EXPECT_EQ(clicks, 1) << "the menu's own window does run the command";

    // The registration is untouched.
    EXPECT_TRUE(PressHotKeyUntil(kCtrlE, [&] { return !m.events.empty(); }));
    probe.Flush();
    EXPECT_EQ(m.events, (std::vector<Pressed>{{kCtrlE, id}}));
}

}  // namespace
