#pragma once
// The main window: tray presence, tray menu, hot-key component, and the
// settings window.

#include <memory>

#include "platform/form.h"
#include "platform/menu.h"

namespace zym {

class TForm1 final : public Form {
public:
    TForm1();

    // Finds the Messenger chat window and its controls (into ChatTarget).
    void Wind();
    // Presses the chat window's send control.
    void Send();

    // Tray menu
    std::unique_ptr<PopupMenu> PopupMenu1;
    MenuItem* Optiuni = nullptr;
    MenuItem* N1 = nullptr;
    MenuItem* Autor = nullptr;
    MenuItem* Versiune = nullptr;
    MenuItem* N2 = nullptr;
    MenuItem* Iesire = nullptr;

private:
    void FormCreate();
    void OptiuniClick();
    void AutorClick();
    void VersiuneClick();
    void IesireClick();
};

extern TForm1* Form1;

// While set, the main window hides itself at its next paint.
extern bool HideOnPaint;

}  // namespace zym
