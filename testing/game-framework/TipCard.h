#pragma once
// A tip's card for the game screens' tests, and where a press on the screen ends.
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "toolkit/Core/Sprites/UISprite.h"

namespace TipCard
{
// The card as the game's data makes it: a face of 380 x 200 whose collider covers the face.
inline void Make(ZemraEngine::GameObject* card)
{
    UISprite* face = card->AddComponent<UISprite>();
    face->set_width(380);
    face->set_height(200);
    card->AddComponent<ZemraEngine::BoxCollider>()->set_size(ZemraEngine::Vector3(380.0f, 200.0f, 0.0f));
}

// Whether a press at (x, y) in the screen's pixels, which the UI root scales, ends on `target`.
inline bool PressEndsOn(ZemraEngine::GameObject* target, float x, float y)
{
    const float scale = target->transform()->lossyScale().x;
    ZemraEngine::RaycastHit hit;
    return ZemraEngine::Physics::Raycast(ZemraEngine::Vector3(x * scale, y * scale, -100.0f),
                                         ZemraEngine::Vector3(0, 0, 1), hit) &&
           hit.m_Collider != nullptr && hit.m_Collider->gameObject() == target;
}
} // namespace TipCard
