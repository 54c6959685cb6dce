// The hot-key text conversions over the English key names: a plain letter,
// a key found late in the code scan, and a text that names no key at all
// (the scan runs to the end and fails).

#include <benchmark/benchmark.h>

#include <string_view>

#include "core/hotkey_text.h"
#include "core/key_names_english.h"

namespace {

const zym::HotKeyTextForm& EnglishForm() {
    static const zym::EnglishKeyNames names;
    static const zym::HotKeyTextForm form(names);
    return form;
}

void BM_ParseHotKeyText(benchmark::State& state, std::string_view text) {
    const auto& form = EnglishForm();
    for (auto _ : state) {
        std::string_view input = text;
        benchmark::DoNotOptimize(input);
        benchmark::DoNotOptimize(zym::ParseHotKeyText(form, input));
    }
}

// The value is the one the text reads as, so the three cases match the
// parsing ones ("Ctrl+Nope" reads as 0, the empty hot key).
void BM_FormatHotKeyText(benchmark::State& state, std::string_view text) {
    const auto& form = EnglishForm();
    const zym::HotKeyValue parsed = zym::ParseHotKeyText(form, text);
    for (auto _ : state) {
        zym::HotKeyValue value = parsed;
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(zym::FormatHotKeyText(form, value));
    }
    state.SetLabel(parsed ? zym::FormatHotKeyText(form, parsed) : "(0)");
}

BENCHMARK_CAPTURE(BM_ParseHotKeyText, CtrlE, std::string_view("Ctrl+E"));
BENCHMARK_CAPTURE(BM_ParseHotKeyText, CtrlScrollLock, std::string_view("Ctrl+Scroll Lock"));
BENCHMARK_CAPTURE(BM_ParseHotKeyText, CtrlNope, std::string_view("Ctrl+Nope"));
BENCHMARK_CAPTURE(BM_FormatHotKeyText, CtrlE, std::string_view("Ctrl+E"));
BENCHMARK_CAPTURE(BM_FormatHotKeyText, CtrlScrollLock, std::string_view("Ctrl+Scroll Lock"));
BENCHMARK_CAPTURE(BM_FormatHotKeyText, CtrlNope, std::string_view("Ctrl+Nope"));

}  // namespace

BENCHMARK_MAIN();
