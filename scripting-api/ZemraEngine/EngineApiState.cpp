#include "scripting-api/ZemraEngine/EngineApiState.h"

#include "base/Utilities/AreaState.h"
#include "base/Utilities/Log.h"
#include "scripting-api/ZemraEngine/EngineApi.h"

#include <cstdlib>

namespace ZemraEngine
{
namespace
{
// The one pointer to the running engine API's state: set by its start-up step, cleared by its
// clean-up.
EngineApiState* gEngineApiState = nullptr;
using EngineApiStateSteps = AreaStateSteps<EngineApiState, gEngineApiState>;

void StartEngineApi()
{
    RegisterScriptingApiClasses();
    EngineApiStateSteps::Create();
}
} // namespace

EngineApiState::~EngineApiState()
{
    // A later finalizer of the master event then finds no record to free.
    if (Event* master = masterEvent.Get(); master != nullptr && master->m_Ptr != nullptr)
        master->Finalize();
    // The label style's record goes with the run too (its finalizer then finds none).
    if (GUIStyle* style = labelStyle.Get(); style != nullptr && style->m_Ptr != nullptr)
        style->Finalize();
    if (logCallback.load(std::memory_order_acquire) != nullptr)
        Application::RegisterLogCallback(nullptr);
}

EngineApiState& GetEngineApiState()
{
    if (gEngineApiState == nullptr)
    {
        ErrorString("The engine API was used outside its start-up (ZemraEngine::RegisterEngineApiStartup)");
        std::abort();
    }
    return *gEngineApiState;
}

GenericClassTable* EngineApiGenericClasses()
{
    return gEngineApiState != nullptr ? &gEngineApiState->genericClasses : nullptr;
}

EngineApiState* FindEngineApiState()
{
    return gEngineApiState;
}

void RegisterEngineApiStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "engine api classes", &StartEngineApi,
                            &EngineApiStateSteps::Destroy);
}
} // namespace ZemraEngine
