#pragma once
// Replacing a file whole: the bytes go to a temporary file beside it, which is renamed over the
// file once written and closed, so that a reader sees the old file or the new one, never half
// of one. A failure removes the temporary and leaves the file as it was.

#include "base/Utilities/Expected.h"

#include <string>
#include <string_view>

struct FileReplacement
{
    // The temporary file's path, beside the file (the rename stays on one file system).
    std::string temporary;
    // The temporary's permission bits, set even on a temporary left by an earlier writer.
    unsigned mode = 0600;
    // A temporary path that is a symbolic link is refused, not followed.
    bool noFollow = false;
    // The bytes reach the disk before the rename, so that a machine that stops then keeps the
    // old bytes or the new ones.
    bool sync = false;
};

// The reason reads "cannot write <temporary>: <the system's words>" when the temporary cannot be
// opened, otherwise "cannot write <path>: ...".
Status ReplaceFileContents(const std::string& path, std::string_view bytes, const FileReplacement& how);
