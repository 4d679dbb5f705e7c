#pragma once
// The game's data for its tests: the data folder written once per test suite (by the writer's
// executable) and given back with the script objects' native parts at the suite's end; and the
// game's objects as the running player holds them: the script classes an object carries, the
// script object of one of them, children by name, and objects by their path from a top-level
// object of the scene (or of the objects kept across loads).

#include "Classes/App/AppController.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "platform/script-runtime/GC.h"
#include "testing/ShellWord.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace GameDataTests
{
// The folder "zemra-NAME-PID" in the temporary folder with the game's data written into its
// "Data"; false when the writer failed.
inline bool WriteGameDataFolder(const std::string& name, std::string& folder)
{
    folder = (std::filesystem::temp_directory_path() / ("zemra-" + name + "-" + std::to_string(getpid())))
                 .string();
    const std::string write = ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(folder + "/Data") +
                              " --game > /dev/null 2>&1";
    return std::system(write.c_str()) == 0;
}

// The player on the data written into `folder`: the manual clock, the null device.
inline AppOptions GameDataPlayerOptions(const std::string& folder)
{
    AppOptions options;
    options.dataFolder = folder + "/Data";
    options.manualClock = true;
    options.graphics.device = PlayerDevice::Null;
    return options;
}

// The folder gone; and, as the player does when its process ends, the script objects a
// conservative stack scan kept (a button's colour tween and its curve) give back what they hold
// natively.
inline void RemoveGameDataFolder(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    if (zrt::IsInitialized())
        zrt::FinalizeAllAtExit();
}

// The script classes of the object's behaviours, a namespaced class by its full name
// ("DiceGame.DiceGameController").
inline std::vector<std::string> BehavioursOf(Zemra::GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (go.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        const auto* behaviour = static_cast<MonoBehaviour*>(go.GetComponentAtIndex(i));
        const MonoScript* script = behaviour->GetScript();
        const std::string nameSpace = script != nullptr ? script->GetNameSpace() : std::string();
        names.push_back(nameSpace.empty() ? behaviour->GetScriptClassName()
                                          : nameSpace + "." + behaviour->GetScriptClassName());
    }
    return names;
}

// The script object of the object's behaviour of class `name`, or null.
inline zrt::Object* ScriptInstance(Zemra::GameObject& go, const char* name)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (go.GetComponentClassIDAtIndex(i) == ClassID(MonoBehaviour))
            if (auto* behaviour = static_cast<MonoBehaviour*>(go.GetComponentAtIndex(i));
                behaviour->GetScriptClassName() == name)
                return behaviour->GetInstance();
    return nullptr;
}

// The first object named `name` below `parent`: a direct child, or with `deep` depth first
// through the whole tree, as the controllers search.
inline Zemra::GameObject* ChildNamed(Zemra::GameObject& parent, const std::string& name, bool deep = false)
{
    Zemra::Transform* transform = parent.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Zemra::GameObject& child = transform->GetChild(i)->GetGameObject();
        if (name == child.GetName())
            return &child;
        if (Zemra::GameObject* found = deep ? ChildNamed(child, name, true) : nullptr)
            return found;
    }
    return nullptr;
}

// The top-level objects the running player holds that no file keeps: the loaded scene's and
// those made or kept across loads.
inline std::vector<Zemra::GameObject*> LiveRoots()
{
    std::vector<Object*> objects;
    FindObjectsOfClassId(ClassID(GameObject), &objects, false);
    std::vector<Zemra::GameObject*> roots;
    for (Object* object : objects)
    {
        auto* go = static_cast<Zemra::GameObject*>(object);
        if (!go->IsPersistent() && go->QueryTransform()->GetParent() == nullptr)
            roots.push_back(go);
    }
    return roots;
}

// "UI Root/UpdatePanel": a top-level object of `roots`, then children by name; the first
// top-level object of the name that holds the whole path.
inline Zemra::GameObject* ObjectAtPath(const std::vector<Zemra::GameObject*>& roots, const std::string& path)
{
    const size_t first = path.find('/');
    for (Zemra::GameObject* root : roots)
    {
        if (path.substr(0, first) != root->GetName())
            continue;
        Zemra::GameObject* go = root;
        size_t slash = first;
        while (go != nullptr && slash != std::string::npos)
        {
            const size_t next = path.find('/', slash + 1);
            go = ChildNamed(*go, path.substr(slash + 1, next - slash - 1));
            slash = next;
        }
        if (go != nullptr)
            return go;
    }
    return nullptr;
}

// The behaviour `script` of the object at `path` below the roots, or none.
template <typename T>
T* InstanceAt(const std::vector<Zemra::GameObject*>& roots, const std::string& path, const char* script)
{
    Zemra::GameObject* go = ObjectAtPath(roots, path);
    return go != nullptr ? static_cast<T*>(ScriptInstance(*go, script)) : nullptr;
}
} // namespace GameDataTests
