#include "Runtime/IMGUI/IMGUIStartup.h"

#include "base/Utilities/Seams.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/IMGUI/IMGUIInternalCalls.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
constexpr const char* kInputEventQueueHook = "input event queue";
constexpr const char* kGUIEventsHook = "immediate GUI events";
constexpr const char* kGUIRepaintHook = "immediate GUI repaint";

void EndInputEventQueueFrame()
{
    if (InputEventQueue* queue = GetInputEventQueuePtr())
        queue->EndFrame();
}

void SendQueuedGUIEvents()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SendQueuedEvents();
}

void RepaintGUI()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->Repaint();
}

void StartIMGUI()
{
    Zemra::CreateInputEventQueue();
    Zemra::InitGUIManager();
    Zemra::InitGUIState();
    if (!FrameHooks::Add(FrameStage::GUIEvents, kGUIEventsHook, &SendQueuedGUIEvents))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::GUIRepaint, kGUIRepaintHook, &RepaintGUI))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::InputEventQueueEnd, kInputEventQueueHook, &EndInputEventQueueFrame))
        StartupDriver::Fail();
}

void StopIMGUI()
{
    (void)FrameHooks::Remove(FrameStage::InputEventQueueEnd, kInputEventQueueHook);
    (void)FrameHooks::Remove(FrameStage::GUIRepaint, kGUIRepaintHook);
    (void)FrameHooks::Remove(FrameStage::GUIEvents, kGUIEventsHook);
    Zemra::CleanupGUIState();
    Zemra::CleanupGUIManager();
    Zemra::DestroyInputEventQueue();
}
} // namespace

namespace Zemra
{
void RegisterIMGUIClasses()
{
    // The classes keep their shared resources in the area's state.
    RegisterIMGUIStateStartup();
    ProvideClassImplementation(ClassID(GUIElement), &GUIElement::RegisterClass);
    ProvideClassImplementation(ClassID(GUILayer), &GUILayer::RegisterClass, &GUILayer::InitializeClass,
                               nullptr, &GUILayer::CleanupClass);
    ProvideClassImplementation(ClassID(GUIText), &GUIText::RegisterClass, nullptr, nullptr,
                               &GUIText::CleanupClass);
    ProvideClassImplementation(ClassID(GUITexture), &GUITexture::RegisterClass, &GUITexture::InitializeClass,
                               nullptr, &GUITexture::CleanupClass);
}

void RegisterIMGUIStartup()
{
    ZEMRA_DECLARE_SEAM(SetUserAuthorizationDialogUpdater, SeamKind::Optional, StartupLevel::GameCode,
                       &HasUserAuthorizationDialogUpdater,
                       "the player's start-up (the dialog of a pending camera or microphone request); empty: "
                       "GUI events never go to a dialog");
    RegisterIMGUIClasses();
    StartupDriver::Register(StartupLevel::GameCode, "immediate GUI internal calls", &AddIMGUIInternalCalls,
                            nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "immediate GUI style and window calls",
                            &AddIMGUIBindingCalls, nullptr);
    StartupDriver::Register(StartupLevel::GameCode, "immediate GUI", &StartIMGUI, &StopIMGUI);
}
} // namespace Zemra
