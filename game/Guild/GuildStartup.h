#pragma once

// The guild's start-up: its clean-up forgets the live guild screen, tip box, relief-fund
// panel and dialog, so a new start of the player finds none. Called by game/Startup's
// RegisterGameStartup.
void RegisterGuildStartup();
