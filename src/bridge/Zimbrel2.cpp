/*
 * Builds the emoticon palette and routes its events. The constructor makes one button for each
 * catalogue entry, a check box and "Iesire", and connects the form's handlers once those controls
 * exist. A click on an emoticon passes through SpeedButtonClick to TypeEmoticon, while "Iesire"
 * just hides the window, so the same form can be shown at the next hot key.
 */
#include "bridge/Zimbrel2.h"

#include "bridge/chat_target.h"
#include "win32/trace.h"

namespace zym {

TForm2* Form2 = nullptr;

namespace {
constexpr FormLayout kLayout{
    .className = "TForm2", .clientWidth = 217, .clientHeight = 177, .left = 673, .top = 245, .borderWidth = 1};
constexpr int kButtonWidth = 34;
constexpr int kButtonHeight = 20;
}  // namespace

TForm2::TForm2() : Form(kLayout) {
    ZYM_TRACE_MARK("start: TForm2's window made");
    Shape1 = Add(std::make_unique<Shape>(Bounds{0, 0, 217, 177}, /*clearBrush=*/true));
    std::size_t i = 0;
    for (const EmoticonEntry& entry : EmoticonCatalogue()) {
        auto* button = Add(std::make_unique<SpeedButton>(
            *this, Bounds{entry.Left, entry.Top, kButtonWidth, kButtonHeight}, entry.Glyph, std::string(entry.Hint)));
        // entry is captured by reference, so the catalogue's entries must outlive the buttons.
        button->OnClick = [this, &entry] { SpeedButtonClick(entry); };
        SpeedButtons[i++] = button;
    }
    CheckBox1 =
        Add(std::make_unique<CheckBox>(*this, Bounds{8, 136, 185, 17}, "Trimite Emoticonul Direct de Aici ", clBlue));
    Button1 = Add(std::make_unique<Button>(*this, Bounds{11, 158, 195, 17}, "Iesire"));
    // The grid of emoticons is the third stop, after the check box and "Iesire".
    SetTabOrder({CheckBox1->ControlHandle(), Button1->ControlHandle(), Handle()});
    KeepPicture();  // shown at every hot key: one blit instead of 36 painted controls

    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    CheckBox1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { CheckBox1KeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button1->OnKeyDown = [this](std::uint16_t& key, TShiftState shift) { Button1KeyDown(key, shift); };
}

// SWP_NOSIZE and SWP_NOMOVE make Windows ignore the four 1s: just the topmost place and the
// visibility change.
void TForm2::FormShow() {
    ::SetWindowPos(Handle(), HWND_TOPMOST, 1, 1, 1, 1, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

// The check box is read at each click, so a change of the tick applies from the next emoticon on.
void TForm2::SpeedButtonClick(const EmoticonEntry& entry) { TypeEmoticon(entry, CheckBox1->Checked()); }

void TForm2::Button1Click() { Hide(); }

// The form, the check box and "Iesire" each have a key handler of their own, and all three must
// call SwallowAltF4 to act alike whichever has the focus.
void TForm2::FormKeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void TForm2::CheckBox1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

void TForm2::Button1KeyDown(std::uint16_t& key, TShiftState shift) { SwallowAltF4(key, shift); }

}  // namespace zym
