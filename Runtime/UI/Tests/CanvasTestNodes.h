#pragma once
// What the canvas tests build their trees of: active game objects with a RectTransform.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/Transform.h"

namespace CanvasTesting
{
// An active game object with a reset RectTransform under `parent`; `create` makes an object
// of a class ID (the fixture's, so the test deletes it).
template <class Create>
Zemra::GameObject* NewRectNode(Create create, const char* name, Zemra::GameObject* parent = nullptr)
{
    auto* go = static_cast<Zemra::GameObject*>(create(ClassID(GameObject)));
    go->SetName(name);
    auto* rt = static_cast<Zemra::UI::RectTransform*>(create(ClassID(RectTransform)));
    go->AttachComponent(rt);
    rt->Reset();
    if (parent != nullptr)
        (void)rt->SetParent(parent->QueryTransform(), Zemra::kLocalPositionStays);
    go->Activate();
    return go;
}
} // namespace CanvasTesting
