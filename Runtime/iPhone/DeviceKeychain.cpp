#include "Runtime/iPhone/DeviceKeychain.h"

#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "platform/prefs/TypedKeyValueStore.h"

std::string GetDeviceKeychainPath()
{
    // Beside the preference file the player opened, else where it would open one.
    const TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore();
    const std::string opened = store != nullptr ? store->GetPath() : std::string();
    const std::string preferences = opened.empty() ? GetPlayerPrefsIPhonePath() : opened;
    const std::string fallback = preferences.empty() ? std::string() : preferences + ".keychain";
    return Settings::GetString("keychain.file", fallback.c_str());
}

Status DeviceKeychain::Open(const std::string& path)
{
    const std::string file = path.empty() ? GetDeviceKeychainPath() : path;
    if (file.empty())
    {
        ErrorString("The keychain has no file (no preference file and no setting \"keychain.file\"); secrets "
                    "are kept until the player ends");
        return Failure("the keychain has no file");
    }
    return m_Store.Open(file);
}

DeviceKeychain::~DeviceKeychain()
{
    // Every write is tried at once, so anything still to write is what a failed one left.
    if (m_Store.HasChangesToWrite())
        (void)m_Store.Sync().HasValue(); // a failure is logged by the store; nothing more can be done
}

std::optional<std::string> DeviceKeychain::Read(const std::string& name)
{
    m_Store.ReloadIfChanged(); // a secret another player in the same home stored since
    const std::optional<TypedKeyValueStore::Value> value = m_Store.Get(name);
    if (!value || value->type != TypedKeyValueStore::ValueType::kString)
        return std::nullopt;
    return value->stringValue;
}

Status DeviceKeychain::Write(const std::string& name, const std::string& secret)
{
    return Write(std::map<std::string, std::string>{{name, secret}});
}

Status DeviceKeychain::Write(const std::map<std::string, std::string>& secrets)
{
    for (const auto& [name, secret] : secrets)
        m_Store.SetString(name, secret);
    if (Status synced = m_Store.Sync(); !synced)
        return Failure("the keychain file " + m_Store.GetPath() + " could not be written: " + synced.Error());
    return Done{};
}

void DeviceKeychain::Erase(const std::string& name)
{
    // A secret another player in the same home stored since goes too (Remove takes in its file).
    if (m_Store.Remove(name) && !m_Store.Sync())
        ErrorString("The keychain could not forget a secret on disk");
}
