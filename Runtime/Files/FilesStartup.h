#pragma once
// The file layer's start-up step (its state is private to Runtime/Files).

// Registers the step "files state": the folder relative paths resolve against and the data folder
// the player was started from, ended by its clean-up.
void RegisterFilesStartup();
