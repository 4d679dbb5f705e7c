#pragma once
// The window's paste from another program on the X display: the CLIPBOARD selection's text,
// asked on a connection of its own, so that the answer is not taken by the window's event loop.
// Programs offer their text as UTF-8 or, older ones, as Latin-1 only (STRING, turned into
// UTF-8 here); a large text comes over in pieces (INCR). A program that does not answer keeps
// the clipboard: the paste gives up after the wait and finds nothing. Main thread only.

#include "base/Utilities/Expected.h"

#include <chrono>
#include <optional>
#include <string>

class ShellXClipboard
{
public:
    ShellXClipboard() = default;
    ShellXClipboard(const ShellXClipboard&) = delete;
    ShellXClipboard& operator=(const ShellXClipboard&) = delete;
    ~ShellXClipboard() { Close(); }

    // Connects to the display the window is on, or says why it cannot.
    Status Open(const char* displayName);
    void Close();

    // The clipboard's text, or nothing when `ownOwner` (the window's own copy) holds it or no
    // connection is open, so that the caller reads its own copy. Empty when no program holds
    // text there, or none came within `wait` for each piece, or it is larger than any paste.
    std::optional<std::string> Paste(unsigned long ownOwner, std::chrono::milliseconds wait);

private:
    struct Connection;
    Connection* m_Connection = nullptr;
};
