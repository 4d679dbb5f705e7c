// Every internal call the engine API reaches, resolved with the calling form the API uses
// against the running player's table: a call the engine does not register, or registers with
// another signature, fails here rather than in a game. The list is written at build time by
// scripts/engine-calls from the API's sources.

#include "Classes/App/AppController.h"
#include "Runtime/Audio/AudioManager.h"
#include "platform/audio-kit/AudioKit.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/script-runtime/InternalCalls.h"
#include "testing/player/PreferenceFile.h"
#include "tools/demo-data/DemoData.h"

// The engine API's headers, for the types the signatures name.
#include "EngineCallUses.inc"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <vector>

struct EngineCallUse
{
    const char* name;
    const char* signature;
};
struct EngineCallList
{
    const EngineCallUse* uses;
    size_t count;
};

#define ENGINE_CALL_USE(name, ...) {"ZemraEngine." name, zrt::InternalCall<__VA_ARGS__>::Signature()},
#include "EngineCallUses.inc"
#undef ENGINE_CALL_USE

namespace
{
#define ENGINE_CALL_LIST(list) {list, std::size(list)},
const EngineCallList kEngineCallLists[] = {
#include "EngineCallUses.inc"
};
#undef ENGINE_CALL_LIST
} // namespace

namespace
{
TEST(EngineCallsTest, EveryCallTheEngineApiMakesIsRegisteredWithTheSignatureItIsCalledWith)
{
    {
        EGLSurfacelessContext probe;
        if (Status made = probe.Create(2, 16, 16); !made)
            GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << made.Error();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-calls-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    PlayerTesting::UsePreferenceFile(folder + "/PlayerPrefs");
    AudioManager::SetOutput(AudioKit::kOutputNoSound, std::string());

    DemoDataOptions data;
    data.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
    std::string error;
    ASSERT_TRUE(WriteDemoData(folder + "/Data", data, error)) << error;

    std::vector<std::string> missing, mistyped;
    {
        AppOptions options;
        options.dataFolder = folder + "/Data";
        options.frames = 1;
        options.manualClock = true;
        options.memoryManager = false;
        options.graphics.device = PlayerDevice::GLES20;
        options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        AppController app(options);
        ASSERT_TRUE(app.DidFinishLaunching());
        for (const EngineCallList& list : kEngineCallLists)
            for (const EngineCallUse& use : std::span(list.uses, list.count))
            {
                const zrt::InternalCallEntry entry = zrt::FindInternalCall(use.name);
                if (!entry.function)
                    missing.push_back(use.name);
                else if (std::string(entry.signature) != use.signature)
                    mistyped.push_back(std::string(use.name) + ": registered as " + entry.signature +
                                       ", called as " + use.signature);
            }
    }
    PlayerTesting::ForgetPreferenceFile();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    bool listed = false;
    for (const EngineCallList& list : kEngineCallLists)
        for (const EngineCallUse& use : std::span(list.uses, list.count))
            listed = listed || std::string(use.name) == "ZemraEngine.Time::get_deltaTime";
    EXPECT_TRUE(listed) << "the list of the API's calls misses Time.deltaTime";
    std::string missingText, mistypedText;
    for (const std::string& name : missing)
        missingText += "\n  " + name;
    for (const std::string& line : mistyped)
        mistypedText += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << missing.size() << " calls are not registered:" << missingText;
    EXPECT_TRUE(mistyped.empty()) << mistyped.size()
                                  << " calls are registered with another signature:" << mistypedText;
}
} // namespace
