#pragma once
// The player of the benchmarks that run script behaviours: started from a temporary data folder
// holding only "mainData" and the run's preference file (the five preloaded managers, build settings naming
// one scene, and a scripting manager naming the engine API's and the game's images), with the console quiet.
// The benchmark's own areas and script classes come through `registerAreas` (the player's
// option). The destructor stops the player and removes the folder. Header only: each
// benchmark program includes it once.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "testing/StartupOrAbort.h"
#include "testing/player/PreferenceFile.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class PlayerBenchData
{
public:
    explicit PlayerBenchData(std::function<void()> registerAreas)
    {
        SetLogOutputHook(&QuietConsole);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_Folder = pattern;
        PlayerTesting::UsePreferenceFile(m_Folder + "/PlayerPrefs");
        WriteMainData();
        PlayerStartupOptions options;
        options.dataFolder = m_Folder;
        options.applicationFolder = m_Folder;
        options.scripting = true;
        options.memoryManager = true;
        options.registerAreas = std::move(registerAreas);
        if (!PlayerStartup(options))
            std::abort();
    }
    ~PlayerBenchData()
    {
        (void)PlayerShutdown();
        PlayerTesting::ForgetPreferenceFile();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        SetLogOutputHook(nullptr);
    }
    PlayerBenchData(const PlayerBenchData&) = delete;
    PlayerBenchData& operator=(const PlayerBenchData&) = delete;

private:
    static int QuietConsole(int, const char*, va_list) { return 0; }

    void WriteMainData()
    {
        Zemra::RegisterInputClasses();
        Zemra::RegisterSettingsClasses();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterGameCodeStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
        SerializedFileBuilder builder;
        std::vector<Object*> made;
        int64_t local = 1;
        for (int32_t classId : {ClassID(PlayerSettings), ClassID(InputManager), ClassID(BuildSettings),
                                ClassID(GraphicsSettings), ClassID(QualitySettings)})
        {
            Object* manager = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
            if (classId == ClassID(BuildSettings))
                static_cast<Zemra::BuildSettings*>(manager)->levels = {"Assets/Main.scene"};
            builder.AddObject(local++, *manager);
            made.push_back(manager);
        }
        ByteStreamBuilder mono;
        mono.I32(0).I32(2).String("ZemraEngine.dll").String(zrt::kGameAssemblyName);
        builder.AddObject(local++, ClassID(MonoManager), mono.Data());
        builder.WriteToFile(m_Folder + "/mainData");
        for (Object* object : made)
            DeleteObject(object);
        StartupDriver::Shutdown();
    }

    std::string m_Folder;
};
