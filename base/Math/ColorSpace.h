#pragma once
// The active colour space as the player settings report it: 0 gamma, 1 linear, -1 when no
// player settings are loaded. The settings area installs the provider when it starts and
// removes it (null) when it stops; without a provider the answer is -1.

using ActiveColorSpaceProvider = int (*)();

void SetActiveColorSpaceProvider(ActiveColorSpaceProvider provider);
[[nodiscard]] bool HasActiveColorSpaceProvider();
int GetActiveColorSpace();

// The colour space's slot; the settings' start-up declares it (math has no start-up of its own).
void DeclareColorSpaceSeams();
