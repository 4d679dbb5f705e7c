#pragma once
// Text, integer and yes/no preferences in the device's preference store.
//
// The store belongs to the device shell, which fills the slot below when it starts.
// While the slot is empty, reads answer the empty string (so a boolean answers its
// default) and writes are skipped.

#include <string>

struct PreferenceStoreInterface
{
    // The stored text under the key, or defaultValue when the store holds no text there.
    std::string (*getString)(const char* key, const std::string& defaultValue);
    void (*setString)(const char* key, const std::string& value);
    // The stored integer under the key, or defaultValue when the store holds no integer
    // there (nothing, or a value of another kind). May be null: integers answer defaults.
    int (*getInt)(const char* key, int defaultValue);
};

// The store is not copied: it must stay valid until the slot is emptied (null).
void SetPreferenceStore(const PreferenceStoreInterface* store);
[[nodiscard]] bool HasPreferenceStore();

std::string GetStringPreference(const char* key);
void SetStringPreference(const char* key, const std::string& value);

// The stored integer, or defaultValue.
int GetIntPreference(const char* key, int defaultValue);

// Stored as the words "yes" and "no", compared exactly; any other text (also a missing
// key) answers defaultValue.
[[nodiscard]] bool GetBoolPreference(const char* key, bool defaultValue);
void SetBoolPreference(const char* key, bool value);

// The preference store's slot; the settings' start-up declares it.
void DeclarePreferenceSeams();
