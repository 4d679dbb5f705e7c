#pragma once
// The device's clipboard as the shell offers it: one text for the process, empty at start.
// Headless here (no system clipboard is touched); the game's copy events and the engine's
// copy buffer, which script code reaches through its text editor, share it. Any thread.

#include <string>

std::string ShellClipboardGetText();
void ShellClipboardSetText(const std::string& text);
