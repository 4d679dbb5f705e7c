#pragma once
// A fresh object model with the game-code, input and bridge classes, a time manager and an
// input manager in their slots, and the script runtime with the engine's internal calls
// and the engine API's classes, started as the player starts them and stopped in TearDown.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Registers the scripting start-up as the player does: the player's internal calls (with the
// device layer's), the bridge's "scripting" step and the engine API's step
// (ZemraEngine::RegisterEngineApiStartup, which a player started with its own scripting registers
// alone from its registerAreas). A caller's own
// scripting-level steps registered afterwards run once the runtime is up; the driver's Shutdown
// stops it, so the next run starts it afresh.
void RegisterScriptedEngineStartup();

// Only the script runtime with the engine API (no object model): started in SetUp, stopped in
// TearDown.
class ScriptingRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

class ScriptingApiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Zemra::TimeManager* m_Time = nullptr;
    Zemra::InputManager* m_Input = nullptr;
};

class MonoManager;

// Gives the scripting manager the engine API's and the game's images and wakes it; its core
// table must fill without a logged error.
void WakeScriptingManagerWithoutErrors(MonoManager* manager);

// With a scripting manager over "ZemraEngine.dll" and "Assembly-CSharp.dll" in its slot; the
// test wakes it (WakeManager), which fills the core table.
class ScriptingManagerTest : public ScriptingApiTest
{
protected:
    void TearDown() override;
    void WakeManager();

    MonoManager* m_Manager = nullptr;
};

// Runs `call` and answers the "ClassName: message" of the script exception it raises
// (empty when it raises none).
template <class F> std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const zrt::ManagedException& exception)
    {
        return exception.what();
    }
    return std::string();
}
