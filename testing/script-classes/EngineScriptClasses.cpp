#include "testing/script-classes/EngineScriptClasses.h"

#include "base/Math/AnimationCurve.h"
#include "base/Math/GUIStyle.h"
#include "base/Math/Gradient.h"
#include "base/Math/RectOffset.h"

#include <map>
#include <memory>
#include <mutex>

namespace
{
// Every native made so far, counted across the pools (guarded by NativeLock).
uint64_t s_NativeCount = 0;

std::mutex& NativeLock()
{
    static std::mutex lock;
    return lock;
}

// Natives made by script constructors, owned here until their wrapper is finalized (the
// collector does not see native memory, so natives it alone kept would count as leaked) or
// released with everything made after a mark. Each remembers its wrapper's field, which a
// release clears; a wrapper is never reclaimed before its finalizer ran, so the field is there.
template <class T> class NativePool
{
public:
    static T* Make(T** field)
    {
        std::lock_guard<std::mutex> guard(NativeLock());
        auto native = std::make_unique<T>();
        T* address = native.get();
        Natives()[address] = Owned{std::move(native), field, s_NativeCount++};
        return address;
    }
    static void Release(T* native)
    {
        std::lock_guard<std::mutex> guard(NativeLock());
        Natives().erase(native);
    }
    // With NativeLock held.
    static void ReleaseSince(uint64_t mark)
    {
        for (auto it = Natives().begin(); it != Natives().end();)
        {
            if (it->second.number < mark)
            {
                ++it;
                continue;
            }
            *it->second.field = nullptr;
            it = Natives().erase(it);
        }
    }

private:
    struct Owned
    {
        std::unique_ptr<T> native;
        T** field;
        uint64_t number;
    };
    static std::map<T*, Owned>& Natives()
    {
        static std::map<T*, Owned> natives;
        return natives;
    }
};
} // namespace

uint64_t GetEngineNativeCount()
{
    std::lock_guard<std::mutex> guard(NativeLock());
    return s_NativeCount;
}

void ReleaseEngineNativesSince(uint64_t mark)
{
    std::lock_guard<std::mutex> guard(NativeLock());
    NativePool<::AnimationCurve>::ReleaseSince(mark);
    NativePool<::Gradient>::ReleaseSince(mark);
    NativePool<::RectOffset>::ReleaseSince(mark);
    NativePool<::GUIStyle>::ReleaseSince(mark);
}

void EngineImage::AnimationCurve::Init()
{
    m_Ptr = NativePool<::AnimationCurve>::Make(&m_Ptr);
}
void EngineImage::AnimationCurve::Finalize()
{
    NativePool<::AnimationCurve>::Release(m_Ptr);
}
void EngineImage::Gradient::Init()
{
    m_Ptr = NativePool<::Gradient>::Make(&m_Ptr);
}
void EngineImage::Gradient::Finalize()
{
    NativePool<::Gradient>::Release(m_Ptr);
}
void EngineImage::RectOffset::Init()
{
    m_Ptr = NativePool<::RectOffset>::Make(&m_Ptr);
}
void EngineImage::RectOffset::Finalize()
{
    NativePool<::RectOffset>::Release(m_Ptr);
}
void EngineImage::GUIStyle::Init()
{
    m_Ptr = NativePool<::GUIStyle>::Make(&m_Ptr);
}
void EngineImage::GUIStyle::Finalize()
{
    NativePool<::GUIStyle>::Release(m_Ptr);
}

#define ZEMRA_ENGINE_PLAIN(Type)                                                                             \
    ZRT_BEGIN_CLASS(EngineImage::Type, zrt::kEngineAssemblyName, "ZemraEngine")                              \
    ZRT_END_CLASS()
#define ZEMRA_ENGINE_STRUCT(Type)                                                                            \
    ZRT_BEGIN_STRUCT(EngineImage::Type, zrt::kEngineAssemblyName, "ZemraEngine")                             \
    ZRT_END_CLASS()
ZEMRA_ENGINE_PLAIN(Object)
ZEMRA_ENGINE_PLAIN(Component)
ZEMRA_ENGINE_PLAIN(Behaviour)
ZEMRA_ENGINE_PLAIN(MonoBehaviour)
ZEMRA_ENGINE_PLAIN(ScriptableObject)
ZEMRA_ENGINE_PLAIN(SerializeField)
ZEMRA_ENGINE_PLAIN(SerializePrivateVariables)
ZEMRA_ENGINE_STRUCT(Vector2)
ZEMRA_ENGINE_STRUCT(Vector3)
ZEMRA_ENGINE_STRUCT(Vector4)
ZEMRA_ENGINE_STRUCT(Quaternion)
ZEMRA_ENGINE_STRUCT(Rect)
ZEMRA_ENGINE_STRUCT(Matrix4x4)
ZEMRA_ENGINE_STRUCT(Bounds)
ZEMRA_ENGINE_STRUCT(Color)
ZEMRA_ENGINE_STRUCT(Color32)
ZEMRA_ENGINE_STRUCT(LayerMask)
ZEMRA_ENGINE_PLAIN(RPC)
ZEMRA_ENGINE_STRUCT(NetworkPlayer)
ZEMRA_ENGINE_STRUCT(NetworkViewID)
ZEMRA_ENGINE_STRUCT(NetworkMessageInfo)
#undef ZEMRA_ENGINE_PLAIN
#undef ZEMRA_ENGINE_STRUCT

#define ZEMRA_ENGINE_VALUE_WRAPPER(Type)                                                                     \
    ZRT_BEGIN_CLASS(EngineImage::Type, zrt::kEngineAssemblyName, "ZemraEngine")                              \
        ZRT_FIELD(m_Ptr).Private();                                                                          \
        ZRT_CTOR(Init);                                                                                      \
    ZRT_END_CLASS()
ZEMRA_ENGINE_VALUE_WRAPPER(AnimationCurve)
ZEMRA_ENGINE_VALUE_WRAPPER(Gradient)
ZEMRA_ENGINE_VALUE_WRAPPER(RectOffset)
#undef ZEMRA_ENGINE_VALUE_WRAPPER
ZRT_BEGIN_CLASS(EngineImage::GUIStyle, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
    ZRT_FIELD(afterDeserializeCalls).Private().NotSerialized();
    ZRT_CTOR(Init);
    ZRT_METHOD(InternalOnAfterDeserialize).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EngineImage::BitStream, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Ptr).Private();
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(EngineImage::ISerializationCallbackReceiver, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ABSTRACT_METHOD(OnBeforeSerialize, void());
    ZRT_ABSTRACT_METHOD(OnAfterDeserialize, void());
ZRT_END_CLASS()

void RegisterEngineScriptClasses()
{
    zrt::RegisterClasses<
        EngineImage::Object, EngineImage::Component, EngineImage::Behaviour, EngineImage::MonoBehaviour,
        EngineImage::ScriptableObject, EngineImage::Vector2, EngineImage::Vector3, EngineImage::Vector4,
        EngineImage::Quaternion, EngineImage::Rect, EngineImage::Matrix4x4, EngineImage::Bounds,
        EngineImage::Color, EngineImage::Color32, EngineImage::LayerMask, EngineImage::AnimationCurve,
        EngineImage::Gradient, EngineImage::RectOffset, EngineImage::GUIStyle, EngineImage::SerializeField,
        EngineImage::SerializePrivateVariables, EngineImage::ISerializationCallbackReceiver, EngineImage::RPC,
        EngineImage::NetworkPlayer, EngineImage::NetworkViewID, EngineImage::NetworkMessageInfo,
        EngineImage::BitStream>();
}
