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
// for the rest of the run; HaveInstance() never creates one. The instances belong to the
// framework's run: its clean-up forgets them, so the next start makes them again.

#include "base/Threads/Mutex.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

// The framework's record of each class's instance. Get answers null and the others do nothing
// while the game is not running.
namespace SingletonSlots
{
[[nodiscard]] bool IsRunning();
zrt::Object* Get(const zrt::Class* klass);
void Set(const zrt::Class* klass, zrt::Object* instance);
[[nodiscard]] bool IsQuitting(const zrt::Class* klass);
// Forgets the instance; Instance() answers null from now on.
void SetQuitting(const zrt::Class* klass);
// Only while the game is running.
Mutex& Lock();
} // namespace SingletonSlots

template <class T> class Singleton : public ZemraEngine::MonoBehaviour
{
public:
    using Super = ZemraEngine::MonoBehaviour;
    using ZrtSelf = Singleton;
    // No record of its own: T's script parent is MonoBehaviour.
    static zrt::Class* StaticClass() { return ZemraEngine::MonoBehaviour::StaticClass(); }

    // Null while the game is not running.
    static T* Instance()
    {
        const zrt::Class* klass = zrt::ClassOf<T>();
        if (!SingletonSlots::IsRunning())
            return nullptr;
        if (SingletonSlots::IsQuitting(klass))
        {
            ZemraEngine::Debug::Log(
                "[Singleton] Instance " + FullName() +
                " already destroyed on application quit.Won't create again - returning null.");
            return nullptr;
        }
        Mutex::AutoLock lock(SingletonSlots::Lock());
        T* instance = static_cast<T*>(SingletonSlots::Get(klass));
        if (!ZemraEngine::Object::Alive(instance))
        {
            instance = nullptr;
            for (T* found : ZemraEngine::Object::FindObjectsOfType<T>())
            {
                if (ZemraEngine::Object::Alive(found))
                {
                    instance = found;
                    break;
                }
            }
            if (instance == nullptr)
            {
                ZemraEngine::GameObject* holder = ZemraEngine::GameObject::New(FullName());
                instance = holder->AddComponent<T>();
                holder->set_hideFlags(kHideInHierarchy);
                ZemraEngine::Object::DontDestroyOnLoad(holder);
            }
            SingletonSlots::Set(klass, instance);
        }
        return instance;
    }

    [[nodiscard]] static bool HaveInstance()
    {
        return ZemraEngine::Object::Alive(static_cast<T*>(SingletonSlots::Get(zrt::ClassOf<T>())));
    }

    // Engine message: the instance is gone, and none is made again in this run of the game.
    void OnDestroy() { SingletonSlots::SetQuitting(zrt::ClassOf<T>()); }

private:
    static constexpr int32_t kHideInHierarchy = 1;

    static std::string FullName()
    {
        const zrt::Class* klass = zrt::ClassOf<T>();
        return klass->m_Namespace.empty() ? klass->m_Name : klass->m_Namespace + "." + klass->m_Name;
    }
};
