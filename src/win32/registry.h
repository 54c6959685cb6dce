#pragma once
// The registry accessor: one per registry step. It holds a root key and at
// most one open ("current") key, which it closes when it goes.

#include <windows.h>

#include <string>

#include "win32/error.h"
#include "win32/scoped.h"

namespace zym {

// A failed key creation or value write, or a string read that met a value of
// another type. The message is the one the user sees.
class RegistryError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

class Registry {
public:
    Registry() = default;
    ~Registry() = default;  // the current key closes with current_
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Closes the current key; paths are relative to the new root afterwards.
    void SetRootKey(HKEY root);

    // Makes the key below the root current, creating it when missing and
    // canCreate is set. Always asks for full access. A failure reports
    // nothing and leaves no current key; a key current before is closed.
    bool OpenKey(const std::string& path, bool canCreate);
    bool HasCurrentKey() const { return static_cast<bool>(current_); }
    HKEY CurrentKey() const { return current_.get(); }
    void CloseKey();

    // False without a current key.
    bool ValueExists(const std::string& name) const;
    // Relative to the current key, or to the root when there is none.
    bool KeyExists(const std::string& path) const;
    // Relative to the current key, or to the root when there is none.
    // Throws "Failed to create key <path>".
    void CreateKey(const std::string& path) const;

    // REG_SZ or REG_EXPAND_SZ (left unexpanded), up to the first zero. A
    // missing or empty value, or no current key, gives "". Another type
    // throws "Invalid data type for '<name>'".
    std::string ReadString(const std::string& name) const;
    // REG_SZ with its terminating zero. Throws "Failed to set data for
    // '<name>'", also when there is no current key.
    void WriteString(const std::string& name, const std::string& value) const;
    // A failure (a missing value, no current key) is ignored.
    void DeleteValue(const std::string& name) const;

private:
    HKEY BaseKey() const { return current_ ? current_.get() : root_; }

    HKEY root_ = HKEY_LOCAL_MACHINE;
    ScopedKey current_;
};

}  // namespace zym
