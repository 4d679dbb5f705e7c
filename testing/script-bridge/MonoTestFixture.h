#pragma once
// A fresh object model with the game-code and bridge classes, a persistent manager on a
// temporary data folder, and the test script images. LoadMonoManager writes a "mainData"
// holding a MonoManager and reads it the way the player does (read on demand, woken).

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/SettingOverrides.h"
#include "testing/script-bridge/EngineTestImage.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gtest/gtest.h>

#include "testing/object-model/InstanceIdCounter.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class MonoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterMonoClasses();
        // Below the scripting level, so its clean-up runs after the scripting clean-up.
        if (m_ObjectsOutliveScripting)
            StartupDriver::Register(StartupLevel::GameCode, "test objects", nullptr, &DeleteAllObjects);
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        SetRunTimeInstanceIdCounter(-10);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-mono-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_DataFolder = pattern;
        SettingsTesting::Set("folders.data", m_DataFolder);
        RegisterBridgeTestImages();
    }

    void TearDown() override
    {
        if (!m_ObjectsOutliveScripting)
            DeleteAllObjects();
        StartupDriver::Shutdown();
        SettingsTesting::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_DataFolder, ignored);
    }

    // m_Scripts as (m_FileID, m_PathID) pairs, then the assembly names.
    static std::vector<uint8_t> MonoManagerBytes(const std::vector<std::pair<int32_t, int32_t>>& scripts,
                                                 const std::vector<std::string>& assemblies)
    {
        ByteStreamBuilder bytes;
        bytes.I32(int32_t(scripts.size()));
        for (const auto& [fileID, pathID] : scripts)
            bytes.PPtr(fileID, pathID);
        bytes.I32(int32_t(assemblies.size()));
        for (const std::string& name : assemblies)
            bytes.String(name);
        return bytes.Data();
    }

    MonoManager* LoadMonoManager(const std::vector<std::string>& assemblies = {"ZemraEngine.dll",
                                                                               "Assembly-CSharp.dll"},
                                 const std::vector<std::pair<int32_t, int32_t>>& scripts = {})
    {
        SerializedFileBuilder mainData;
        mainData.AddObject(1, ClassID(MonoManager), MonoManagerBytes(scripts, assemblies));
        EXPECT_TRUE(mainData.WriteToFile(m_DataFolder + "/mainData"));
        Object* object = PPtrToObject(GetPersistentManager().GetInstanceIDForPathAndLocalID("mainData", 1));
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(object, GetMonoManagerPtr());
        return GetMonoManagerPtr();
    }

    static void DeleteAllObjects()
    {
        std::vector<Object*> objects;
        FindObjectsOfClassId(ClassID(Object), &objects, false);
        for (Object* object : objects)
            DeleteObject(object);
    }

    std::string m_DataFolder;
    // The objects go at the end of the run, as in the player, while scripts still run; or, when
    // set before SetUp, only after the scripting clean-up.
    bool m_ObjectsOutliveScripting = false;
};
