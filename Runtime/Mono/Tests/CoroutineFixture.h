#pragma once
// A game object "Go" with a Stepper behaviour (the test image's coroutine subjects) that has
// woken and started; coroutines started by name through the script call, their script
// Coroutine objects finalized at the end, which must leave no native record behind.

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/Tests/FrameFixture.h"

#include <memory>
#include <string>
#include <vector>

class CoroutineTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_LiveAtStart = Coroutine::GetLiveCount();
        m_Object = MakeGameObject("Go");
        m_Behaviour = AddScript(m_Object, "Stepper");
        ASSERT_NE(m_Behaviour, nullptr);
        RunFrame(); // Awake, OnEnable, Start
        TakeCalls();
    }

    void TearDown() override
    {
        // Script Coroutine objects are finalized here, freeing the records they hold.
        for (const zrt::Handle<zrt::Object>& managed : m_Managed)
            Call<void(zrt::Object*)>("ZemraEngine.Coroutine::ReleaseCoroutine")(managed.Get());
        m_Managed.clear();
        FrameTest::TearDown();
        EXPECT_EQ(Coroutine::GetLiveCount(), m_LiveAtStart);
    }

    zrt::Object* Start(const char* name, zrt::Object* value = nullptr, MonoBehaviour* behaviour = nullptr)
    {
        MonoBehaviour* target = behaviour ? behaviour : m_Behaviour;
        zrt::Object* managed = Call<zrt::Object*(zrt::Object*, zrt::String*, zrt::Object*)>(
            "ZemraEngine.MonoBehaviour::StartCoroutine")(target->GetInstance(), zrt::String::New(name),
                                                         value);
        if (managed)
            m_Managed.emplace_back(managed);
        return managed;
    }

    // Starts the coroutine from inside the first Update of the next frame.
    void StartFromUpdate(const char* name, zrt::Object* value)
    {
        std::string method = name;
        bool started = false;
        // The hook lives in native memory: the value is held there through a handle.
        auto held = std::make_shared<zrt::Handle<zrt::Object>>(value);
        GameImage::ScriptHook() = [this, method, held, started](Object*, const std::string& called) mutable
        {
            if (called == "Update" && !started)
            {
                started = true;
                Start(method.c_str(), held->Get());
            }
        };
    }

    zrt::Object* OperationObject(AsyncOperation* operation)
    {
        auto* object = zrt::New<EngineImage::AsyncOperation>();
        object->m_Ptr = operation;
        return object;
    }

    int32_t m_LiveAtStart = 0;
    Zemra::GameObject* m_Object = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    // The script Coroutine objects started, held where the collector sees them.
    std::vector<zrt::Handle<zrt::Object>> m_Managed;
};
