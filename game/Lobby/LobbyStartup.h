#pragma once
// The lobby's start-up: its script classes, and the scene loader, reconnection and device
// identifier that its plain code reaches through slots, filled from the engine API.

void RegisterLobbyStartup();
