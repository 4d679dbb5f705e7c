#pragma once
// The client area's start-up: the video panel's script classes; the list rows' hooks to the
// screens around them and the live video panel are emptied at shutdown, so a second start of
// the player begins as the first.

void RegisterClientStartup();
