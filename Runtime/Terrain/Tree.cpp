#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"

namespace Zemra
{
namespace
{
// Looked up at each use: the name table starts afresh with every start of the shader system.
int WindPropertyId()
{
    return FastPropertyName::Init("_Wind");
}
} // namespace

template <class TransferFunction> void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ZEMRA_IMPLEMENT_SERIALIZE(Tree)

void Tree::InitializeClass()
{
    RegisterMessageHandler(
        ClassID(Tree), kOnWillRenderObject,
        [](Object* receiver, int32_t, MessageData&) { static_cast<Tree*>(receiver)->OnWillRenderObject(); },
        0);
}

void Tree::OnWillRenderObject()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Only a plain mesh renderer takes the wind.
    auto* renderer = static_cast<Renderer*>(gameObject->QueryComponentByExactClassId(ClassID(MeshRenderer)));
    if (renderer == nullptr)
        return;
    // The wind zones pulse with the clock; without one there is no wind.
    const Vector4f force = GetTimeManagerPtr() != nullptr
                               ? GetWindManager().ComputeWindForce(renderer->GetWorldAABB())
                               : Vector4f(0, 0, 0, 0);
    Vector3f local(force.x, force.y, force.z);
    if (Transform* transform = gameObject->QueryTransform())
        local = transform->InverseTransformDirection(local);
    RendererPropertyBlock& block = renderer->GetOrCreateCustomProperties();
    block.Clear();
    const float wind[4] = {local.x, local.y, local.z, force.w};
    block.AddVector(WindPropertyId(), wind);
    renderer->ComputeCustomPropertiesHash();
}
} // namespace Zemra
