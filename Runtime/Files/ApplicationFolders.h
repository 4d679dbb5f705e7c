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
// Only absolute values of the variables count; without a usable HOME the account's home folder
// from the user database serves.
//
// Nothing is cached: every getter asks again, so a changed setting takes effect at once.
// The getters may run on any thread once the command line is parsed.

#include "base/Utilities/Expected.h"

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
// Creates the folder and every missing folder on the way to it for the user alone (0700), as
// the desktop's base directory rules ask of the user's data and cache folders: they hold the
// remembered account, the keychain and the crash report. Folders that exist keep their rights.
Status CreateUserFolder(const std::string& folder);

// Removes HOME and the XDG base folders (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
// XDG_STATE_HOME, XDG_RUNTIME_DIR) from the environment where they are empty or relative, so
// that the libraries the player loads (the GL driver's shader cache, the sound server's client)
// fall back to the account's folders as these getters do, instead of writing below whatever
// folder the player was started from. The process's first steps, before any other thread runs.
void ForgetUnusableUserFolders();
