// The application manifest inside the program file, as Windows reads it.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win_test_support.h"

namespace {

// Loads the program as a data file, so none of its code runs, and copies out the manifest
// resource, number 1 of type 24. The copy has to be made before FreeLibrary, because the
// resource's memory belongs to the module. A file that won't load and a resource that isn't found
// both give an empty string.
std::string ManifestOf(const std::string& program) {
    HMODULE module = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return {};
    std::string text;
    if (HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        if (HGLOBAL loaded = ::LoadResource(module, found))
            text.assign(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return text;
}

TEST(Manifest, CommonControls6SystemDpiAwareAndNoExecutionLevel) {
    const std::string manifest = ManifestOf(zym::test::WindowsPath(ZYM_PROGRAM_EXE));
    ASSERT_FALSE(manifest.empty()) << "no manifest resource";
    const struct {
        const char* text;
        bool present;
    } checks[] = {
        {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", true},
        {"<dpiAware>true</dpiAware>", true},
        {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", true},  // Windows 10 and 11
        {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", true},  // Vista
        {"requestedExecutionLevel", false},
        {"PerMonitor", false},
    };
    // Plain substring search, so spacing and attribute order count. An entry with present false
    // passes when find gives npos.
    for (const auto& c : checks)
        EXPECT_EQ(manifest.find(c.text) != std::string::npos, c.present) << c.text;
}

}  // namespace
