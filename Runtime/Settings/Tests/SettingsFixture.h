#pragma once
// A fresh object model with the settings classes started, a fake preference store that
// holds integers, and fake graphics services that record what is applied to them.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/Preferences.h"
#include "Runtime/Settings/SettingsGraphicsServices.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <map>
#include <string>
#include <vector>

namespace SettingsTesting
{
struct FakeGraphics
{
    bool devicePresent = true;
    bool colorSpaceSelection = true;
    std::vector<std::string> calls;
};

inline FakeGraphics& Graphics()
{
    static FakeGraphics graphics;
    return graphics;
}

inline std::map<std::string, int>& StoredIntegers()
{
    static std::map<std::string, int> stored;
    return stored;
}

inline const SettingsGraphicsServices kFakeGraphicsServices = {
    [] { return Graphics().devicePresent; },
    [] { return Graphics().colorSpaceSelection; },
    [](int32_t level) { Graphics().calls.push_back("anisotropic " + std::to_string(level)); },
    [](int32_t limit, bool reload)
    { Graphics().calls.push_back("texture limit " + std::to_string(limit) + (reload ? " reload" : "")); },
    [](float bias) { Graphics().calls.push_back("lod bias " + std::to_string(bias)); },
    [](int32_t level) { Graphics().calls.push_back("maximum lod " + std::to_string(level)); },
};

inline const PreferenceStoreInterface kFakePreferences = {
    [](const char*, const std::string& defaultValue) { return defaultValue; },
    [](const char*, const std::string&) {},
    [](const char* key, int defaultValue)
    {
        auto found = StoredIntegers().find(key);
        return found != StoredIntegers().end() ? found->second : defaultValue;
    },
};
} // namespace SettingsTesting

class SettingsTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        Zemra::RegisterSettingsClasses();
        ObjectModelTest::SetUp();
        SettingsTesting::Graphics() = SettingsTesting::FakeGraphics();
        SettingsTesting::StoredIntegers().clear();
        SetSettingsGraphicsServices(&SettingsTesting::kFakeGraphicsServices);
        SetPreferenceStore(&SettingsTesting::kFakePreferences);
    }
    void TearDown() override
    {
        SetPreferenceStore(nullptr);
        SetSettingsGraphicsServices(nullptr);
        ObjectModelTest::TearDown();
    }
    std::vector<std::string>& GraphicsCalls() { return SettingsTesting::Graphics().calls; }
};
