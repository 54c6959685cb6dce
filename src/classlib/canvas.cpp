/*
 * Keeps a GDI font in step with its description and lends it to a device context. Each setter here
 * that alters the description drops the font, and the next Handle call makes a new one. Text
 * output therefore needs Canvas::Handle again after a change of font or colour.
 */
#include "classlib/canvas.h"

#include "win32/dpi.h"

namespace zym {

TFont::TFont() {
    description_.lfHeight = -11;
    description_.lfWeight = FW_NORMAL;
    description_.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(description_.lfFaceName, "MS Sans Serif", LF_FACESIZE);
}

void TFont::Changed() {
    // GDI does not delete a font while a DC has it selected, so a stock font takes its place
    // first.
    if (selectedIn_) ::SelectObject(selectedIn_, ::GetStockObject(SYSTEM_FONT));
    selectedIn_ = nullptr;
    handle_.reset();
}

void TFont::AssignDescription(const LOGFONTA& description) {
    description_ = description;
    Changed();
}

void TFont::SetName(const char* name) {
    lstrcpynA(description_.lfFaceName, name, LF_FACESIZE);
    Changed();
}

void TFont::SetSize(int points) {
    // For example, 8 points at 96 pixels per inch give 10.67, rounded to 11 and stored as -11, the
    // constructor's default.
    description_.lfHeight = -::MulDiv(points, ScreenPixelsPerInch(), 72);
    Changed();
}

void TFont::SetBold(bool bold) {
    description_.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    Changed();
}

void TFont::SetHeight(int height) {
    description_.lfHeight = height;
    Changed();
}

void TFont::SetEscapement(int tenthsOfDegree) {
    description_.lfEscapement = tenthsOfDegree;
    Changed();
}

HFONT TFont::Handle() const {
    if (!handle_) handle_.reset(::CreateFontIndirectA(&description_));
    return static_cast<HFONT>(handle_.get());
}

Canvas::Canvas(HDC dc) : dc_(dc), savedState_(::SaveDC(dc)) {}

Canvas::~Canvas() {
    // Restoring deselects the canvas's font before the font goes.
    ::RestoreDC(dc_, savedState_);
    Font.selectedIn_ = nullptr;
}

HDC Canvas::Handle() {
    ::SelectObject(dc_, Font.Handle());
    Font.selectedIn_ = dc_;
    ::SetTextColor(dc_, Font.Color());
    ::SetBkColor(dc_, brushColor_);
    ::SetBkMode(dc_, OPAQUE);
    return dc_;
}

void Canvas::FillRect(const RECT& r) {
    ScopedGdiObject brush(::CreateSolidBrush(brushColor_));
    ::FillRect(dc_, &r, static_cast<HBRUSH>(brush.get()));
}

}  // namespace zym
