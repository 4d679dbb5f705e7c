#pragma once
// The network layer's start-up step ("game network", at the scripting level, after the
// framework whose main-thread queue its replies may reach): it makes the layer's state for a
// run of the game (connection manager, main-thread queue, router, start-up answer's hooks,
// web-service address, JSON writer, the records every scene shares). Its clean-up waits for
// the running web requests, closes every connection and ends that state, so a new start of the
// player (or the next test) begins as the first did.

void RegisterGameNetStartup();
