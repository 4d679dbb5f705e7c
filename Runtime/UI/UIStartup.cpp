#include "Runtime/UI/UIStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/UIInternalCalls.h"
#include "Runtime/Utilities/StartupDriver.h"

namespace Zemra
{
void RegisterUIClasses()
{
    ProvideClassImplementation(ClassID(CanvasGroup), &UI::CanvasGroup::RegisterClass,
                               &UI::CanvasGroup::InitializeClass);
    StartupDriver::Register(StartupLevel::GameCode, "ui internal calls", &AddUIInternalCalls, nullptr);
}

void RegisterUIStartup()
{
    RegisterGameCodeStartup();
    RegisterUIClasses();
}
} // namespace Zemra
