#include "Runtime/UI/UIStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIInternalCalls.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
void RegisterUIClasses()
{
    ProvideClassImplementation(ClassID(CanvasRenderer), &UI::CanvasRenderer::RegisterClass,
                               &UI::CanvasRenderer::InitializeClass);
    ProvideClassImplementation(ClassID(CanvasGroup), &UI::CanvasGroup::RegisterClass,
                               &UI::CanvasGroup::InitializeClass);
    // The canvas class start-up makes the canvas manager and installs its frame hooks; its
    // clean-up removes them.
    ProvideClassImplementation(ClassID(Canvas), &UI::Canvas::RegisterClass, &UI::Canvas::InitializeClass,
                               nullptr, &UI::Canvas::CleanupClass);
    StartupDriver::Register(StartupLevel::GameCode, "ui internal calls", &AddUIInternalCalls, nullptr);
}

void RegisterUIStartup()
{
    RegisterFiltersStartup();
    RegisterUIClasses();
}
} // namespace Zemra
