#pragma once
// Start-up of the downloads area (web bundles, their storage and cache, WWW downloads), at
// the game-code level:
//
//   RegisterDownloadsStartup();   // with the game code below it
//
// It adds the per-frame step that announces the completed levels of the web streams (at
// Initialization, before preloading: register it before the preload queue's step). The step
// makes the area's state (DownloadsState.h); at shutdown every transfer of the run is aborted
// and joined, every web stream's thread stopped, and the state ends: the pooled download
// buffers and the shared LZMA dictionary are freed and the bundle cache is closed.
void RegisterDownloadsStartup();
