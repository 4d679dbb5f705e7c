#pragma once
// Start-up of the downloads area (web bundles, their storage and cache, WWW downloads), at
// the game-code level:
//
//   RegisterDownloadsStartup();   // with the game code below it
//
// It adds the per-frame step that announces the completed levels of the web streams (at
// Initialization, before preloading: register it before the preload queue's step). At
// shutdown every web stream's thread is stopped, the pooled download buffers and the shared
// LZMA dictionary are freed and the bundle cache is closed.
void RegisterDownloadsStartup();
