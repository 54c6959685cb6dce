#include "shell/Zimbrel1.h"

#include "bridge/Zimbrel2.h"
#include "platform/application.h"
#include "shell/Zimbrel3.h"
#include "shell/Zimbrel4.h"

namespace zym {

TForm1* Form1 = nullptr;
bool HideOnPaint = false;

namespace {
constexpr FormLayout kLayout{.className = "TForm1", .clientWidth = 389, .clientHeight = 89, .left = 0, .top = 0, .borderWidth = 0};
}  // namespace

TForm1::TForm1() : Form(kLayout) {
    PopupMenu1 = std::make_unique<PopupMenu>();
    Optiuni = PopupMenu1->Add("Optiuni");
    N1 = PopupMenu1->Add("-");
    Autor = PopupMenu1->Add("Autor");
    Versiune = PopupMenu1->Add("Zimbrel YM8");
    N2 = PopupMenu1->Add("-");
    Iesire = PopupMenu1->Add("Iesire");

    Optiuni->OnClick = [this] { OptiuniClick(); };
    Autor->OnClick = [this] { AutorClick(); };
    Versiune->OnClick = [this] { VersiuneClick(); };
    Iesire->OnClick = [this] { IesireClick(); };
    OnCreate = [this] { FormCreate(); };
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
