#include "shell/Zimbrel1.h"

#include "bridge/Zimbrel2.h"
#include "platform/application.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"

namespace zym {

TForm1* Form1 = nullptr;
bool HideOnPaint = false;

namespace {
constexpr FormLayout kLayout{
    .className = "TForm1", .clientWidth = 389, .clientHeight = 89, .left = 0, .top = 0, .borderWidth = 0};
}  // namespace

TForm1::TForm1() : Form(kLayout) {
    Shape1 = Add(std::make_unique<Shape>(Bounds{1, 1, 387, 87}, /*clearBrush=*/false));
    Label1 = Add(std::make_unique<Label>(*this, Bounds{9, 34, 262, 13},
                                         "Intrati in fereastra de chat a Yahoo! Messenger si tastati"));
    Button1 = Add(std::make_unique<Button>(*this, Bounds{98, 64, 195, 17}, "OK"));
    CheckBox1 = Add(std::make_unique<CheckBox>(*this, Bounds{56, 8, 265, 17},
                                               "Executa Zimbrel YM8 la bootarea Windowsului.", clBlue));
    HotKey1 = Add(std::make_unique<HotKey>(*this, Bounds{275, 32, 105, 19}));
    HotKey1->SetValue(kHotKeyCtrl | 'E');
    SetTabOrder({CheckBox1->ControlHandle(), HotKey1->ControlHandle(), Button1->ControlHandle()});
    HotKeyManager1 = std::make_unique<HotKeyManager>();

    PopupMenu1 = std::make_unique<PopupMenu>();
    Optiuni = PopupMenu1->Add("Optiuni");
    N1 = PopupMenu1->Add("-");
    Autor = PopupMenu1->Add("Autor");
    Versiune = PopupMenu1->Add("Zimbrel YM8");
    N2 = PopupMenu1->Add("-");
    Iesire = PopupMenu1->Add("Iesire");

    OnCreate = [this] { FormCreate(); };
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
}

void TForm1::FormCreate() { ::ShowWindow(Application->Handle(), SW_HIDE); }

void TForm1::OptiuniClick() {
    HideOnPaint = false;
    Form1->Show();
}

void TForm1::AutorClick() { Form3->Show(); }

void TForm1::VersiuneClick() { Form4->Show(); }

void TForm1::IesireClick() { Application->Terminate(); }

}  // namespace zym
