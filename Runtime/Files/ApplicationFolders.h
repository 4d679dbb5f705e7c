#pragma once
// The application's folders. Where they lie comes from the command line or the
// settings, first match wins:
//
//   folder     option            setting              default
//   contents   -contentsfolder   folders.contents     the folder of the running executable
//   data       -datafolder       folders.data         <contents>/Data
//   documents  -documentsfolder  folders.documents    $XDG_DATA_HOME/zemra, else $HOME/.local/share/zemra
//   caches     -cachesfolder     folders.caches       $XDG_CACHE_HOME/zemra, else $HOME/.cache/zemra
//
// Nothing is cached: every getter asks again, so a changed setting takes effect at once.
// The getters may run on any thread once the command line is parsed.

#include <string>

// The application's own read-only contents (the bundle).
std::string GetApplicationContentsPath();
// Empty when neither the option, the setting nor the environment gives one.
std::string GetDocumentsFolderPath();
std::string GetCachesFolderPath();

// The read-only data folder, and its "Raw" folder of files shipped as they are.
std::string GetApplicationDataPath();
// The data folder the player was started from; it comes before the option and the
// setting. Empty clears it; kept by the running files state (FilesState.h) until its clean-up,
// outside a run it changes nothing. Main thread, before loading starts.
void SetApplicationDataPathOverride(const std::string& folder);
std::string GetStreamingAssetsPath();
// The documents and caches folders, created when missing; empty when there is none or
// it cannot be created.
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();
