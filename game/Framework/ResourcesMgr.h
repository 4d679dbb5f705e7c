#pragma once
// Prefabs and textures from the application's resources by path, instantiated under a parent
// with a clean local transform (position 0, no rotation, scale 1). Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <map>
#include <string>

namespace ZemraEngine
{
class Texture;
}

class ResourcesMgr
{
public:
    // Name to prefab for every entry of `pathDict` whose path holds a prefab; each missing one
    // writes "### Resources Path Is Error. ###" to the information log and is left out.
    static std::map<std::string, ZemraEngine::GameObject*>
    LoadPrefabResourcesToCash(const std::map<std::string, std::string>& pathDict);
    // An instance of `prefab` named like it, under `parent`.
    static ZemraEngine::GameObject* InitPrefabInParent(ZemraEngine::GameObject* prefab,
                                                       ZemraEngine::GameObject* parent);
    // The prefab at `path` ("UI/" put in front unless its first segment is "UI"), named after
    // the path's last segment; null (with an error) when there is none.
    static ZemraEngine::GameObject* InitLoadPrefabInParent(ZemraEngine::GameObject* parent,
                                                           const std::string& path);
    // The prefab at `path` + `name`, named after the last segment of `name`.
    static ZemraEngine::GameObject* InitLoadPrefabInParent(ZemraEngine::GameObject* parent,
                                                           const std::string& path, const std::string& name);
    // Deactivates every child and destroys it at the end of the frame.
    static void ClearPrefab(ZemraEngine::GameObject* parent);
    static ZemraEngine::GameObject* CreateEmptyGameObject(ZemraEngine::GameObject* parent,
                                                          const std::string& name);
    static ZemraEngine::Texture* LoadTextureByPath(const std::string& sPath);

    // The last '/'-separated segment of a path (the whole path without a '/').
    static std::string LastSegment(const std::string& path);
    // Parents `child` to `parent` and gives it local position `point`, no rotation, scale 1.
    static void ResetLocal(ZemraEngine::GameObject* child, ZemraEngine::GameObject* parent,
                           const ZemraEngine::Vector3& point = ZemraEngine::Vector3(0.0f, 0.0f, 0.0f));
};

class ResourcesEvent
{
public:
    // An instance of the resource at `prefabsName`, or null (with an error) when there is none.
    static ZemraEngine::Transform* instantiate(const std::string& prefabsName);
    // Destroys `gt` `time` seconds from now.
    static void destroy(ZemraEngine::Object* gt, float time);
    // A copy at the original's world position and rotation; kept across level loads unless
    // `isDestroy`.
    static ZemraEngine::GameObject* Clone(ZemraEngine::GameObject* go, bool isDestroy);
};
