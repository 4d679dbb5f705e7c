#pragma once

// The strongbox's start-up: the per-frame guard that forgets the remembered draw password
// when the loaded scene changes. Called by game/Startup's RegisterGameStartup.
void RegisterStrongboxStartup();
