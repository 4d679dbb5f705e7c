#pragma once
// The device's clipboard as the shell offers it: one text for the running shell, empty at its
// start (outside a run it is empty and keeps nothing).
// Headless here (no system clipboard is touched); the game's copy events and the engine's
// copy buffer, which script code reaches through its text editor, share it. Any thread.

#include <string>

std::string ShellClipboardGetText();
void ShellClipboardSetText(const std::string& text);
