#pragma once
// What the player benchmarks' two files share: the folder the game's data is written to at the
// start of the run, and the one player the process may hold at a time (a scene benchmark's or a
// screen benchmark's), each ended before the other starts.

#include <string>

// The run's temporary folder; the game's data is in its "Data".
const std::string& AppBenchFolder();
// Ends the scene benchmarks' player, when it runs.
void EndScenePlayer();
// Ends the screen benchmarks' player and its servers, when they run.
void EndScreenRun();
