/*
 * Builds the settings window and the tray icon whose menu reaches the program while that window is
 * hidden. The constructor makes the controls and the menu, then ties their events and the form's
 * own messages to methods. FormCreate fills TrayIconData and adds the icon; TaskbarCreated and
 * FormDestroy use the same record, so it must be filled before either runs. Mouse messages on the
 * icon go to TrayIconNotify, which shows the window or opens the menu. HideOnPaint is shared with
 * the activation and paint handlers, which decide whether the window hides itself.
 */
#include "shell/Zimbrel1.h"

#include "classlib/application.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"
#include "win32/abi_checks.h"
#include "win32/dpi.h"
#include "win32/high_contrast.h"
#include "win32/message_filter.h"
#include "win32/trace.h"

namespace zym {

// The tray and menu handlers show the window through this pointer, so it must be set before they
// can run.
TForm1* Form1 = nullptr;
// While true, FormPaint hides the window; FormActivate sets it when a stored hot key is not held
// by another program.
bool HideOnPaint = false;

namespace {
// The tray record in its first version, the one every Windows knows (88
// bytes in the 32-bit build: win32/abi_checks.h).
constexpr DWORD kTrayIconDataSize = NOTIFYICONDATAA_V1_SIZE;
constexpr FormLayout kLayout{
    .className = "TForm1", .clientWidth = 389, .clientHeight = 89, .left = 0, .top = 0, .borderWidth = 0};
}  // namespace

TForm1::TForm1() : Form(kLayout) {
    // Made first, so that it paints beneath the label. From 1, a width of 387 ends at 388 of the
    // client's 389, which leaves one pixel free on each side; the height, 87 of 89, does the same.
    Shape1 = Add(std::make_unique<Shape>(Bounds{1, 1, 387, 87}, /*clearBrush=*/false));
    Label1 = Add(std::make_unique<Label>(*this, Bounds{9, 34, 262, 13},
                                         "Intrati in fereastra de chat a Yahoo! Messenger si tastati"));
    Button1 = Add(std::make_unique<Button>(*this, Bounds{98, 64, 195, 17}, "OK"));
    CheckBox1 = Add(std::make_unique<CheckBox>(*this, Bounds{56, 8, 265, 17},
                                               "Executa Zimbrel YM8 la bootarea Windowsului.", clBlue));
    HotKey1 = Add(std::make_unique<HotKey>(*this, Bounds{275, 32, 105, 19}));
    // The same combination as the default text "Ctrl+E"; FormShow and FormActivate replace it with
    // the stored one.
    HotKey1->SetValue(kHotKeyCtrl | 'E');
    HotKey1->SetAccessibleName(Label1->Caption());  // the line before it names it
    SetTabOrder({CheckBox1->ControlHandle(), HotKey1->ControlHandle(), Button1->ControlHandle()});
    ZYM_TRACE_MARK("start: TForm1's controls made");
    HotKeyManager1 = std::make_unique<HotKeyManager>();

    PopupMenu1 = std::make_unique<PopupMenu>();
    Optiuni = PopupMenu1->Add("Optiuni");
    N1 = PopupMenu1->Add("-");
    Autor = PopupMenu1->Add("Autor");
    Versiune = PopupMenu1->Add("Zimbrel YM8");
    N2 = PopupMenu1->Add("-");
    Iesire = PopupMenu1->Add("Iesire");

    OnCreate = [this] { FormCreate(); };
    OnDestroy = [this] { FormDestroy(); };
    OnShow = [this] { FormShow(); };
    OnActivate = [this] { FormActivate(); };
    OnPaint = [this] { FormPaint(); };
    OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { Button1KeyDown(key, shift); };
    CheckBox1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { CheckBox1KeyDown(key, shift); };
    HotKeyManager1->OnHotKeyPressed = [this](HotKeyValue hotKey, std::uint16_t index) {
        HotKeyManager1HotKeyPressed(hotKey, index);
    };
    Optiuni->OnClick = [this] { OptiuniClick(); };
    Autor->OnClick = [this] { AutorClick(); };
    Versiune->OnClick = [this] { VersiuneClick(); };
    Iesire->OnClick = [this] { IesireClick(); };
    Optiuni->OnDrawItem = [this](Canvas& c, RECT r, bool selected) { OptiuniDrawItem(c, r, selected); };
    Autor->OnDrawItem = [this](Canvas& c, RECT r, bool selected) { AutorDrawItem(c, r, selected); };
    Versiune->OnDrawItem = [this](Canvas& c, RECT r, bool selected) { VersiuneDrawItem(c, r, selected); };
    Iesire->OnDrawItem = [this](Canvas& c, RECT r, bool selected) { IesireDrawItem(c, r, selected); };
    // A popup menu is as wide as its widest item, so measuring this one item is enough to widen
    // them all.
    Iesire->OnMeasureItem = [this](Canvas& c, int& width, int& height) { IesireMeasureItem(c, width, height); };
    AddMessageHandler(TrayCallbackMessage, [this](WPARAM, LPARAM lParam) { TrayIconNotify(lParam); });
    AddMessageHandler(WarnHotKeyHeldMessage, [this](WPARAM hotKey, LPARAM) {
        WarnHotKeyHeldElsewhere(static_cast<HotKeyValue>(hotKey));
    });
    // Windows assigns this number at run time, the same for every program that registers the name,
    // so it cannot be a constant.
    const UINT taskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
    AddMessageHandler(taskbarCreated, [this](WPARAM, LPARAM) { TaskbarCreated(); });
    // Run as administrator, the program still hears Explorer's restart and
    // (Windows 7 and later) a normal later start's "Optiuni" command.
    AllowTrayMessagesFromAnyProcess(Handle(), taskbarCreated, PopupMenu1->CommandWindow());
}

void TForm1::FormCreate() {
    ::ShowWindow(Application->Handle(), SW_HIDE);
    PopupMenu1->SetOwnerDraw(true);
    // The shell tells the record's version by its size, so the size must match the fields that are
    // filled in.
    TrayIconData.cbSize = kTrayIconDataSize;
    // The window and uID together identify the icon; deleting it later depends on both staying
    // unchanged.
    TrayIconData.hWnd = Handle();
    TrayIconData.uID = 0;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = TrayCallbackMessage;
    TrayIconData.hIcon = Application->SmallIcon();  // crisp at every scale
    ::lstrcpynA(TrayIconData.szTip, "Zimbrel YM8", sizeof(TrayIconData.szTip));
    ZYM_TRACE_MARK("start: tray icon to add");
    ::Shell_NotifyIconA(NIM_ADD, &TrayIconData);
    ZYM_TRACE_MARK("start: tray icon added");
}

// Without this the dead icon would stay in the notification area until the mouse passed over it.
void TForm1::FormDestroy() { ::Shell_NotifyIconA(NIM_DELETE, &TrayIconData); }

void TForm1::TrayIconNotify(LPARAM lParam) {
    // With a record of the first version, lParam is the mouse message itself.
    switch (lParam) {
        case WM_LBUTTONDBLCLK:
            // Cleared before Show, since FormPaint hides the window at its paint while this is
            // set.
            HideOnPaint = false;
            Form1->Show();
            break;
        case WM_RBUTTONDOWN: {
            ::SetForegroundWindow(Handle());
            POINT cursor{};
            ::GetCursorPos(&cursor);
            // The form is brought to the front beforehand, as Windows may otherwise leave a tray
            // menu open when the user clicks elsewhere; the empty message posted afterwards
            // belongs to the same remedy. Popup returns only when the menu has closed, so that
            // order holds.
            PopupMenu1->Popup(cursor.x, cursor.y);
            ::PostMessageA(Handle(), WM_NULL, 0, 0);
            break;
        }
        default:
            break;
    }
}

// The shell has rebuilt the notification area (after a restart, say): the
// icon is added again, or the menu and the way out would be gone.
void TForm1::TaskbarCreated() { ::Shell_NotifyIconA(NIM_ADD, &TrayIconData); }

void TForm1::OptiuniClick() {
    HideOnPaint = false;
    Form1->Show();
}

void TForm1::AutorClick() { Form3->Show(); }

void TForm1::VersiuneClick() { Form4->Show(); }

void TForm1::IesireClick() { Application->Terminate(); }

namespace {

// A command item: the fill from x = 25 in the state's colour, then the text,
// one line, from x = 25 and centred vertically, in the colour the menu set.
void DrawCommandItem(Canvas& canvas, RECT rect, bool selected, const char* text) {
    RECT r = rect;
    // The fill starts to the right of the band, which ends at 20, so highlighting an item does not
    // paint over it. At double scale these are 50 and 40.
    r.left = Scale(25);
    canvas.SetBrushColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    canvas.FillRect(r);
    ::DrawTextA(canvas.Handle(), text, -1, &r, DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

void TForm1::OptiuniDrawItem(Canvas& canvas, RECT rect, bool selected) {
    DrawCommandItem(canvas, rect, selected, "Optiuni");
}

void TForm1::AutorDrawItem(Canvas& canvas, RECT rect, bool selected) {
    DrawCommandItem(canvas, rect, selected, "Autor");
    // Drawn after the item's text, because it changes the canvas's font and text colour.
    DrawMenuBand(canvas);
}

void TForm1::VersiuneDrawItem(Canvas& canvas, RECT rect, bool selected) {
    DrawCommandItem(canvas, rect, selected, "Zimbrel YM8");
}

void TForm1::IesireDrawItem(Canvas& canvas, RECT rect, bool selected) {
    DrawCommandItem(canvas, rect, selected, "Iesire");
    DrawMenuBand(canvas);
}

// Only the width is set; the height keeps the value it came with.
void TForm1::IesireMeasureItem(Canvas&, int& width, int&) { width = Scale(120); }

// The blue band along the menu's left edge, with the product's name reading
// upwards in white (the highlight's colours under a high-contrast theme).
void TForm1::DrawMenuBand(Canvas& canvas) {
    canvas.SetBrushColor(FormColour(clBlue, COLOR_HIGHLIGHT));
    // These are the menu canvas's coordinates, not the item's: each call paints the whole band
    // from the top, whichever item is being drawn.
    canvas.FillRect(ScaleRect({0, 0, 20, 92}));
    canvas.Font.SetName("Tahoma");
    canvas.Font.SetSize(7);
    canvas.Font.SetBold(false);
    canvas.Font.SetColor(FormColour(clWhite, COLOR_HIGHLIGHTTEXT));
    // Must follow SetSize, as it starts from the height that gives. For a negative (character)
    // height the subtraction enlarges the text: -9 becomes -11 at the standard scale.
    canvas.Font.SetHeight(canvas.Font.Height() - Scale(2));
    // In tenths of a degree: 900 is a quarter turn anticlockwise, so the text starts near the
    // band's foot, at y = 85, and runs upwards.
    canvas.Font.SetEscapement(900);
    // An array rather than a pointer, so that sizeof gives its length: 12 with the closing zero,
    // 11 characters drawn.
    static constexpr char kCaption[] = "Zimbrel YM8";
    ::ExtTextOutA(canvas.Handle(), Scale(2), Scale(85), 0, nullptr, kCaption, sizeof(kCaption) - 1, nullptr);
}

}  // namespace zym
