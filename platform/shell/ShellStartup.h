#pragma once
// The shell's start-up step, for the areas that stand on the shell (its state is private to
// platform/shell).

// The step that makes the shell's running state. The device layer registers it below its own
// state; a test of the shell alone registers it itself.
void RegisterShellStartup();
