#pragma once
// One lazily created, hidden, persistent behaviour instance per class: the event bus and the
// timer manager reach theirs through `Instance()`.
//
//   class EventMgr : public Singleton<EventMgr>
//   {
//       ZRT_CLASS(EventMgr, Singleton<EventMgr>)
//       ...
//   };
//   // and in the class's registration: ZRT_METHOD(OnDestroy);
//
// Singleton<T> adds no script class of its own: the script parent of T is MonoBehaviour.
// Once an instance has been destroyed (at quit, or earlier by anyone) Instance() answers null
// for the rest of the run; HaveInstance() never creates one.

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <mutex>
#include <string>

template <class T> class Singleton : public ZemraEngine::MonoBehaviour
{
public:
    using Super = ZemraEngine::MonoBehaviour;
    using ZrtSelf = Singleton;
    // No record of its own: T's script parent is MonoBehaviour.
    static zrt::Class* StaticClass() { return ZemraEngine::MonoBehaviour::StaticClass(); }

    static T* Instance()
    {
        if (s_ApplicationIsQuitting)
        {
            ZemraEngine::Debug::Log(
                "[Singleton] Instance " + FullName() +
                " already destroyed on application quit.Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(s_Lock);
        if (!ZemraEngine::Object::Alive(s_Instance))
        {
            s_Instance = nullptr;
            for (T* found : ZemraEngine::Object::FindObjectsOfType<T>())
            {
                if (ZemraEngine::Object::Alive(found))
                {
                    s_Instance = found;
                    break;
                }
            }
            if (s_Instance == nullptr)
            {
                ZemraEngine::GameObject* holder = ZemraEngine::GameObject::New(FullName());
                s_Instance = holder->AddComponent<T>();
                holder->set_hideFlags(kHideInHierarchy);
                ZemraEngine::Object::DontDestroyOnLoad(holder);
            }
        }
        return s_Instance;
    }

    static bool HaveInstance() { return ZemraEngine::Object::Alive(s_Instance); }

    // Engine message: the instance is gone, and none is made again.
    void OnDestroy()
    {
        s_ApplicationIsQuitting = true;
        s_Instance = nullptr;
    }

    // No instance and creation allowed: the game's shutdown, so that a new start of the player
    // (or the next test) creates it again.
    static void Reset()
    {
        s_ApplicationIsQuitting = false;
        s_Instance = nullptr;
    }

private:
    static constexpr int32_t kHideInHierarchy = 1;

    static std::string FullName()
    {
        const zrt::Class* klass = zrt::ClassOf<T>();
        return klass->m_Namespace.empty() ? klass->m_Name : klass->m_Namespace + "." + klass->m_Name;
    }

    // In static data, which the collector scans.
    static inline T* s_Instance = nullptr;
    static inline std::mutex s_Lock;
    static inline bool s_ApplicationIsQuitting = false;
};
