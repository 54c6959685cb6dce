#pragma once
// Copying a file, with the errors the user sees when it fails.

#include <string>

#include "win32/error.h"

namespace zym {

// A file that could not be opened or created. The message is the one the
// user sees: "Cannot open file <path>" or "Cannot create file <path>".
class FileError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// True when a file (not a folder) of that path exists.
bool FileExists(const std::string& path);

// Copies source to destination, made absolute against the current folder.
// When the destination is an existing folder the copy keeps the source's
// file name there; otherwise the destination names the copy, replacing any
// file of that name. The source is read shared for reading only, through one
// 8192-byte buffer. The copy is written beside its place, flushed to the
// disk and moved there (written through) once complete, so neither a failure
// nor a power cut leaves a half-written file under the target's name.
// Throws "Cannot open file <source>" or "Cannot create file <copy's
// absolute path>".
void CopyProgramFile(const std::string& source, const std::string& destination);

// Copies source into a folder under its own file name. When there is no such
// folder nothing is made (rather than a file of the folder's name) and the
// error is "Cannot create file <folder>\<file name>".
void CopyIntoFolder(const std::string& source, const std::string& folder);

}  // namespace zym
