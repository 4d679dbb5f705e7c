#pragma once
// Loading the game managers: the global ones from "mainData" at start-up, the level ones
// after a level's objects were read. The slots themselves belong to the object model
// (Runtime/BaseClasses/GameManager.h).

#include <string>

class AwakeAfterLoadQueue;

// "" on success, else the error text.
[[nodiscard]] std::string PreloadGlobalManagers(const std::string& path);
[[nodiscard]] std::string PlayerLoadGlobalManagers(const std::string& path);
// After a level's objects were read: awakes the queued game managers (mode 3), then
// fills the slots, creating missing managers from code.
void CollectLevelGameManagers(AwakeAfterLoadQueue* queue);
