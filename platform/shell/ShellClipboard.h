#pragma once
// The device's clipboard as the shell offers it. Headless it is one text for the running shell,
// empty at its start (outside a run it is empty and keeps nothing), and no system clipboard is
// touched. While the player's window is open the window system's clipboard is the device's: the
// window hands its clipboard over (ShellSystemClipboard), so what the game copies can be pasted
// into other programs and what was copied there reaches the game's paste. The game's copy events
// and the engine's copy buffer, which script code reaches through its text editor, share it.
// Any thread: the window system's clipboard is asked on the main thread only; another thread
// reads and writes the shell's own text, which the window's next poll hands on.

#include <string>

std::string ShellClipboardGetText();
void ShellClipboardSetText(const std::string& text);

// The window system's clipboard as the window offers it (main thread only).
struct ShellSystemClipboard
{
    std::string (*getText)() = nullptr;
    void (*setText)(const std::string& text) = nullptr;
};
// The window opened (the clipboard becomes the window system's) or closes (null: the shell's own
// text takes over what the window system's clipboard held last). Main thread only.
void SetShellSystemClipboard(const ShellSystemClipboard* system);
// Hands what another thread copied to the window system's clipboard; the window calls it as it
// takes its events. Main thread only.
void PumpShellClipboard();
