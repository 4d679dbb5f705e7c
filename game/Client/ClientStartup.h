#pragma once
// The client area's start-up: the list rows' hooks to the screens around them start empty and
// are emptied again at shutdown, so a second start of the player begins as the first.

void RegisterClientStartup();
