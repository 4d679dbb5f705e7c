#pragma once
// The player preferences: small named integers, floats and texts that survive restarts,
// kept in the device's preference store (platform/prefs: one file, see
// TypedKeyValueStore.h).
//
// Keys: every '@' is stored as '_', so two keys that differ only there name one value.
// Types are strict: a reader answers its default unless the stored value has its type
// (an integer read as float, a float read as integer, a number read as text: default).
// Writes are visible at once and reach the file at Sync, and at the end of the frame in
// which they were made (as the device flushes its user defaults by itself).

#include "base/Utilities/Expected.h"

#include <cstdint>
#include <string>

class TypedKeyValueStore;

namespace PlayerPrefsIPhone
{
[[nodiscard]] bool SetInt(const std::string& key, int32_t value);
[[nodiscard]] bool SetFloat(const std::string& key, float value);
[[nodiscard]] bool SetString(const std::string& key, const std::string& value);
int32_t GetInt(const std::string& key, int32_t defaultValue);
float GetFloat(const std::string& key, float defaultValue);
std::string GetString(const std::string& key, const std::string& defaultValue);
[[nodiscard]] bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();
void Sync();

// The running device layer's store (DeviceState.h: in memory from the run's start, bound to no
// file until start-up opens it); null outside a run, where writes are refused (false) and
// readers answer their defaults.
TypedKeyValueStore* GetStore();
} // namespace PlayerPrefsIPhone

// The preference file: the setting "prefs.file", else "PlayerPrefs" in the documents
// folder; empty when there is no documents folder.
std::string GetPlayerPrefsIPhonePath();

// Start-up (shell level, before the engine reads its first preference): opens the store
// at `path` (GetPlayerPrefsIPhonePath() when empty) and installs it as the engine's
// preference store (SetPreferenceStore). A failure (logged here) when the file was damaged or
// there is no path; the store then works in memory (and from the fresh file once it is written).
// Adds the frame hook (PostRender) that writes the frame's changes.
Status InitPlayerPrefsIPhone(const std::string& path = std::string());
// How often a frame's end has woken the preference writer since the process started: only a
// frame that changed a preference (or follows a failed write) wakes it.
uint64_t GetPreferenceWriterWakes();
// Shutdown: removes that hook, writes the store, empties the engine's preference slot and
// unbinds the file.
void ReleasePlayerPrefsIPhone();

// The device's unique identifier: a random UUID made on first use and kept in the
// preferences (key "ZemraDeviceIdentifier", written to the file at once), upper-case
// hexadecimal in the 8-4-4-4-12 form.
std::string GetDeviceUniqueIdentifier();
