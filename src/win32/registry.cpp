/*
 * Reads and writes string values under one current key, which OpenKey sets and the next OpenKey,
 * CloseKey or SetRootKey closes. The value methods work on the current key alone, while KeyExists
 * and CreateKey start from BaseKey. Failures are told in three ways: OpenKey returns false,
 * CreateKey and WriteString throw, and DeleteValue stays silent.
 */
#include "win32/registry.h"

#include <vector>

namespace zym {
namespace {

void RequireStringType(DWORD type, const std::string& name) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw RegistryError("Invalid data type for '" + name + "'");
    }
}

}  // namespace

void Registry::SetRootKey(HKEY root) {
    CloseKey();
    root_ = root;
}

bool Registry::OpenKey(const std::string& path, bool canCreate) {
    // Closed before the attempt, so that after a failure no value is read from or written to the
    // key opened earlier.
    CloseKey();
    HKEY key = nullptr;
    const LONG result = canCreate ? ::RegCreateKeyExA(root_, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                      KEY_ALL_ACCESS, nullptr, &key, nullptr)
                                  : ::RegOpenKeyExA(root_, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (result != ERROR_SUCCESS) {
        return false;
    }
    current_.reset(key);
    return true;
}

void Registry::CloseKey() { current_.reset(); }

bool Registry::ValueExists(const std::string& name) const {
    return current_ &&
           ::RegQueryValueExA(current_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool Registry::KeyExists(const std::string& path) const {
    HKEY key = nullptr;
    // Asks for read rights only, so a key the user may not write to is still found; one that
    // cannot be opened counts as missing.
    if (::RegOpenKeyExA(BaseKey(), path.c_str(), 0, READ_CONTROL | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

void Registry::CreateKey(const std::string& path) const {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(BaseKey(), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        throw RegistryError("Failed to create key " + path);
    }
    ::RegCloseKey(key);
}

std::string Registry::ReadString(const std::string& name) const {
    if (!current_) {
        return {};
    }
    std::vector<char> data;
    // Size and data come from two calls, and another program may change the value between them, so
    // a value that has grown starts the round again.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            size == 0) {
            return {};
        }
        RequireStringType(type, name);
        data.resize(size);
        const LONG result = ::RegQueryValueExA(current_.get(), name.c_str(), nullptr, &type,
                                               reinterpret_cast<BYTE*>(data.data()), &size);
        if (result == ERROR_MORE_DATA) {
            continue;  // it grew since its size was asked
        }
        if (result != ERROR_SUCCESS) {
            return {};
        }
        // The value may have been replaced by one of another type since the first call.
        RequireStringType(type, name);
        // Cuts the buffer to the bytes really read, as the value may also have shrunk.
        data.resize(size);
        break;
    }
    std::string text(data.begin(), data.end());
    // Stored data need not end in a zero: "abc" gives the same text from 3 bytes without one as
    // from 4 bytes with one.
    if (const auto zero = text.find('\0'); zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

void Registry::WriteString(const std::string& name, const std::string& value) const {
    const auto size = static_cast<DWORD>(value.size() + 1);  // with the terminating zero
    if (!current_ || ::RegSetValueExA(current_.get(), name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(value.c_str()), size) != ERROR_SUCCESS) {
        throw RegistryError("Failed to set data for '" + name + "'");
    }
}

void Registry::DeleteValue(const std::string& name) const {
    if (current_) {
        ::RegDeleteValueA(current_.get(), name.c_str());
    }
}

}  // namespace zym
