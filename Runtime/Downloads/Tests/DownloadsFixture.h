#pragma once
// The downloads area started up to the game-code level (object model, persistent manager,
// web streams), with the bundle cache in a folder of the test's own. Bundles hold serialized
// files whose one object is an AssetBundle named after the file, so a file registered from a
// stream can be read back through the persistent manager.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Downloads/WebStream.h"
#include "Runtime/GameCode/AssetBundle.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Utilities/Settings.h"
#include "testing/SettingOverrides.h"
#include "testing/object-model/ObjectModelFixture.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"
#include "testing/web-bundle-builder/WebBundleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A folder of the test's own, its "ZemraCache" the bundle cache's root ("cache.folder"); the
// settings are cleared and the folder removed when the object goes.
class DownloadsCacheFolder
{
public:
    DownloadsCacheFolder()
    {
        char pattern[] = "/tmp/zemra-downloads-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        m_Path = pattern;
        SettingsTesting::Set("cache.folder", CacheRoot());
    }
    ~DownloadsCacheFolder()
    {
        SettingsTesting::Clear();
        std::filesystem::remove_all(m_Path);
    }
    DownloadsCacheFolder(const DownloadsCacheFolder&) = delete;
    DownloadsCacheFolder& operator=(const DownloadsCacheFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string CacheRoot() const { return m_Path + "/ZemraCache"; }

private:
    std::string m_Path;
};

class DownloadsTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override { RegisterDownloadsStartup(); }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }

    std::string CacheRoot() const { return m_CacheFolder.CacheRoot(); }

    // The name, padded to `size` characters with letters that do not compress (a fixed
    // sequence), so payloads span the download buffers compressed or not.
    static std::string PaddedName(const std::string& name, size_t size)
    {
        std::string padded = name;
        uint32_t state = 12345;
        while (padded.size() < size)
        {
            state = state * 1103515245u + 12345u;
            padded += static_cast<char>('a' + (state >> 16) % 26);
        }
        return padded;
    }

    // A serialized file holding one AssetBundle (local ID 1) named PaddedName(name, size).
    std::vector<uint8_t> BundleFile(const std::string& name, size_t size = 0)
    {
        auto* bundle = static_cast<Zemra::AssetBundle*>(Create(ClassID(AssetBundle)));
        bundle->SetName(PaddedName(name, size).c_str());
        SerializedFileBuilder file;
        file.AddObject(1, *bundle);
        Delete(bundle);
        return file.Build();
    }

    // The stored name of the AssetBundle in the file at the path, "" when it cannot be read.
    static std::string ReadBundleName(const std::string& path)
    {
        const int32_t id = GetPersistentManager().GetInstanceIDForPathAndLocalID(path, 1);
        auto* bundle = dynamic_cast<Zemra::AssetBundle*>(PPtrToObject(id));
        return bundle != nullptr ? bundle->GetName() : std::string();
    }

    // A stream (one reference held) fed the bytes in pieces of `chunk`, the last piece
    // finishing the download.
    static WebStream* Stream(const std::vector<uint8_t>& bytes, size_t chunk,
                             const std::string& cacheKey = "", int32_t version = 0, uint32_t crc = 0,
                             bool intoPersistentManager = true)
    {
        auto* stream = new WebStream(cacheKey, version, crc);
        stream->Retain();
        stream->SetLoadIntoPersistentManager(intoPersistentManager);
        Feed(*stream, bytes, 0, bytes.size(), chunk, true);
        return stream;
    }

    static void Feed(WebStream& stream, const std::vector<uint8_t>& bytes, size_t from, size_t to,
                     size_t chunk, bool finish)
    {
        for (size_t offset = from; offset < to; offset += chunk)
        {
            const size_t length = std::min(chunk, to - offset);
            stream.FeedData(bytes.data() + offset, length, finish && offset + length == to);
        }
        if (finish && from == to)
            stream.FeedData(nullptr, 0, true);
    }

    // Waits for what another thread does (bounded, so a fault fails instead of hanging).
    static bool WaitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    // Made before the areas start and removed after they stop.
    DownloadsCacheFolder m_CacheFolder;
};
