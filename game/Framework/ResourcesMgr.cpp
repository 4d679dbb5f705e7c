#include "game/Framework/ResourcesMgr.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Textures.h"

namespace
{
ZemraEngine::GameObject* LoadPrefab(const std::string& path)
{
    return ZemraEngine::Resources::Load<ZemraEngine::GameObject>(zrt::String::New(path));
}

ZemraEngine::GameObject* InstantiateNamed(const std::string& path, const std::string& name,
                                          ZemraEngine::GameObject* parent)
{
    ZemraEngine::GameObject* prefab = LoadPrefab(path);
    if (!ZemraEngine::Object::Alive(prefab))
    {
        ZemraEngine::Debug::LogError("ResourcesMgr: no prefab at \"" + path + "\"");
        return nullptr;
    }
    ZemraEngine::GameObject* instance = ZemraEngine::Object::Instantiate(prefab);
    instance->set_name(name);
    ResourcesMgr::ResetLocal(instance, parent);
    return instance;
}
} // namespace

std::string ResourcesMgr::LastSegment(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ResourcesMgr::ResetLocal(ZemraEngine::GameObject* child, ZemraEngine::GameObject* parent,
                              const ZemraEngine::Vector3& point)
{
    ZemraEngine::Transform* transform = child->transform();
    transform->set_parent(ZemraEngine::Object::Alive(parent) ? parent->transform() : nullptr);
    transform->set_localPosition(point);
    transform->set_localRotation(ZemraEngine::Quaternion::identity());
    transform->set_localScale(ZemraEngine::Vector3(1.0f, 1.0f, 1.0f));
}

std::map<std::string, ZemraEngine::GameObject*>
ResourcesMgr::LoadPrefabResourcesToCash(const std::map<std::string, std::string>& pathDict)
{
    std::map<std::string, ZemraEngine::GameObject*> prefabs;
    for (const auto& [name, path] : pathDict)
    {
        ZemraEngine::GameObject* prefab = LoadPrefab(path);
        if (ZemraEngine::Object::Alive(prefab))
            prefabs[name] = prefab;
        else
            ZemraEngine::Debug::Log("### Resources Path Is Error. ###");
    }
    return prefabs;
}

ZemraEngine::GameObject* ResourcesMgr::InitPrefabInParent(ZemraEngine::GameObject* prefab,
                                                          ZemraEngine::GameObject* parent)
{
    if (!ZemraEngine::Object::Alive(prefab))
    {
        ZemraEngine::Debug::LogError("ResourcesMgr: no prefab to instantiate");
        return nullptr;
    }
    ZemraEngine::GameObject* instance = ZemraEngine::Object::Instantiate(prefab);
    instance->set_name(prefab->name());
    ResetLocal(instance, parent);
    return instance;
}

ZemraEngine::GameObject* ResourcesMgr::InitLoadPrefabInParent(ZemraEngine::GameObject* parent,
                                                              const std::string& path)
{
    const bool underUI = path == "UI" || path.rfind("UI/", 0) == 0;
    return InstantiateNamed(underUI ? path : "UI/" + path, LastSegment(path), parent);
}

ZemraEngine::GameObject* ResourcesMgr::InitLoadPrefabInParent(ZemraEngine::GameObject* parent,
                                                              const std::string& path,
                                                              const std::string& name)
{
    return InstantiateNamed(path + name, LastSegment(name), parent);
}

void ResourcesMgr::ClearPrefab(ZemraEngine::GameObject* parent)
{
    if (!ZemraEngine::Object::Alive(parent))
        return;
    ZemraEngine::Transform* transform = parent->transform();
    const int32_t count = transform->childCount();
    // Destroying waits for the end of the frame, so the indices stay valid meanwhile.
    for (int32_t i = 0; i < count; ++i)
    {
        ZemraEngine::GameObject* child = transform->GetChild(i)->gameObject();
        child->SetActive(false);
        ZemraEngine::Object::Destroy(child);
    }
}

ZemraEngine::GameObject* ResourcesMgr::CreateEmptyGameObject(ZemraEngine::GameObject* parent,
                                                             const std::string& name)
{
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::New(name);
    ResetLocal(go, parent);
    go->transform()->set_localEulerAngles(ZemraEngine::Vector3(0.0f, 0.0f, 0.0f));
    return go;
}

ZemraEngine::Texture* ResourcesMgr::LoadTextureByPath(const std::string& sPath)
{
    return ZemraEngine::Resources::Load<ZemraEngine::Texture>(zrt::String::New(sPath));
}

ZemraEngine::Transform* ResourcesEvent::instantiate(const std::string& prefabsName)
{
    auto* prefab = ZemraEngine::Resources::Load<ZemraEngine::Transform>(zrt::String::New(prefabsName));
    if (!ZemraEngine::Object::Alive(prefab))
    {
        ZemraEngine::Debug::LogError("ResourcesEvent: no prefab at \"" + prefabsName + "\"");
        return nullptr;
    }
    return ZemraEngine::Object::Instantiate(prefab);
}

void ResourcesEvent::destroy(ZemraEngine::Object* gt, float time)
{
    ZemraEngine::Object::Destroy(gt, time);
}

ZemraEngine::GameObject* ResourcesEvent::Clone(ZemraEngine::GameObject* go, bool isDestroy)
{
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    ZemraEngine::Transform* transform = go->transform();
    ZemraEngine::GameObject* clone =
        ZemraEngine::Object::Instantiate(go, transform->position(), transform->rotation());
    if (!isDestroy)
        ZemraEngine::Object::DontDestroyOnLoad(clone);
    return clone;
}
