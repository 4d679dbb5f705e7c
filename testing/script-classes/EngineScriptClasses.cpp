#include "testing/script-classes/EngineScriptClasses.h"

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/GUIStyle.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Natives made by script constructors; kept for the process (script objects are never
// destroyed explicitly, and the collector does not see native memory).
template <class T> T* MakePooled()
{
    static std::mutex lock;
    static std::vector<std::unique_ptr<T>> pool;
    std::lock_guard<std::mutex> guard(lock);
    pool.push_back(std::make_unique<T>());
    return pool.back().get();
}
} // namespace

void EngineImage::AnimationCurve::Init()
{
    m_Ptr = MakePooled<::AnimationCurve>();
}
void EngineImage::Gradient::Init()
{
    m_Ptr = MakePooled<::Gradient>();
}
void EngineImage::RectOffset::Init()
{
    m_Ptr = MakePooled<::RectOffset>();
}
void EngineImage::GUIStyle::Init()
{
    m_Ptr = MakePooled<::GUIStyle>();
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
        EngineImage::SerializePrivateVariables, EngineImage::ISerializationCallbackReceiver>();
}
