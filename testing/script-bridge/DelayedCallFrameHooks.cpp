#include "testing/script-bridge/DelayedCallFrameHooks.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <iterator>

namespace
{
template <int32_t Mask> void RunDelayedCalls()
{
    if (Zemra::DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr())
        delayedCalls->Update(Mask);
}

struct Pass
{
    FrameStage stage;
    const char* name;
    FrameHooks::Function function;
};

const Pass kPasses[] = {
    {FrameStage::EarlyUpdate, "delayed calls: start of frame",
     &RunDelayedCalls<Zemra::kDelayedCallStartOfFrame>},
    {FrameStage::FixedUpdate, "delayed calls: fixed step", &RunDelayedCalls<Zemra::kDelayedCallFixedStep>},
    {FrameStage::Update, "delayed calls: after update", &RunDelayedCalls<Zemra::kDelayedCallFrame>},
    {FrameStage::LateUpdate, "delayed calls: after late update", &RunDelayedCalls<Zemra::kDelayedCallFrame>},
    {FrameStage::EndOfFrame, "delayed calls: end of frame", &RunDelayedCalls<Zemra::kDelayedCallEndOfFrame>},
};
} // namespace

namespace Zemra
{
void AddDelayedCallFrameHooks()
{
    for (const Pass& pass : kPasses)
        if (!FrameHooks::Add(pass.stage, pass.name, pass.function))
            StartupDriver::Fail();
}

void RemoveDelayedCallFrameHooks()
{
    for (const Pass& pass : kPasses)
        (void)FrameHooks::Remove(pass.stage, pass.name);
}
} // namespace Zemra
