#include "Runtime/iPhone/PlayerPrefsIPhone.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Misc/Preferences.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Guid.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/prefs/TypedKeyValueStore.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>

namespace
{
using Value = TypedKeyValueStore::Value;
using ValueType = TypedKeyValueStore::ValueType;

std::string StoredKey(const std::string& key)
{
    std::string stored = key;
    std::replace(stored.begin(), stored.end(), '@', '_');
    return stored;
}

std::string PreferenceGetString(const char* key, const std::string& defaultValue)
{
    return PlayerPrefsIPhone::GetString(key, defaultValue);
}

void PreferenceSetString(const char* key, const std::string& value)
{
    (void)PlayerPrefsIPhone::SetString(key, value);
}

int PreferenceGetInt(const char* key, int defaultValue)
{
    return PlayerPrefsIPhone::GetInt(key, defaultValue);
}

const PreferenceStoreInterface kPreferenceStore = {&PreferenceGetString, &PreferenceSetString,
                                                   &PreferenceGetInt};

const char kDeviceIdentifierKey[] = "ZemraDeviceIdentifier";
const char kWriteChangesHook[] = "preference writes";
} // namespace

namespace PlayerPrefsIPhone
{
TypedKeyValueStore* GetStore()
{
    DeviceState* device = GetDeviceState();
    return device != nullptr ? &device->preferences : nullptr;
}
} // namespace PlayerPrefsIPhone

namespace
{
std::optional<Value> StoredValue(const std::string& key)
{
    const TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore();
    return store != nullptr ? store->Get(StoredKey(key)) : std::nullopt;
}
} // namespace

namespace PlayerPrefsIPhone
{
bool SetInt(const std::string& key, int32_t value)
{
    TypedKeyValueStore* store = GetStore();
    if (store != nullptr)
        store->SetInt(StoredKey(key), value);
    return store != nullptr;
}

bool SetFloat(const std::string& key, float value)
{
    TypedKeyValueStore* store = GetStore();
    if (store != nullptr)
        store->SetFloat(StoredKey(key), value);
    return store != nullptr;
}

bool SetString(const std::string& key, const std::string& value)
{
    TypedKeyValueStore* store = GetStore();
    if (store != nullptr)
        store->SetString(StoredKey(key), value);
    return store != nullptr;
}

int32_t GetInt(const std::string& key, int32_t defaultValue)
{
    const auto value = StoredValue(key);
    return value && value->type == ValueType::kInt ? value->intValue : defaultValue;
}

float GetFloat(const std::string& key, float defaultValue)
{
    const auto value = StoredValue(key);
    return value && value->type == ValueType::kFloat ? value->floatValue : defaultValue;
}

std::string GetString(const std::string& key, const std::string& defaultValue)
{
    const auto value = StoredValue(key);
    return value && value->type == ValueType::kString ? value->stringValue : defaultValue;
}

bool HasKey(const std::string& key)
{
    return StoredValue(key).has_value();
}

void DeleteKey(const std::string& key)
{
    if (TypedKeyValueStore* store = GetStore())
        (void)store->Remove(StoredKey(key));
}

void DeleteAll()
{
    if (TypedKeyValueStore* store = GetStore())
        store->Clear();
}

void Sync()
{
    if (TypedKeyValueStore* store = GetStore())
        (void)store->Sync().HasValue(); // the store logs a write that failed and keeps its values
}
} // namespace PlayerPrefsIPhone

namespace
{
// The device writes its user defaults by itself soon after they change, not only when the
// application pauses or ends: a player killed without notice keeps what it stored before its
// last frame ended. It writes them on a thread of its own, so a slow flash chip (or another
// player holding the folder's lock) never holds a frame: the frame's end only wakes the writer.
// What a second player in the same home saved is taken in at the frame's end (one stat).
class PreferenceWriter
{
public:
    ~PreferenceWriter() { Stop(); }
    [[nodiscard]] Status Start()
    {
        {
            Mutex::AutoLock lock(m_Lock);
            m_Due = false;
            m_Stopping = false;
        }
        return StartThread(m_Thread, [this] { Run(); });
    }
    bool Running() const { return m_Thread.joinable(); }
    void Wake()
    {
        Mutex::AutoLock lock(m_Lock);
        m_Due = true;
        ++m_Wakes;
        m_Changed.NotifyOne();
    }
    uint64_t Wakes()
    {
        Mutex::AutoLock lock(m_Lock);
        return m_Wakes;
    }
    // Ends the thread once the write it was last woken for is done.
    void Stop()
    {
        if (!m_Thread.joinable())
            return;
        {
            Mutex::AutoLock lock(m_Lock);
            m_Stopping = true;
            m_Changed.NotifyOne();
        }
        m_Thread.join();
    }

private:
    void Run()
    {
        for (;;)
        {
            {
                Mutex::AutoLock lock(m_Lock);
                while (!m_Due && !m_Stopping)
                    m_Changed.Wait(m_Lock);
                if (!m_Due)
                    return; // stopped, with every change it was woken for written
                m_Due = false;
            }
            if (TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore())
                (void)store->SyncChanges().HasValue(); // logged by the store, tried again at the next change
        }
    }

    Mutex m_Lock;
    ConditionVariable m_Changed;
    bool m_Due GUARDED_BY(m_Lock) = false;
    bool m_Stopping GUARDED_BY(m_Lock) = false;
    uint64_t m_Wakes GUARDED_BY(m_Lock) = 0;
    std::thread m_Thread;
};

PreferenceWriter g_Writer;

void WriteChangedPreferences()
{
    TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore();
    if (store == nullptr)
        return;
    store->ReloadIfChanged();
    // A frame that changed nothing leaves the writer asleep: an idle screen costs it no wakeup.
    if (!store->HasChangesToWrite())
        return;
    if (g_Writer.Running())
        g_Writer.Wake();
    else
        (void)store->SyncChanges().HasValue(); // no thread for it: written here
}
} // namespace

uint64_t GetPreferenceWriterWakes()
{
    return g_Writer.Wakes();
}

std::string GetPlayerPrefsIPhonePath()
{
    std::string documents = GetDocumentsFolderPath();
    const std::string fallback = documents.empty() ? std::string() : documents + "/PlayerPrefs";
    return Settings::GetString("prefs.file", fallback.c_str());
}

Status InitPlayerPrefsIPhone(const std::string& path)
{
    TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore();
    if (store == nullptr)
    {
        ErrorString("Preferences: the device layer is not started; no preference is kept");
        return Failure("the device layer is not started");
    }
    const std::string file = path.empty() ? GetPlayerPrefsIPhonePath() : path;
    // The application's own documents folder always exists on the device; on a fresh machine it
    // is made here, or no preference would ever be written. A file named by the settings is
    // taken as it is.
    const std::string documents = GetDocumentsFolderPath();
    if (path.empty() && !documents.empty() && file == documents + "/PlayerPrefs")
    {
        if (const Status made = CreateUserFolder(documents); !made)
            ErrorString(
                FormatString("The documents folder '%s' could not be made (%s); preferences are not kept",
                             documents.c_str(), made.Error().c_str()));
    }
    if (file.empty())
        ErrorString(
            "Preferences: no preference file (no documents folder); preferences are kept in memory only");
    Status opened =
        file.empty() ? Status(Failure("no preference file (no documents folder)")) : store->Open(file);
    SetPreferenceStore(&kPreferenceStore);
    (void)FrameHooks::Remove(FrameStage::PostRender, kWriteChangesHook); // a start without a release
    if (!FrameHooks::Add(FrameStage::PostRender, kWriteChangesHook, &WriteChangedPreferences))
        ErrorString("Preferences: changes reach the file only when the player pauses or ends");
    g_Writer.Stop(); // a start without a release
    if (const Status started = g_Writer.Start(); !started)
        ErrorString("Preferences: changes are written at the frame's end (" + started.Error() + ")");
    return opened;
}

void ReleasePlayerPrefsIPhone()
{
    (void)FrameHooks::Remove(FrameStage::PostRender, kWriteChangesHook);
    g_Writer.Stop();
    PlayerPrefsIPhone::Sync();
    SetPreferenceStore(nullptr);
    if (TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore())
        store->Close();
}

std::string GetDeviceUniqueIdentifier()
{
    TypedKeyValueStore* store = PlayerPrefsIPhone::GetStore();
    // Another copy of the app on this folder may have made it since this one read the file.
    if (store != nullptr)
        store->ReloadIfChanged();
    std::string identifier = PlayerPrefsIPhone::GetString(kDeviceIdentifierKey, std::string());
    if (!identifier.empty())
        return identifier;

    GUID guid;
    GenerateGUID(guid);
    if (!guid.IsValid())
        return std::string(); // no random source; the failure is logged, nothing is stored
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<unsigned char>(guid.data[i / 4] >> (8 * (i % 4)));
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    identifier = text;
    if (store == nullptr || PlayerPrefsIPhone::HasKey(kDeviceIdentifierKey))
    {
        (void)PlayerPrefsIPhone::SetString(kDeviceIdentifierKey, identifier); // a value of another type
        PlayerPrefsIPhone::Sync();
        return identifier;
    }
    // One device has one identifier: a copy of the app that wrote its own first, unseen here yet,
    // keeps it, and this copy takes it from the write.
    store->SetStringIfAbsent(kDeviceIdentifierKey, identifier);
    PlayerPrefsIPhone::Sync();
    return PlayerPrefsIPhone::GetString(kDeviceIdentifierKey, identifier);
}
