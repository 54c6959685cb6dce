/*
 * Small string rules for messages, file names and titles, each building its result from its
 * arguments alone.
 */
#include "core/text_rules.h"

namespace zym {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // Letters and digits sort above '.', so they get a full stop, while a final '.', '!' or ')'
    // does not. The unsigned comparison counts accented letters as above it too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

std::string HotKeyTakenText(std::string_view hotKeyText) {
    return "Combinatia de taste " + std::string(hotKeyText) + " este folosita de alt program. Alegeti alta.";
}

std::string_view FileNameOf(std::string_view path) {
    const auto cut = path.find_last_of("\\/:");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string ApplicationTitle(std::string_view exePath) {
    std::string_view name = FileNameOf(exePath);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    std::string title(name);
    // Starts at 1 to keep the first character as it is: "C:\DIR\MYPROG.EXE" becomes "Myprog".
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = AsciiLower(title[i]);
    return title;
}

std::string RunValueText(std::string_view programFileName) {
    return "\"C:\\WINDOWS\\" + std::string(programFileName) + "\"";
}

}  // namespace zym
