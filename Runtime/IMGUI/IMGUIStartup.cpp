#include "Runtime/IMGUI/IMGUIStartup.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIInternalCalls.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Utilities/FrameHooks.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace
{
constexpr const char* kInputEventQueueHook = "input event queue";

void EndInputEventQueueFrame()
{
    if (InputEventQueue* queue = GetInputEventQueuePtr())
        queue->EndFrame();
}

void StartIMGUI()
{
    Zemra::CreateInputEventQueue();
    Zemra::InitGUIState();
    FrameHooks::Add(FrameStage::InputEventQueueEnd, kInputEventQueueHook, &EndInputEventQueueFrame);
}

void StopIMGUI()
{
    FrameHooks::Remove(FrameStage::InputEventQueueEnd, kInputEventQueueHook);
    Zemra::CleanupGUIState();
    Zemra::DestroyInputEventQueue();
}
} // namespace

namespace Zemra
{
void RegisterIMGUIStartup()
{
    StartupDriver::Register(StartupLevel::GameCode, "immediate GUI internal calls", &AddIMGUIInternalCalls,
                            nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "immediate GUI", &StartIMGUI, &StopIMGUI);
}
} // namespace Zemra
