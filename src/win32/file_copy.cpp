#include "win32/file_copy.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "core/text_rules.h"
#include "win32/scoped.h"

namespace zym {
namespace {

constexpr DWORD kBufferSize = 8192;

DWORD Attributes(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

std::string AbsolutePath(const std::string& path) {
    const DWORD size = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::string full(size, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full.empty() ? path : full;
}

// A file name in a folder, with one backslash between them.
std::string InFolder(std::string folder, std::string_view name) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + std::string(name);
}

std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of('\\');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

// The copy being written beside its place: removed unless it was moved there.
class PendingCopy {
public:
    explicit PendingCopy(const std::string& target) {
        char name[MAX_PATH] = {};
        if (::GetTempFileNameA(FolderOf(target).c_str(), "zym", 0, name)) path_ = name;
    }
    ~PendingCopy() {
        if (!path_.empty()) ::DeleteFileA(path_.c_str());
    }
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    const std::string& Path() const { return path_; }
    bool MoveTo(const std::string& target) {
        // Written through: once this returns, the new name is on the disk too.
        if (!::MoveFileExA(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
        path_.clear();
        return true;
    }

private:
    std::string path_;
};

// Reads the whole source into the copy; false on a read or write failure.
bool CopyContent(HANDLE source, HANDLE copy) {
    std::vector<char> buffer(kBufferSize);
    DWORD got = 0;
    do {
        if (!::ReadFile(source, buffer.data(), kBufferSize, &got, nullptr)) return false;
        DWORD written = 0;
        if (got > 0 && (!::WriteFile(copy, buffer.data(), got, &written, nullptr) || written != got)) return false;
    } while (got == kBufferSize);
    return true;
}

FileError FileOpenError(const std::string& path) { return FileError("Cannot open file " + path); }

FileError FileCreateError(const std::string& path) { return FileError("Cannot create file " + path); }

bool FolderExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool FileExists(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CopyProgramFile(const std::string& source, const std::string& destination) {
    std::string target = AbsolutePath(destination);
    if (FolderExists(target)) target = InFolder(target, FileNameOf(source));
    ScopedFile in(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in) throw FileOpenError(source);

    PendingCopy pending(target);
    if (pending.Path().empty()) throw FileCreateError(target);
    {
        ScopedFile out(::CreateFileA(pending.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        // The content reaches the disk before the name does: after a power cut
        // the target is either missing or whole, never a file of zeros that the
        // copy-when-missing rule would then keep.
        if (!out || !CopyContent(in.get(), out.get()) || !::FlushFileBuffers(out.get())) throw FileCreateError(target);
    }
    if (!pending.MoveTo(target)) throw FileCreateError(target);
}

void CopyIntoFolder(const std::string& source, const std::string& folder) {
    if (!FolderExists(folder)) throw FileCreateError(InFolder(AbsolutePath(folder), FileNameOf(source)));
    CopyProgramFile(source, folder);
}

}  // namespace zym
