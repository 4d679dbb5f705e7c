#include "game/Framework/GameObjectExtend.h"

#include "game/Framework/ResourcesMgr.h"
#include "game/Framework/UIItem.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

#include <cmath>

namespace
{
// The listener of every object below `o` carrying one of the toolkit's controls, with `assign`
// run on it.
template <class Assign> void ForEachControlListener(ZemraEngine::GameObject* o, Assign assign)
{
    if (!ZemraEngine::Object::Alive(o))
        return;
    for (UIWidgetContainer* control : o->GetComponentsInChildren<UIWidgetContainer>())
        assign(UIEventListener::Get(control->gameObject()));
}

void CollectContaining(ZemraEngine::Transform* o, const std::string& name,
                       std::vector<ZemraEngine::GameObject*>& found)
{
    if (o->name().find(name) != std::string::npos)
        found.push_back(o->gameObject());
    const int32_t count = o->childCount();
    for (int32_t i = 0; i < count; ++i)
        CollectContaining(o->GetChild(i), name, found);
}

void SetLayerBelow(ZemraEngine::Transform* transform, int32_t layer)
{
    transform->gameObject()->set_layer(layer);
    const int32_t count = transform->childCount();
    for (int32_t i = 0; i < count; ++i)
        SetLayerBelow(transform->GetChild(i), layer);
}

ZemraEngine::GameObject* FindNamedBelow(ZemraEngine::Transform* transform, const std::string& name)
{
    if (transform->name() == name)
        return transform->gameObject();
    const int32_t count = transform->childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (ZemraEngine::GameObject* found = FindNamedBelow(transform->GetChild(i), name))
            return found;
    }
    return nullptr;
}
} // namespace

void GameObjectExtend::AssignAssetsInChildren(ZemraEngine::GameObject* o, zrt::Object* obj)
{
    if (!ZemraEngine::Object::Alive(o))
    {
        ZemraEngine::Debug::LogError("### AssignGameObject Parent Donot Find ###");
        return;
    }
    if (obj == nullptr)
        return;
    zrt::Class* itemClass = zrt::ClassOf<Client::UIScript::UIItem>();
    zrt::Class* gameObjectClass = zrt::ClassOf<ZemraEngine::GameObject>();
    zrt::Class* transformClass = zrt::ClassOf<ZemraEngine::Transform>();
    // Parents' fields first, each class's in declaration order.
    std::vector<zrt::Class*> classes;
    for (zrt::Class* klass = obj->GetClass(); klass != nullptr; klass = klass->GetParent())
        classes.insert(classes.begin(), klass);
    for (zrt::Class* klass : classes)
    {
        for (zrt::Field* field : klass->GetFields())
        {
            if (field->IsStatic() || !zrt::Field::IsPublic(field->GetFlags()))
                continue;
            zrt::Class* type = field->GetType()->GetClass();
            if (type != itemClass && type != gameObjectClass && type != transformClass)
                continue;
            ZemraEngine::Transform* child = FindTransform(o->transform(), field->GetName());
            if (child == nullptr)
            {
                ZemraEngine::Debug::LogError(std::string(field->GetName()) +
                                             " AssignAssetsInChildren Is NULL !!!");
                continue;
            }
            zrt::Object* value = child;
            if (type == itemClass)
                value = Client::UIScript::UIItem::New(child->gameObject());
            else if (type == gameObjectClass)
                value = child->gameObject();
            *static_cast<zrt::Object**>(field->GetAddress(obj)) = value;
        }
    }
}

ZemraEngine::Transform* GameObjectExtend::FindTransform(ZemraEngine::Transform* transform,
                                                        const std::string& name)
{
    return TransformExtend::FindTransform(transform, name);
}

ZemraEngine::GameObject* GameObjectExtend::CreateLocalChild(ZemraEngine::GameObject* o,
                                                            ZemraEngine::GameObject* prefab,
                                                            const ZemraEngine::Vector3& point)
{
    if (!ZemraEngine::Object::Alive(prefab))
    {
        ZemraEngine::Debug::LogError("Prefab Resources Is Null......");
        return nullptr;
    }
    ZemraEngine::GameObject* instance = ZemraEngine::Object::Instantiate(prefab);
    instance->set_name(prefab->name());
    ResourcesMgr::ResetLocal(instance, o, point);
    return instance;
}

ZemraEngine::GameObject* GameObjectExtend::CreateLocalChildLoad(ZemraEngine::GameObject* o,
                                                                const std::string& childPath,
                                                                const ZemraEngine::Vector3& point)
{
    auto* prefab = ZemraEngine::Resources::Load<ZemraEngine::GameObject>(zrt::String::New(childPath));
    if (ZemraEngine::Object::Alive(prefab))
        return CreateLocalChild(o, prefab, point);
    return CreateLocalEmptyChild(o, ResourcesMgr::LastSegment(childPath),
                                 ZemraEngine::Vector3(0.0f, 0.0f, 0.0f));
}

ZemraEngine::GameObject* GameObjectExtend::CreateLocalEmptyChild(ZemraEngine::GameObject* o,
                                                                 const std::string& name,
                                                                 const ZemraEngine::Vector3& point)
{
    ZemraEngine::GameObject* child = ZemraEngine::GameObject::New(name);
    ResourcesMgr::ResetLocal(child, o, point);
    child->transform()->set_localEulerAngles(ZemraEngine::Vector3(0.0f, 0.0f, 0.0f));
    return child;
}

void GameObjectExtend::ClearAllChild(ZemraEngine::GameObject* o)
{
    ResourcesMgr::ClearPrefab(o);
}

void GameObjectExtend::DestroyAllChildNow(ZemraEngine::GameObject* o)
{
    if (!ZemraEngine::Object::Alive(o))
        return;
    ZemraEngine::Transform* transform = o->transform();
    while (transform->childCount() > 0)
        ZemraEngine::Object::DestroyImmediate(transform->GetChild(0)->gameObject());
}

void GameObjectExtend::SetOnClickListener(ZemraEngine::GameObject* o,
                                          UIEventListener::VoidDelegate* DelegateClick)
{
    if (DelegateClick != nullptr)
        ForEachControlListener(o, [&](UIEventListener* listener) { listener->onClick = DelegateClick; });
}

void GameObjectExtend::SetOnScrollListener(ZemraEngine::GameObject* o,
                                           UIEventListener::FloatDelegate* DelegateScroll)
{
    if (DelegateScroll != nullptr)
        ForEachControlListener(o, [&](UIEventListener* listener) { listener->onScroll = DelegateScroll; });
}

void GameObjectExtend::SetonHoverListener(ZemraEngine::GameObject* o,
                                          UIEventListener::BoolDelegate* hoverDelegate)
{
    if (hoverDelegate != nullptr)
        ForEachControlListener(o, [&](UIEventListener* listener) { listener->onHover = hoverDelegate; });
}

void TolkUtility::SwapButtonColor(UIButton* btn)
{
    if (!ZemraEngine::Object::Alive(btn))
        return;
    const ZemraEngine::Color resting = btn->defaultColor();
    btn->set_defaultColor(btn->pressed);
    btn->pressed = resting;
    btn->hover = resting;
}

void TolkUtility::SwapButtonSprite(UIButton* btn)
{
    if (!ZemraEngine::Object::Alive(btn))
        return;
    zrt::String* resting = btn->normalSprite();
    btn->set_normalSprite(btn->pressedSprite);
    btn->hoverSprite = resting;
    btn->pressedSprite = resting;
}

void TolkUtility::SwapButtonState(UIButton* btn, bool bColor, bool bSprite)
{
    if (bColor)
        SwapButtonColor(btn);
    if (bSprite)
        SwapButtonSprite(btn);
}

ZemraEngine::Transform* TransformExtend::FindTransform(ZemraEngine::Transform* o, const std::string& name)
{
    if (!ZemraEngine::Object::Alive(o))
        return nullptr;
    if (ZemraEngine::Transform* found = o->Find(name); ZemraEngine::Object::Alive(found))
        return found;
    const int32_t count = o->childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (ZemraEngine::Transform* found = FindTransform(o->GetChild(i), name))
            return found;
    }
    return nullptr;
}

void TransformExtend::FindTransformContainName(ZemraEngine::Transform* o, const std::string& name,
                                               std::vector<ZemraEngine::GameObject*>& transList)
{
    if (ZemraEngine::Object::Alive(o))
        CollectContaining(o, name, transList);
}

void TransformExtend::SetTransformLayer(ZemraEngine::Transform* transform, const std::string& layerName)
{
    if (ZemraEngine::Object::Alive(transform))
        SetLayerBelow(transform, ZemraEngine::LayerMask::NameToLayer(layerName));
}

bool ObjectExtend::AssignObject(zrt::Object* obj, const std::string& name, zrt::Object* value)
{
    if (obj == nullptr)
        return false;
    zrt::Field* field = obj->GetClass()->GetFieldFromName(name.c_str());
    if (field == nullptr || field->IsStatic() || !zrt::Field::IsPublic(field->GetFlags()))
        return false;
    const zrt::ElementType code = field->GetType()->GetCode();
    const bool reference = code == zrt::kTypeClass || code == zrt::kTypeObject || code == zrt::kTypeString ||
                           code == zrt::kTypeSZArray || code == zrt::kTypeGenericInst;
    if (!reference || (value != nullptr && !value->IsInstanceOf(field->GetType()->GetClass())))
        return false;
    *static_cast<zrt::Object**>(field->GetAddress(obj)) = value;
    return true;
}

ZemraEngine::GameObject* FindObjUtility::FindComponentInChildren(ZemraEngine::GameObject* gameObj,
                                                                 const std::string& name)
{
    if (name.empty() || !ZemraEngine::Object::Alive(gameObj))
        return nullptr;
    return FindNamedBelow(gameObj->transform(), name);
}

bool MathUtility::FloatIsZero(float f)
{
    return std::fabs(double(f)) < 0.0001;
}

std::string FileUtility::GetXmlConfigFullPath(const std::string& xmlName)
{
    return zrt::String::ToUTF8(ZemraEngine::Application::streamingAssetsPath()) + "/" + xmlName;
}

namespace GameUtility
{
ZemraEngine::Transform* UItool::FindDeepChild(ZemraEngine::GameObject* _target, const std::string& _childName)
{
    if (!ZemraEngine::Object::Alive(_target))
        return nullptr;
    return TransformExtend::FindTransform(_target->transform(), _childName);
}

void UItool::SetGameActive(bool b, ZemraEngine::GameObject* go)
{
    if (ZemraEngine::Object::Alive(go))
        go->SetActive(b);
}
} // namespace GameUtility

void GameObjectExtend::CatchPressesBeside(ZemraEngine::GameObject* card, bool catchAll)
{
    // The side of the collider of a dialog that waits for an answer: past the largest screen.
    constexpr float kAnswerReach = 4096.0f;
    if (!ZemraEngine::Object::Alive(card))
        return;
    auto* collider = card->GetComponent<ZemraEngine::BoxCollider>();
    auto* face = card->GetComponent<UIWidget>();
    if (!ZemraEngine::Object::Alive(collider) || !ZemraEngine::Object::Alive(face))
        return;
    collider->set_size(catchAll ? ZemraEngine::Vector3(kAnswerReach, kAnswerReach, 0.0f)
                                : ZemraEngine::Vector3(float(face->width()), float(face->height()), 0.0f));
}
