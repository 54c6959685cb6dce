// The palette without a mouse: the emoticon grid as a keyboard stop, and what
// a screen reader reads, asked from this process as a screen reader asks
// (Microsoft Active Accessibility).

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <tlhelp32.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accessible.h"
#include "core/emoticon_catalogue.h"
#include "program.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"
#include "win32/scoped.h"
#include "win_input.h"

namespace {

using namespace zym::test;

std::string Name(IAccessible* object, LONG child) {
    BSTR name = nullptr;
    if (FAILED(object->get_accName(ChildId(child), &name))) return "<failed>";
    return Narrow(name);
}

std::string DefaultAction(IAccessible* object, LONG child) {
    BSTR action = nullptr;
    if (FAILED(object->get_accDefaultAction(ChildId(child), &action))) return "<failed>";
    return Narrow(action);
}

LONG Role(IAccessible* object, LONG child) {
    VARIANT role{};
    if (FAILED(object->get_accRole(ChildId(child), &role)) || role.vt != VT_I4) return -1;
    return role.lVal;
}

LONG State(IAccessible* object, LONG child) {
    VARIANT state{};
    if (FAILED(object->get_accState(ChildId(child), &state)) || state.vt != VT_I4) return -1;
    return state.lVal;
}

RECT Location(IAccessible* object, LONG child) {
    LONG left = 0, top = 0, width = 0, height = 0;
    if (FAILED(object->accLocation(&left, &top, &width, &height, ChildId(child)))) return {};
    return {left, top, left + width, top + height};
}

// A child id answered in a VARIANT; -1 for anything else.
LONG IdIn(const VARIANT& v) {
    if (v.vt == VT_DISPATCH && v.pdispVal) v.pdispVal->Release();
    return v.vt == VT_I4 ? v.lVal : -1;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

const zym::EmoticonEntry& Emoticon(const char* name) { return *zym::FindEmoticon(name); }

// A DLL of that name is loaded in the process.
bool Loaded(DWORD processId, const char* dll) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32 module{};
    module.dwSize = sizeof(module);
    bool found = false;
    for (BOOL more = ::Module32First(snapshot, &module); more && !found; more = ::Module32Next(snapshot, &module))
        found = ::lstrcmpiA(module.szModule, dll) == 0;
    ::CloseHandle(snapshot);
    return found;
}

const char* const kSendBox = "Trimite Emoticonul Direct de Aici ";

// A later start beside a chat window, the palette summoned: the focus on the
// check box, as at every first show.
class PaletteKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        StoreLaterStartSettings();
        chat_.emplace();
        program_.emplace();
        ASSERT_TRUE(program_->WaitUntilInTray());
        ASSERT_TRUE(program_->SummonPalette());
        palette_ = program_->Palette();
        box_ = program_->Control(palette_, "Button", kSendBox);
        exit_ = program_->Control(palette_, "Button", "Iesire");
        ASSERT_TRUE(WaitFor([&] { return FocusOf(palette_) == box_; })) << Describe(FocusOf(palette_));
    }
    void TearDown() override {
        program_.reset();
        chat_.reset();
        ForgetSettings();
    }

    // Keys pressed one after another; false when one of them broke.
    static bool Press(const std::vector<WORD>& keys) {
        bool whole = true;
        for (WORD key : keys) whole = PressChord({key}) && whole;
        return whole;
    }
    // Keys that move, then the one that types: pressed again when the system
    // broke its press and nothing came.
    bool Type(const std::vector<WORD>& keys, std::size_t eventsAfter) {
        const bool moved = Press(std::vector<WORD>(keys.begin(), keys.end() - 1));
        return PressChordUntil({keys.back()}, [&] { return chat_->Events().size() >= eventsAfter; }) && moved;
    }
    std::optional<ChatStandIn> chat_;
    std::optional<Program> program_;
    HWND palette_ = nullptr;
    HWND box_ = nullptr;
    HWND exit_ = nullptr;
};

TEST_F(PaletteKeyboard, TabReachesTheGridWhoseKeysMoveAndTypeTheCurrentEmoticon) {
    // Tab: check box, "Iesire", grid, check box; Shift+Tab the other way.
    const struct {
        std::vector<WORD> chord;
        HWND* focus;
    } tabs[] = {{{VK_TAB}, &exit_},          {{VK_TAB}, &palette_},          {{VK_TAB}, &box_},
                {{VK_SHIFT, VK_TAB}, &palette_}, {{VK_SHIFT, VK_TAB}, &exit_}, {{VK_SHIFT, VK_TAB}, &box_}};
    for (const auto& tab : tabs) {
        EXPECT_TRUE(PressChord(tab.chord));
        EXPECT_TRUE(WaitFor([&] { return FocusOf(palette_) == *tab.focus; })) << Describe(FocusOf(palette_));
    }
    ASSERT_TRUE(TabRoundTo(palette_, palette_));

    // Each row: the keys from where the previous row left the current
    // emoticon, ending with the key that types it.
    const struct {
        std::vector<WORD> keys;
        const char* typed;  // its button
    } steps[] = {
        {{VK_RETURN}, "SpeedButton1"},                                                    // Pig at the start
        {{VK_RIGHT, VK_SPACE}, "SpeedButton2"},                                           // Space as Enter
        {{VK_LEFT, VK_LEFT, VK_UP, VK_RETURN}, "SpeedButton1"},                           // nothing before the first
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN}, "SpeedButton6"},  // Star, the row's end
        {{VK_RIGHT, VK_RETURN}, "SpeedButton7"},                                          // on to the next row
        {{VK_LEFT, VK_RETURN}, "SpeedButton6"},                                           // back to the row above
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "SpeedButton24"},                        // the sixth column
        {{VK_DOWN, VK_RETURN}, "SpeedButton24"},                                          // row 5 has none there
        {{VK_LEFT, VK_DOWN, VK_RETURN}, "SpeedButton33"},                                 // Not worthy
        {{VK_DOWN, VK_DOWN, VK_RETURN}, "SpeedButton34"},                                 // the last row's end
        {{VK_RIGHT, VK_RETURN}, "SpeedButton34"},                                         // nothing after the last
        {{VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "SpeedButton25"},  // Good luck
        {{VK_UP, VK_UP, VK_RIGHT, VK_RETURN}, "SpeedButton16"},                               // Idea
        {{VK_END, VK_RETURN}, "SpeedButton34"},
        {{VK_HOME, VK_RETURN}, "SpeedButton1"},
    };
    std::vector<std::string> expected;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        for (auto& e : ChatStandIn::CharEvents(Emoticon(step.typed).Code)) expected.push_back(e);
        EXPECT_TRUE(Type(step.keys, expected.size()));
        ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
        EXPECT_EQ(chat_->Events(), expected);
    }
    // Esc and Alt+F4 do nothing: the palette stays, and types the next.
    for (auto& e : ChatStandIn::CharEvents(Emoticon("SpeedButton2").Code)) expected.push_back(e);
    const Marker typed{[&] { return Type({VK_RIGHT, VK_RETURN}, expected.size()); },
                       [&] { return chat_->Events().size() >= expected.size(); }};
    EXPECT_TRUE(StaysUpThrough(*program_, palette_, {{VK_ESCAPE}, {VK_MENU, VK_F4}}, typed));
    EXPECT_EQ(chat_->Events(), expected);
}

TEST_F(PaletteKeyboard, WithTheBoxTickedTheKeysSendAndTheCurrentEmoticonOutlastsHiding) {
    // Space ticks the box; Shift+Tab wraps to the grid.
    ASSERT_TRUE(PressChordUntil({VK_SPACE}, [&] { return Checked(box_); }));
    ASSERT_TRUE(TabRoundTo(palette_, palette_, /*back=*/true));
    std::vector<std::string> expected = ChatStandIn::CharEvents("(~~)");
    expected.push_back("press");
    EXPECT_TRUE(Type({VK_DOWN, VK_RIGHT, VK_RETURN}, expected.size()));  // Pumpkin
    ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
    EXPECT_EQ(chat_->Events(), expected);

    // "Iesire" from the keyboard hides it; the next show keeps Pumpkin current.
    ASSERT_TRUE(TabRoundTo(palette_, exit_, /*back=*/true));
    ASSERT_TRUE(PressChordUntil({VK_RETURN}, [&] { return !IsVisible(palette_); }));
    ASSERT_TRUE(program_->SummonPalette());
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette_) == exit_; })) << Describe(FocusOf(palette_));
    ASSERT_TRUE(TabRoundTo(palette_, palette_));
    for (auto& e : ChatStandIn::CharEvents("(~~)")) expected.push_back(e);
    expected.push_back("press");
    EXPECT_TRUE(Type({VK_SPACE}, expected.size()));
    ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
    EXPECT_EQ(chat_->Events(), expected);
}

// The focus events of one process, out of context: they come to this
// thread's message loop (WaitFor pumps it).
struct FocusEvents {
    struct Event {
        HWND window;
        LONG object;
        LONG child;
    };
    static inline std::vector<Event> seen;
    static void CALLBACK Record(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        seen.push_back({window, object, child});
    }
    explicit FocusEvents(DWORD processId)
        : hook(::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &Record, processId, 0,
                                 WINEVENT_OUTOFCONTEXT)) {
        seen.clear();
    }
    ~FocusEvents() {
        if (hook) ::UnhookWinEvent(hook);
    }
    bool WaitForChild(HWND window, LONG child) const {
        return WaitFor([&] {
            for (const Event& e : seen)
                if (e.window == window && e.object == OBJID_CLIENT && e.child == child) return true;
            return false;
        });
    }
    HWINEVENTHOOK hook;
};

TEST_F(PaletteKeyboard, AScreenReaderReadsTheEmoticonsAsNamedButtonsAndFollowsTheFocus) {
    ComScope com;
    // Nothing of the screen readers' is loaded at start or at the hot key;
    // the first question loads it. (The 32-bit runner's Wine lists no module
    // of another process: checked where the list can be read.)
    const DWORD processId = program_->Process().Id();
    const bool modulesListed = Loaded(processId, "user32.dll");
    if (modulesListed) {
        EXPECT_FALSE(Loaded(processId, "oleacc.dll"));
    }
    ComPtr<IAccessible> client = ClientObject(palette_);
    ASSERT_TRUE(client);
    if (modulesListed) {
        EXPECT_TRUE(Loaded(processId, "oleacc.dll"));
    }

    // The 34 emoticons in screen order, then the check box and "Iesire".
    LONG count = 0;
    ASSERT_EQ(client->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, 36);
    const auto catalogue = zym::EmoticonCatalogue();
    for (LONG id = 1; id <= 34; ++id) {
        const zym::EmoticonEntry& entry = catalogue[static_cast<std::size_t>(id - 1)];
        SCOPED_TRACE(entry.Name);
        // The emoticon's button on the screen.
        const RECT r = OnScreen(palette_, Scaled(entry.Left, entry.Top, 34, 20));
        EXPECT_EQ(Name(client.get(), id), entry.Hint);
        EXPECT_EQ(Role(client.get(), id), ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ(DefaultAction(client.get(), id), "Press");
        EXPECT_EQ(Text(Location(client.get(), id)), Text(r));
        EXPECT_EQ(State(client.get(), id) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED), STATE_SYSTEM_FOCUSABLE);
        // The screen's point in its own part answers it.
        VARIANT hit{};
        EXPECT_EQ(client->accHitTest(r.left + Scale(16), r.top + Scale(10), &hit), S_OK);
        EXPECT_EQ(IdIn(hit), id);
    }
    for (LONG id = 35; id <= 36; ++id) {
        ComPtr<IDispatch> child;
        EXPECT_EQ(client->get_accChild(ChildId(id), child.out()), S_OK);
        EXPECT_TRUE(child);
    }
    EXPECT_EQ(Name(client.get(), 35), kSendBox);
    EXPECT_EQ(Name(client.get(), 36), "Iesire");

    // Navigation: into the grid, along a row, down a column, and nowhere past an edge.
    const struct {
        LONG from, direction, to;  // to: -1 for nothing
    } moves[] = {{CHILDID_SELF, NAVDIR_FIRSTCHILD, 1}, {6, NAVDIR_RIGHT, 7},  {7, NAVDIR_LEFT, 6},
                 {6, NAVDIR_DOWN, 12},                 {24, NAVDIR_DOWN, -1}, {1, NAVDIR_UP, -1},
                 {34, NAVDIR_NEXT, 35},                {2, NAVDIR_PREVIOUS, 1}};
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.from) + " " + std::to_string(m.direction));
        VARIANT end{};
        const HRESULT hr = client->accNavigate(m.direction, ChildId(m.from), &end);
        if (m.to < 0) {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(end.vt, VT_EMPTY);
        } else {
            EXPECT_EQ(hr, S_OK);
            // A child window comes as its own object.
            if (m.to > 34) {
                EXPECT_EQ(end.vt, VT_DISPATCH);
            } else {
                EXPECT_EQ(IdIn(end), m.to);
            }
        }
        if (end.vt == VT_DISPATCH) end.pdispVal->Release();
    }

    // The focus: an event for Pig as the grid takes it, for Flag as it moves on.
    FocusEvents events(program_->Process().Id());
    ASSERT_TRUE(events.hook);
    ASSERT_TRUE(TabRoundTo(palette_, palette_));
    EXPECT_TRUE(events.WaitForChild(palette_, 1));
    EXPECT_TRUE(Press({VK_RIGHT}));
    EXPECT_TRUE(events.WaitForChild(palette_, 2));
    VARIANT focus{};
    EXPECT_EQ(client->get_accFocus(&focus), S_OK);
    EXPECT_EQ(IdIn(focus), 2);
    EXPECT_TRUE(State(client.get(), 2) & STATE_SYSTEM_FOCUSED);
    EXPECT_FALSE(State(client.get(), 1) & STATE_SYSTEM_FOCUSED);

    // accSelect moves the focus; the default action types as a click does, and the palette stays.
    EXPECT_EQ(client->accSelect(SELFLAG_TAKEFOCUS, ChildId(13)), S_OK);
    EXPECT_TRUE(events.WaitForChild(palette_, 13));
    EXPECT_EQ(client->accDoDefaultAction(ChildId(5)), S_OK);
    ASSERT_TRUE(chat_->WaitForEvents(3, 30000));
    EXPECT_EQ(chat_->Events(), ChatStandIn::CharEvents(catalogue[4].Code));
    EXPECT_TRUE(IsVisible(palette_));
    std::vector<std::string> expected = ChatStandIn::CharEvents(catalogue[4].Code);
    for (auto& e : ChatStandIn::CharEvents(catalogue[12].Code)) expected.push_back(e);
    EXPECT_TRUE(Type({VK_RETURN}, expected.size()));  // Monkey, current since accSelect
    ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
    EXPECT_EQ(chat_->Events(), expected);
}

// A screen reader's default action presses an emoticon through a message
// the palette posts to itself. Another program that posts that message, with
// the child ids it once carried, presses nothing, whether the palette is
// hidden or shown; a click and the default action still type, and a default
// action on the hidden palette does not.
TEST_F(PaletteKeyboard, AnotherProgramsPostsPressNothingWhileAClickAndAScreenReaderStillType) {
    ComScope com;
    const auto postPresses = [&] {
        for (LPARAM id : {1, 2, 3}) ::PostMessageA(palette_, WM_APP + 1, 0, id);
    };
    const auto catalogue = zym::EmoticonCatalogue();
    ComPtr<IAccessible> client = ClientObject(palette_);
    ASSERT_TRUE(client);

    // Hidden.
    ASSERT_TRUE(ClickOn(exit_));
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(palette_); }));
    postPresses();
    EXPECT_EQ(client->accDoDefaultAction(ChildId(5)), S_OK);
    // A command posted after them shows the author window: they have been handled.
    program_->Command(3);
    HWND author = program_->Window("TForm3");
    ASSERT_TRUE(WaitFor([&] { return IsVisible(author); }));
    ::ShowWindow(author, SW_HIDE);
    EXPECT_EQ(chat_->Events(), std::vector<std::string>{}) << "typed while hidden";

    // Shown: the posts, then a click and the default action, each typing once.
    ASSERT_TRUE(program_->SummonPalette());
    postPresses();
    ClickAt(PaletteButtonCentre(palette_, "SpeedButton4"));
    std::vector<std::string> expected = ChatStandIn::CharEvents(Emoticon("SpeedButton4").Code);
    ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
    // Its press is posted behind the other program's: they have been handled once it types.
    EXPECT_EQ(client->accDoDefaultAction(ChildId(5)), S_OK);
    for (auto& e : ChatStandIn::CharEvents(catalogue[4].Code)) expected.push_back(e);
    ASSERT_TRUE(chat_->WaitForEvents(expected.size(), 30000));
    EXPECT_EQ(chat_->Events(), expected);
}

// The author and version windows, each shown by its menu command: a screen
// reader reads their painted texts in screen order, then "Iesire".
void ExpectInformationTextsRead(Program& program) {
    const struct {
        WPARAM command;
        const char* formClass;
        std::vector<std::string> texts;  // in screen order, then "Iesire"
    } windows[] = {
        {3, "TForm3", {"25 septembrie 2006", "AUTOR", zym::kContactText, "Iesire"}},
        {4, "TForm4", {"Zimbrel YM8 versiunea 1.1", zym::kPurposeText, "Iesire"}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.formClass);
        program.SendCommand(w.command);
        HWND form = program.Window(w.formClass);
        ASSERT_TRUE(WaitFor([&] { return IsVisible(form); }));
        ComPtr<IAccessible> client = ClientObject(form);
        ASSERT_TRUE(client);
        LONG count = 0;
        EXPECT_EQ(client->get_accChildCount(&count), S_OK);
        ASSERT_EQ(static_cast<std::size_t>(count), w.texts.size());
        for (LONG id = 1; id <= count; ++id) {
            EXPECT_EQ(Name(client.get(), id), w.texts[static_cast<std::size_t>(id - 1)]);
            if (id < count) {
                EXPECT_EQ(Role(client.get(), id), ROLE_SYSTEM_STATICTEXT);
            }
        }
        ::ShowWindow(form, SW_HIDE);
    }
}

// The texts the windows paint, and the hot-key field named by its line.
TEST(PaintedTexts, AScreenReaderReadsThemAndTheHotKeyFieldsName) {
    ComScope com;
    ForgetSettings();
    Program program;
    ASSERT_TRUE(program.WaitForSettingsWindow());
    HWND settings = program.Settings();
    const std::string line = "Intrati in fereastra de chat a Yahoo! Messenger si tastati";
    {
        ComPtr<IAccessible> client = ClientObject(settings);
        ASSERT_TRUE(client);
        EXPECT_EQ(Name(client.get(), 1), line);
        EXPECT_EQ(Role(client.get(), 1), ROLE_SYSTEM_STATICTEXT);
        ComPtr<IAccessible> field = ClientObject(program.Control(settings, HOTKEY_CLASSA));
        ASSERT_TRUE(field);
        EXPECT_EQ(Name(field.get(), CHILDID_SELF), line);
    }
    ASSERT_TRUE(program.ConfirmSettings());
    ExpectInformationTextsRead(program);
    EXPECT_TRUE(program.Exit());
    ForgetSettings();
}

// While it lives, a program started from this process has each of its windows
// asked for its client object as the window is made, from inside the program
// (an in-context hook for the whole desktop, its library loaded into every
// process that makes a window; only one whose environment names the variable
// asks).
class QuestionsOnCreate {
public:
    QuestionsOnCreate() {
        ::SetEnvironmentVariableA("ZYM_ASK_ON_CREATE", "1");
        library_.reset(::LoadLibraryA(WindowsPath(ZYM_ASK_ON_CREATE_DLL).c_str()));
        const auto ask = reinterpret_cast<WINEVENTPROC>(
            reinterpret_cast<void (*)()>(::GetProcAddress(library_.get(), "AskOnCreate")));
        if (ask)
            hook_ = ::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, library_.get(), ask, 0, 0,
                                      WINEVENT_INCONTEXT | WINEVENT_SKIPOWNPROCESS);
    }
    ~QuestionsOnCreate() {
        if (hook_) ::UnhookWinEvent(hook_);
        ::SetEnvironmentVariableA("ZYM_ASK_ON_CREATE", nullptr);
    }
    QuestionsOnCreate(const QuestionsOnCreate&) = delete;
    QuestionsOnCreate& operator=(const QuestionsOnCreate&) = delete;
    bool Set() const { return hook_ != nullptr; }
    // The window was asked as it was made.
    static bool Asked(HWND window) { return ::GetPropA(window, "ZymAskedOnCreate") != nullptr; }

private:
    zym::ScopedModule library_;
    HWINEVENTHOOK hook_ = nullptr;
};

TEST(EarlyQuestions, AFormAskedWhileItIsBuiltStillShowsItsEmoticonsAndTextsAndKeepsItsKeyboardStop) {
    ComScope com;
    StoreLaterStartSettings();
    ChatStandIn chat;  // the hot key shows the palette beside a chat window
    QuestionsOnCreate questions;
    ASSERT_TRUE(questions.Set()) << "the hook could not be set";
    Program program;
    ASSERT_TRUE(program.WaitUntilInTray());
    for (const char* formClass : {"TForm2", "TForm3", "TForm4"}) {
        EXPECT_TRUE(QuestionsOnCreate::Asked(program.Window(formClass))) << formClass << " was not asked as it was made";
    }

    ASSERT_TRUE(program.SummonPalette());
    HWND palette = program.Palette();
    HWND box = program.Control(palette, "Button", kSendBox);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(palette) == box; })) << Describe(FocusOf(palette));
    {
        ComPtr<IAccessible> client = ClientObject(palette);
        ASSERT_TRUE(client);
        LONG count = 0;
        ASSERT_EQ(client->get_accChildCount(&count), S_OK);
        EXPECT_EQ(count, 36);
        const auto catalogue = zym::EmoticonCatalogue();
        for (LONG id = 1; id <= 34; ++id) {
            EXPECT_EQ(Name(client.get(), id), catalogue[static_cast<std::size_t>(id - 1)].Hint);
        }
        // The grid is the third keyboard stop, with its first emoticon current.
        EXPECT_TRUE(TabRoundTo(palette, palette));
        VARIANT focus{};
        EXPECT_EQ(client->get_accFocus(&focus), S_OK);
        EXPECT_EQ(IdIn(focus), 1);
    }
    ::ShowWindow(palette, SW_HIDE);
    ExpectInformationTextsRead(program);
    EXPECT_TRUE(program.Exit());
    ForgetSettings();
}

}  // namespace
