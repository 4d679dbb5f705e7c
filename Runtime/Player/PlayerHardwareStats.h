#pragma once
// The hardware statistics report at the player's graphics start-up: one step at the graphics
// level, after the device is made, that asks for the report (sent at most once per
// installation, and only when the settings switch it on, HardwareStatistics.h) and lets the
// pending request go at shutdown.

void RegisterPlayerHardwareStatsStartup();
