#include "Runtime/UI/UIInternalCalls.h"

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/UI/CanvasGroup.h"

#include <iterator>

namespace
{
using Zemra::UI::CanvasGroup;

CanvasGroup& CanvasGroupSelf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<CanvasGroup>(self);
}

int32_t CanvasGroup_get_interactable(zrt::Object* self)
{
    return CanvasGroupSelf(self).GetInteractable() ? 1 : 0;
}

int32_t CanvasGroup_get_blocksRaycasts(zrt::Object* self)
{
    return CanvasGroupSelf(self).GetBlocksRaycasts() ? 1 : 0;
}

int32_t CanvasGroup_get_ignoreParentGroups(zrt::Object* self)
{
    return CanvasGroupSelf(self).GetIgnoreParentGroups() ? 1 : 0;
}

const EngineInternalCall kUICalls[] = {
    ZEMRA_ENGINE_CALL(CanvasGroup, get_interactable),
    ZEMRA_ENGINE_CALL(CanvasGroup, get_blocksRaycasts),
    ZEMRA_ENGINE_CALL(CanvasGroup, get_ignoreParentGroups),
};
} // namespace

namespace Zemra
{
void AddUIInternalCalls()
{
    AddEngineInternalCallList(kUICalls, std::size(kUICalls));
}
} // namespace Zemra
