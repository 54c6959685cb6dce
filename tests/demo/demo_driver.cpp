// A scripted demonstration of the program for a newcomer: the real program
// beside the chat window stand-in, driven with real input, with a picture of
// the whole screen at each step and the text the chat window received.
//
//   demo_driver --out FOLDER [--docs FOLDER]
//
// FOLDER gets NN-step.png and chat.txt; the docs folder, when given, gets the
// few cropped pictures the README shows. Every step is told on the output.

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/emoticon_catalogue.h"
#include "program.h"
#include "screenshot.h"
#include "win_input.h"

namespace {

using namespace zym::test;

// The docs folder may stay empty, which turns the README pictures off; an empty out folder stops
// main before anything starts.
struct Folders {
    std::string out;
    std::string docs;
};

RECT Screen() { return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

// The first rectangle is taken by value and doubles as the result, so the caller's own stays as it
// was.
RECT Union(RECT a, const RECT& b) {
    ::UnionRect(&a, &a, &b);
    return a;
}

RECT Grown(RECT r, int by) {
    ::InflateRect(&r, by, by);
    // Clipped to the screen, since there are no pixels to take beyond it: a window whose left edge
    // is at 4, grown by 8, would start at -4 and starts at 0 instead.
    const RECT screen = Screen();
    ::IntersectRect(&r, &r, &screen);
    return r;
}

// Holds the folders and the picture count for one run. Say, Fail and Expect are static, so that
// the helpers below can use them without a Demo at hand.
class Demo {
public:
    explicit Demo(Folders folders) : folders_(std::move(folders)) {}

    // A picture of the whole screen, and a cropped one for the README.
    void Picture(const char* name, std::optional<RECT> crop = std::nullopt, const char* docsName = nullptr) {
        // Let the last input be drawn.
        WaitFor([] { return false; }, 300);
        char file[64];
        // The count goes up before it is used, so the first picture is 01-settings.png; two digits
        // keep the files in step order when sorted by name.
        std::snprintf(file, sizeof file, "%02d-%s.png", ++step_, name);
        const std::string path = folders_.out + "\\" + file;
        if (!Screenshot::OfRect(Screen()).SavePng(path)) Fail("cannot write " + path);
        std::printf("  picture %s\n", file);
        if (crop && docsName && !folders_.docs.empty()) {
            const std::string docs = folders_.docs + "\\" + docsName;
            // The crop is a second capture of the screen, not a cut from the picture just saved,
            // so what it shows must hold still between the two.
            if (!Screenshot::OfRect(*crop).SavePng(docs)) Fail("cannot write " + docs);
        }
    }

    static void Say(const char* text) {
        std::printf("%s\n", text);
        // Output to a file or pipe is buffered, while Fail writes to stderr; without the flush a
        // failure could appear ahead of the step it belongs to.
        std::fflush(stdout);
    }
    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "demo: %s\n", why.c_str());
        std::exit(1);
    }
    static void Expect(bool condition, const char* what) {
        if (!condition) Fail(std::string("did not happen: ") + what);
    }

private:
    Folders folders_;
    int step_ = 0;
};

// A real right-click on the program's icon; the menu opens on the press.
HWND OpenTrayMenu(Program& program) {
    std::optional<POINT> icon;
    // The condition itself stores the position it finds. Expect does not return on failure, so the
    // icon has a value from here on.
    Demo::Expect(WaitFor([&] { return (icon = TrayIconOnScreen()).has_value(); }), "the icon shows in the tray");
    RightButtonDownAt(*icon);
    HWND menu = nullptr;
    Demo::Expect(WaitFor([&] { return (menu = OpenMenu(program.Process().Id())) != nullptr; }), "the tray menu opens");
    RightButtonUpAt(*icon);
    return menu;
}

// Selects a menu item with the arrow keys (the separators are skipped) and
// lets the menu show it.
void Select(std::initializer_list<WORD> keys) {
    for (WORD key : keys) PressChord({key});
}

void ClickIesire(const Program& program, HWND form) {
    ClickAt(CentreOf(program.Control(form, "Button", "Iesire")));
    Demo::Expect(WaitFor([&] { return !IsVisible(form); }), "\"Iesire\" hides the window");
}

// An information window chosen in the menu: its picture, then "Iesire".
void ShowAndHide(Demo& demo, const Program& program, const char* formClass, const char* name) {
    HWND form = program.Window(formClass);
    Demo::Expect(WaitFor([&] { return IsVisible(form); }), "the window chosen in the menu shows");
    ::SetCursorPos(1000, 10);
    // The temporary string with the file name lives until the whole call ends, so the pointer from
    // c_str() is valid throughout Picture.
    demo.Picture(name, Grown(WindowRect(form), 8), (std::string(name) + ".png").c_str());
    ClickIesire(program, form);
}

// The chat window's log as text: what its entry control got, one line per
// press of its send button.
std::string ChatText(const std::vector<std::string>& events) {
    // The codes gather in a line until a press ends it: "char 58", "char 41", "press" gives ":)
    // [Send pressed]". Events of other kinds are passed over, and characters with no press after
    // them come out last, marked as not sent.
    std::string text, line;
    for (const std::string& e : events) {
        unsigned code = 0;
        if (std::sscanf(e.c_str(), "char %u", &code) == 1) {
            line += static_cast<char>(code);
        } else if (e == "press") {
            text += line + "    [Send pressed]\r\n";
            line.clear();
        }
    }
    if (!line.empty()) text += line + "    [typed, not sent]\r\n";
    return text;
}

void Run(Demo& demo, const Folders& folders) {
    Demo::Say("1. A fresh machine: no settings stored yet, the chat window stand-in open.");
    // Must come before the program starts: stored settings would make this a later start, and step
    // 2 waits for the window of a first one.
    ForgetSettings();
    HKEY run = nullptr;
    // The value may be absent and the key may refuse to open; neither stops the demonstration.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_ALL_ACCESS,
                        &run) == ERROR_SUCCESS) {
        ::RegDeleteValueA(run, "ZimbrelYM8");
        ::RegCloseKey(run);
    }
    ForgetHotKeyAtom(kCtrlE);
    // Declared before the program, so it is destroyed after it and the chat window outlasts every
    // step that types into it.
    ChatStandIn chat;
    ::SetCursorPos(1000, 10);

    Demo::Say("2. ZimbrelYM8.exe starts for the first time: its settings window greets the user.");
    Program program;
    Demo::Expect(program.WaitForSettingsWindow(), "the settings window shows with Ctrl+E");
    demo.Picture("settings", Grown(WindowRect(program.Settings()), 8), "settings.png");

    Demo::Say("3. \"OK\": the settings window goes, the program lives in the notification area.");
    Demo::Expect(program.ConfirmSettings(), "\"OK\" hides the settings window");
    Demo::Expect(WaitFor([] { return TrayIconOnScreen().has_value(); }), "the icon shows in the tray");
    demo.Picture("in-the-tray");

    Demo::Say("4. Ctrl+E brings up the palette.");
    Demo::Expect(program.SummonPalette(), "the palette shows");
    HWND palette = program.Palette();
    ::SetCursorPos(1000, 10);
    demo.Picture("palette", Grown(WindowRect(palette), 8), "palette.png");

    Demo::Say("5. Two emoticons clicked with the box unticked: typed into the chat, not sent.");
    // A running total over steps 5 and 6, because WaitForEvents counts from the start of the log.
    // With ":@)" as the first code, the first wait is for 3 events, and the next adds its own
    // code's length to that.
    std::size_t events = 0;
    for (const char* button : {"SpeedButton1", "SpeedButton19"}) {
        ClickAt(PaletteButtonCentre(palette, button));
        events += ChatStandIn::CharEvents(zym::FindEmoticon(button)->Code).size();
        Demo::Expect(chat.WaitForEvents(events), "the characters reach the chat window");
    }
    demo.Picture("typed");

    Demo::Say("6. The box ticked, two more: each is typed and sent at once.");
    HWND box = program.Control(palette, "Button", "Trimite Emoticonul Direct de Aici ");
    ClickAt(CentreOf(box));
    // The tick must have taken effect before the next emoticon is clicked, or its send press would
    // be missing from the count below.
    Demo::Expect(WaitFor([&] { return Checked(box); }), "the box is ticked");
    for (const char* button : {"SpeedButton2", "SpeedButton27"}) {
        ClickAt(PaletteButtonCentre(palette, button));
        // The one added is the press of the send button, logged after the characters.
        events += ChatStandIn::CharEvents(zym::FindEmoticon(button)->Code).size() + 1;
        Demo::Expect(chat.WaitForEvents(events), "the characters and the send press reach the chat window");
    }
    ::SetCursorPos(1000, 10);
    demo.Picture("sent", Grown(Union(WindowRect(chat.Window()), WindowRect(palette)), 4), "palette-and-chat.png");
    ClickIesire(program, palette);

    Demo::Say("7. A right-click on the tray icon opens the menu.");
    HWND menu = OpenTrayMenu(program);
    // The first press of the down arrow highlights the first item; the menu stays open like this
    // for the picture and for step 8.
    Select({VK_DOWN});
    // Only the right-hand 60 pixels of the taskbar go into the crop: on one that ends at 1024,
    // those from 964 on.
    const RECT taskbar = WindowRect(::FindWindowA("Shell_TrayWnd", nullptr));
    RECT menuAndIcon = Union(WindowRect(menu), RECT{taskbar.right - 60, taskbar.top, taskbar.right, taskbar.bottom});
    demo.Picture("tray-menu", Grown(menuAndIcon, 4), "tray-menu.png");

    Demo::Say("8. \"Autor\": the author window.");
    // One more press is enough for the second item, as step 7 left the first highlighted. Step 9
    // opens the menu afresh and so counts from the top, with three presses for the third.
    Select({VK_DOWN, VK_RETURN});
    ShowAndHide(demo, program, "TForm3", "author");

    Demo::Say("9. \"Zimbrel YM8\" in the menu: the version window.");
    OpenTrayMenu(program);
    Select({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    ShowAndHide(demo, program, "TForm4", "version");

    Demo::Say("10. \"Iesire\" in the menu ends the program; its icon goes.");
    OpenTrayMenu(program);
    // In a freshly opened menu the up arrow wraps round to the last item.
    Select({VK_UP, VK_RETURN});
    DWORD code = 1;
    Demo::Expect(program.Process().WaitForExit(10000, code) && code == 0, "the program ends with exit code 0");
    Demo::Expect(WaitFor([] { return !TrayIconOnScreen(); }), "the icon leaves the tray");
    demo.Picture("ended");

    // Read once the program has ended, so nothing more can be typed while the text is put
    // together.
    const std::string text = ChatText(chat.Events());
    WriteWholeFile(folders.out + "\\chat.txt", text);
    std::printf("The chat window received:\n%s", text.c_str());
    ForgetSettings();
}

}  // namespace

int main(int argc, char** argv) {
    Folders folders;
    // Options are read in pairs: a last one without its value is ignored, and so is a pair with an
    // unknown name.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--out") folders.out = WindowsPath(argv[i + 1]);
        if (option == "--docs") folders.docs = WindowsPath(argv[i + 1]);
    }
    if (folders.out.empty()) {
        std::fprintf(stderr, "usage: demo_driver --out FOLDER [--docs FOLDER]\n");
        // 2 is for a wrong command line, 1 for a step that failed, 0 for a full run.
        return 2;
    }
    Demo demo(folders);
    try {
        Run(demo, folders);
    } catch (const std::exception& e) {
        // An exception has already unwound Run, closing its program and chat window objects,
        // whereas a failed Expect exits on the spot without their destructors.
        Demo::Fail(e.what());
    }
    return 0;
}
