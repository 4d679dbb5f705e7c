#pragma once
// What the file layer keeps while it runs: the folder relative paths resolve against and the data
// folder the player was started from. One object that the area's step ("files state", at the core
// level) makes and its clean-up ends, so a second start finds neither folder of the first; outside
// a run relative paths are the process's own and no data folder comes first.
//
// Threads: written by the start-up on the main thread before loading starts and ended after it
// stops; read from any thread in between.

#include "Runtime/Files/FilesStartup.h"

#include <string>

struct FilesState
{
    std::string relativePathBase;
    std::string dataPathOverride;
};

// Null while the area is not started.
FilesState* GetFilesState();
