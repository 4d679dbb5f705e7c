#include "Runtime/Misc/Preferences.h"
#include "base/Utilities/Seams.h"

#include <atomic>

namespace
{
std::atomic<const PreferenceStoreInterface*> gStore{nullptr};
} // namespace

void SetPreferenceStore(const PreferenceStoreInterface* store)
{
    gStore.store(store, std::memory_order_release);
}

bool HasPreferenceStore()
{
    return gStore.load(std::memory_order_acquire) != nullptr;
}

std::string GetStringPreference(const char* key)
{
    const PreferenceStoreInterface* store = gStore.load(std::memory_order_acquire);
    if (store == nullptr || store->getString == nullptr)
        return std::string();
    return store->getString(key, std::string());
}

void SetStringPreference(const char* key, const std::string& value)
{
    const PreferenceStoreInterface* store = gStore.load(std::memory_order_acquire);
    if (store == nullptr || store->setString == nullptr)
        return;
    store->setString(key, value);
}

int GetIntPreference(const char* key, int defaultValue)
{
    const PreferenceStoreInterface* store = gStore.load(std::memory_order_acquire);
    if (store == nullptr || store->getInt == nullptr)
        return defaultValue;
    return store->getInt(key, defaultValue);
}

bool GetBoolPreference(const char* key, bool defaultValue)
{
    const std::string text = GetStringPreference(key);
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

void SetBoolPreference(const char* key, bool value)
{
    SetStringPreference(key, value ? "yes" : "no");
}

void DeclarePreferenceSeams()
{
    ZEMRA_DECLARE_SEAM(SetPreferenceStore, SeamKind::Optional, StartupLevel::GameCode, &HasPreferenceStore,
                       "the device layer's step \"player preferences\" (the preference file); empty: engine "
                       "preferences (the quality level) answer their defaults and writes are skipped");
}
