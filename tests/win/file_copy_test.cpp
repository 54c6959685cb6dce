// The file copy on real files: where the copy goes, that it is byte for
// byte the source around the buffer's size, the errors the user sees, and
// that a failed copy leaves nothing behind.

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "win32/file_copy.h"
#include "win_test_support.h"

namespace {

using zym::CopyIntoFolder;
using zym::CopyProgramFile;
using zym::FileError;

// A fresh folder below the temporary folder, removed with what it holds.
class Folder {
public:
    // The process id keeps two runs of the program apart and the counter keeps folders within one
    // run apart: the third folder of process 1234 ends in zym-copy-1234-3.
    Folder() {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns a path that already ends in a backslash, so none is put between it
        // and the name.
        path_ =
            std::string(temp) + "zym-copy-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count_);
        ::CreateDirectoryA(path_.c_str(), nullptr);
    }
    // Runs at the end of the scope, so a test that an ASSERT leaves early still removes its
    // folder.
    ~Folder() { Remove(path_); }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Only joins the text: the name may lead through subfolders, and nothing needs to exist there.
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    const std::string& Path() const { return path_; }

    // The names in the folder.
    std::set<std::string> Names() const {
        // A set, so that comparisons don't depend on the order in which the file system lists the
        // entries. Subfolders count as names too.
        std::set<std::string> names;
        WIN32_FIND_DATAA found{};
        HANDLE search = ::FindFirstFileA((path_ + "\\*").c_str(), &found);
        // A folder that can't be listed gives the same empty set as one that holds nothing.
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") names.insert(name);
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
        return names;
    }

private:
    // Works depth first, because RemoveDirectoryA takes away only an empty folder.
    static void Remove(const std::string& path) {
        WIN32_FIND_DATAA found{};
        HANDLE search = ::FindFirstFileA((path + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                // Without this skip the recursion would go into the folder itself again and up
                // into its parent, deleting files there.
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path + "\\" + name);
                else
                    ::DeleteFileA((path + "\\" + name).c_str());
            } while (::FindNextFileA(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryA(path.c_str());
    }

    std::string path_;
    // Shared by all Folder objects and raised before use, so the first folder gets 1.
    static inline int count_ = 0;
};

void WriteFile(const std::string& path, const std::string& content) { zym::test::WriteWholeFile(path, content); }

std::string ReadFile(const std::string& path) { return zym::test::ReadWholeFile(path).value_or("<missing>"); }

// Bytes that differ from place to place, so a misplaced block shows.
std::string Content(std::size_t size) {
    std::string content(size, '\0');
    // i * 7 alone repeats every 256 bytes, so 8192-byte blocks would all look alike; i / 251
    // shifts the pattern. Byte 0 is 0, while byte 8192 is 0 + 32 = 32.
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return content;
}

// The message of the error a copy raises; "" when it raises none.
std::string ErrorOf(const std::string& source, const std::string& destination,
                    void (*copy)(const std::string&, const std::string&) = CopyProgramFile) {
    // Only a FileError becomes text; another exception passes through and fails the test.
    try {
        copy(source, destination);
    } catch (const FileError& e) {
        return e.what();
    }
    return "";
}

TEST(FileCopy, CopiesByteForByteAroundTheBufferSizeToAFolderOrAFile) {
    // Nothing, a single byte, one byte either side of 8192, exact multiples of it, and 20000 = 2 *
    // 8192 + 3616, which ends in a partial block.
    const std::size_t sizes[] = {0, 1, 8191, 8192, 8193, 16384, 20000};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        // New folders for each size, so a copy left by an earlier size can't satisfy a check.
        Folder from;
        Folder to;
        const std::string content = Content(size);
        WriteFile(from / "Program.exe", content);

        // A folder, with or without its closing backslash: the copy keeps the name.
        ASSERT_EQ(ErrorOf(from / "Program.exe", to.Path()), "");
        EXPECT_EQ(ReadFile(to / "Program.exe"), content);
        ::DeleteFileA((to / "Program.exe").c_str());
        // The first copy was deleted just before, so this one has to create the file again.
        ASSERT_EQ(ErrorOf(from / "Program.exe", to.Path() + "\\"), "");
        EXPECT_EQ(ReadFile(to / "Program.exe"), content);
        // A file path names the copy, replacing what stood there.
        WriteFile(to / "Other.bin", "an older file, longer than some of the copies");
        // The older file has 45 bytes: at sizes 0 and 1 its tail would show if the copy did not
        // cut it off.
        ASSERT_EQ(ErrorOf(from / "Program.exe", to / "Other.bin"), "");
        EXPECT_EQ(ReadFile(to / "Other.bin"), content);

        EXPECT_EQ(to.Names(), (std::set<std::string>{"Other.bin", "Program.exe"}));
        EXPECT_EQ(ReadFile(from / "Program.exe"), content);
    }
}

TEST(FileCopy, ARelativeDestinationIsTakenFromTheCurrentFolder) {
    Folder from;
    Folder current;
    WriteFile(from / "Program.exe", "program");
    char before[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, before);
    ::SetCurrentDirectoryA(current.Path().c_str());
    ::CreateDirectoryA("sub", nullptr);
    // The current folder belongs to the whole process, so the results are only collected here and
    // checked once it has been set back.
    const std::string toFile = ErrorOf(from / "Program.exe", "copy.bin");
    const std::string toFolder = ErrorOf(from / "Program.exe", "sub");
    const std::string missing = ErrorOf(from / "Program.exe", "missing\\copy.bin");
    ::SetCurrentDirectoryA(before);

    EXPECT_EQ(toFile, "");
    EXPECT_EQ(ReadFile(current / "copy.bin"), "program");
    EXPECT_EQ(toFolder, "");
    EXPECT_EQ(ReadFile(current / "sub\\Program.exe"), "program");
    // The error names the full path, although the destination was given as a relative one.
    EXPECT_EQ(missing, "Cannot create file " + (current / "missing\\copy.bin"));
}

TEST(FileCopy, FailuresRaiseTheirErrorsAndLeaveNothingNewBehind) {
    Folder from;
    Folder to;
    WriteFile(from / "Program.exe", Content(10000));
    WriteFile(from / "Busy.exe", "being written");
    // This handle shares both reading and writing, so it does not itself keep a reader out: the
    // copy fails because its own open does not tolerate a writer. It has to stay open until the
    // cases have run.
    HANDLE writer = ::CreateFileA((from / "Busy.exe").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    WriteFile(to / "Kept.txt", "kept");
    ::CreateDirectoryA((to / "Program.exe").c_str(), nullptr);  // a folder where the copy would go

    const struct {
        std::string source;
        std::string destination;
        std::string error;
    } cases[] = {
        {from / "Missing.exe", to.Path(), "Cannot open file " + (from / "Missing.exe")},
        // Others may read the source while it is copied, but not write it.
        {from / "Busy.exe", to.Path(), "Cannot open file " + (from / "Busy.exe")},
        {from / "Program.exe", to / "No folder\\Program.exe", "Cannot create file " + (to / "No folder\\Program.exe")},
        {from / "Program.exe", to.Path(), "Cannot create file " + (to / "Program.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.destination);
        EXPECT_EQ(ErrorOf(c.source, c.destination), c.error);
    }
    ::CloseHandle(writer);

    // Program.exe here is the folder made above, not a copy.
    EXPECT_EQ(to.Names(), (std::set<std::string>{"Kept.txt", "Program.exe"}));
    EXPECT_EQ(ReadFile(to / "Kept.txt"), "kept");
    EXPECT_EQ(from.Names(), (std::set<std::string>{"Busy.exe", "Program.exe"}));
}

// CopyIntoFolder takes its destination as a folder in every case, where CopyProgramFile would take
// a name that doesn't exist yet for the copy's file name, as with copy.bin above.
TEST(FileCopy, IntoAFolderThatIsNotThereMakesNothingOfItsName) {
    Folder from;
    Folder to;
    WriteFile(from / "Program.exe", "program");
    WriteFile(to / "Kept.txt", "kept");
    const struct {
        std::string folder;
        std::string error;
    } cases[] = {
        {to.Path(), ""},
        {to / "No folder", "Cannot create file " + (to / "No folder\\Program.exe")},
        {to / "Kept.txt", "Cannot create file " + (to / "Kept.txt\\Program.exe")},  // a file, not a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ErrorOf(from / "Program.exe", c.folder, CopyIntoFolder), c.error);
    }
    EXPECT_EQ(ReadFile(to / "Program.exe"), "program");
    EXPECT_EQ(ReadFile(to / "Kept.txt"), "kept");
    // No file called "No folder" has appeared, and the copy from the first case survived the two
    // failures after it.
    EXPECT_EQ(to.Names(), (std::set<std::string>{"Kept.txt", "Program.exe"}));
}

}  // namespace
