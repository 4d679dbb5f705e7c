#pragma once
// The behaviour fixture driven by whole frames of the per-frame hook table: time at
// Initialization, the fixed, normal and late behaviour passes each before its stage's
// delayed-call pass, and a "Render" marker in the Render stage. Each frame records
// "frame <n>" first, so call lists show where each step ran. Also: internal calls by name
// and the script exception they raise.

#include "Runtime/Mono/Tests/BehaviourFixture.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/script-bridge/DelayedCallFrameHooks.h"

#include <string>

class FrameTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        s_Time = m_Time;
        s_Frame = 0;
        // Beside the areas' own hooks; the run's table ends with the driver's shutdown.
        EXPECT_TRUE(FrameHooks::Add(FrameStage::Initialization, "time",
                                    []
                                    {
                                        s_Time->Update();
                                        GameImage::ScriptCalls().push_back("frame " +
                                                                           std::to_string(++s_Frame));
                                    }));
        EXPECT_TRUE(FrameHooks::Add(FrameStage::FixedUpdate, "fixed behaviours",
                                    [] { Zemra::GetFixedBehaviourManager().Update(); }));
        EXPECT_TRUE(
            FrameHooks::Add(FrameStage::Update, "behaviours", [] { Zemra::GetBehaviourManager().Update(); }));
        EXPECT_TRUE(FrameHooks::Add(FrameStage::LateUpdate, "late behaviours",
                                    [] { Zemra::GetLateBehaviourManager().Update(); }));
        EXPECT_TRUE(FrameHooks::Add(FrameStage::Render, "render",
                                    [] { GameImage::ScriptCalls().push_back("Render"); }));
        Zemra::AddDelayedCallFrameHooks();
    }

    // One frame of `seconds` game time.
    static void RunFrame(double seconds = 0.02)
    {
        BehaviourTesting::FakeNanoseconds() += static_cast<uint64_t>(seconds * 1e9 + 0.5);
        FrameHooks::RunFrame();
    }

    template <class Signature> static zrt::BoundInternalCall<Signature> Call(const char* name)
    {
        auto function = zrt::ResolveInternalCall<Signature>(name);
        EXPECT_TRUE(function) << name;
        return function;
    }

    // "" when the call returns, else "<exception class>:<message>".
    template <class F> static std::string Raised(F call)
    {
        try
        {
            call();
            return "";
        }
        catch (const zrt::ManagedException& exception)
        {
            return std::string(exception.GetException()->GetClass()->GetName()) + ":" +
                   exception.GetException()->GetMessage();
        }
    }

    static inline Zemra::TimeManager* s_Time = nullptr;
    static inline int s_Frame = 0;
};
