#include "Runtime/Mono/ScriptMessages.h"

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingState.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <vector>

namespace
{
// The kind's slot in the bridge's running state; null for another kind or outside a run.
ScriptCollisionConverter* CollisionConverterSlot(ScriptingState* state, int32_t parameterKind)
{
    if (state == nullptr)
        return nullptr;
    if (parameterKind == kMessageParameterCollision)
        return &state->collisionConverter;
    if (parameterKind == kMessageParameterCollision2D)
        return &state->collision2DConverter;
    return nullptr;
}

bool IsCollisionKind(int32_t parameterKind)
{
    return parameterKind == kMessageParameterCollision || parameterKind == kMessageParameterCollision2D;
}
} // namespace

void SetScriptCollisionConverter(int32_t parameterKind, ScriptCollisionConverter converter)
{
    if (!IsCollisionKind(parameterKind))
    {
        ErrorString(FormatString("No collision message parameter kind %d", parameterKind));
        return;
    }
    if (ScriptCollisionConverter* slot = CollisionConverterSlot(EnsureScriptingState(), parameterKind))
        *slot = converter;
}

ScriptCollisionConverter GetScriptCollisionConverter(int32_t parameterKind)
{
    ScriptCollisionConverter* slot = CollisionConverterSlot(GetScriptingState(), parameterKind);
    return slot != nullptr ? *slot : nullptr;
}

bool SendMessageToScripts(Zemra::GameObject& gameObject, const char* methodName, zrt::Object* argument)
{
    if (!gameObject.IsActive() || gameObject.GetComponentCount() == 0)
        return false;
    const int32_t gameObjectId = gameObject.GetInstanceID();
    bool found = false;
    // Callees may add or remove components: the count is read on every round.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (!behaviour || !behaviour->GetInstance())
            continue;
        ScriptingMethodPtr method = behaviour->FindMethod(methodName);
        if (!method)
            continue;
        behaviour->CallMethod(method, argument);
        if (FindObjectNoLock(gameObjectId) == nullptr)
            return true;
        found = true;
    }
    return found;
}

bool BroadcastMessageToScripts(Zemra::GameObject& gameObject, const char* methodName, zrt::Object* argument)
{
    const int32_t gameObjectId = gameObject.GetInstanceID();
    bool result = SendMessageToScripts(gameObject, methodName, argument);
    // A callee may have destroyed the game object itself.
    if (FindObjectNoLock(gameObjectId) != &gameObject)
        return result;
    Zemra::Transform* transform = gameObject.QueryTransform();
    if (!transform)
        return result;
    // Taken before any child is called: callees may reorder or destroy children.
    std::vector<int32_t> children;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Zemra::Transform* child = transform->GetChild(i))
            children.push_back(child->GetGameObjectInstanceID());
    for (int32_t childId : children)
    {
        Object* object = FindObjectNoLock(childId);
        if (object && object->GetClassID() == ClassID(GameObject))
            result |=
                BroadcastMessageToScripts(*static_cast<Zemra::GameObject*>(object), methodName, argument);
    }
    return result;
}
