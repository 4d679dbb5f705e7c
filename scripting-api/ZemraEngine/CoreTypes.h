#pragma once
// Engine API classes the engine looks up by name when the scripting manager starts: value
// types that native code reads and writes in place (their field order is the native
// layout), the serialization attribute and callback interface, and the helpers the engine
// calls back into (attribute queries on script classes, calls by method name). The engine
// classes it also looks up by name (cameras, textures, fonts, glyph and UI vertex records,
// the text generator) come with Camera.h, Textures.h and Text.h, included here.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>
#include <vector>

namespace ZemraEngine
{
class ScriptableObject : public Object
{
    ZRT_CLASS(ScriptableObject, Object)
};

// Marks a private field as serialized.
class SerializeField : public zrt::Attribute
{
    ZRT_CLASS(SerializeField, zrt::Attribute)
};

// Serializes every private field of the class.
class SerializePrivateVariables : public zrt::Attribute
{
    ZRT_CLASS(SerializePrivateVariables, zrt::Attribute)
};

// On a method, a property's accessor or a public field: stored data (event delegates, property
// bindings) may name it. Members without it are out of reach of names read from scene data.
class CallableFromData : public zrt::Attribute
{
    ZRT_CLASS(CallableFromData, zrt::Attribute)
};

// Keeps a serialized field out of the inspector.
class HideInInspector : public zrt::Attribute
{
    ZRT_CLASS(HideInInspector, zrt::Attribute)
};

// On a script behaviour class: a game object holds at most one of it (or of a subclass).
class DisallowMultipleComponent : public zrt::Attribute
{
    ZRT_CLASS(DisallowMultipleComponent, zrt::Attribute)
};

// On a script behaviour class: its messages also run outside play mode.
class ExecuteInEditMode : public zrt::Attribute
{
    ZRT_CLASS(ExecuteInEditMode, zrt::Attribute)
};

// On a script behaviour class: adding it to a game object adds the named components first.
// Inherited by subclasses. Given in the class's registration block (the attribute takes
// its component classes as arguments, which plain class attributes cannot carry):
//   ZRT_BEGIN_CLASS(Mover, zrt::kGameAssemblyName, "")
//       RequireComponent::On<Camera>(zrt_builder);
class RequireComponent : public zrt::Attribute
{
    ZRT_CLASS(RequireComponent, zrt::Attribute)
public:
    template <class... Required, class Owner> static void On(zrt::ClassBuilder<Owner>& builder)
    {
        builder.template AttributeWithTypes<RequireComponent, Required...>();
    }
    // The classes the attribute names on `klass` itself (not on its parents), in order.
    static std::vector<zrt::Class*> ClassesOn(const zrt::Class* klass);
};

// Implemented by script classes that want to hear about their own serialization.
struct ISerializationCallbackReceiver
{
    ZRT_INTERFACE(ISerializationCallbackReceiver)
};

// Insets of a rectangle (left, right, top, bottom, whole units), kept in a native record.
class RectOffset : public zrt::Object
{
    ZRT_CLASS(RectOffset, zrt::Object)
public:
    // A new offset, all insets 0.
    static RectOffset* New();
    // The script constructor: makes the native record.
    void Init();
    void Finalize() override;

    int32_t left();
    void set_left(int32_t value);
    int32_t right();
    void set_right(int32_t value);
    int32_t top();
    void set_top(int32_t value);
    int32_t bottom();
    void set_bottom(int32_t value);
    // left + right, and top + bottom.
    int32_t horizontal();
    int32_t vertical();
    // `rect` shrunk by the insets.
    Rect Remove(const Rect& rect);

    void* m_Ptr = nullptr; // the native record
};

struct Resolution
{
    ZRT_STRUCT(Resolution)
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RefreshRate = 0;
};

// One key of an animation curve; the same 16 bytes as the native key, copied as a block.
struct Keyframe
{
    ZRT_STRUCT(Keyframe)
    float m_Time = 0.0f;
    float m_Value = 0.0f;
    float m_InTangent = 0.0f;
    float m_OutTangent = 0.0f;
};

struct BoneWeight
{
    ZRT_STRUCT(BoneWeight)
    float m_Weight0 = 0.0f;
    float m_Weight1 = 0.0f;
    float m_Weight2 = 0.0f;
    float m_Weight3 = 0.0f;
    int32_t m_BoneIndex0 = 0;
    int32_t m_BoneIndex1 = 0;
    int32_t m_BoneIndex2 = 0;
    int32_t m_BoneIndex3 = 0;
};

// Filled by the native side: the names, path and tag are hashes.
struct AnimatorStateInfo
{
    ZRT_STRUCT(AnimatorStateInfo)
    int32_t m_Name = 0;
    int32_t m_Path = 0;
    float m_NormalizedTime = 0.0f;
    float m_Length = 0.0f;
    int32_t m_Tag = 0;
    int32_t m_Loop = 0;
};

// Value records the engine looks up by name: a particle of the legacy emitters and an entry
// of the download cache's index.
struct Particle
{
    ZRT_STRUCT(Particle)
};
struct CacheIndex
{
    ZRT_STRUCT(CacheIndex)
};

// Attribute queries the engine makes on script classes, given their System.Type.
class AttributeHelperEngine : public zrt::Object
{
    ZRT_CLASS(AttributeHelperEngine, zrt::Object)
public:
    // The types the RequireComponent attributes of the type and its parents name (the
    // type's own first), or null when there are none.
    static zrt::ArrayBase* GetRequiredComponents(zrt::Object* type);
    // The class in the type's ancestry (the type included, nearest first) carrying
    // DisallowMultipleComponent, or null.
    static zrt::Object* GetParentTypeDisallowingMultipleInclusion(zrt::Object* type);
    // True when the class carries ExecuteInEditMode.
    [[nodiscard]] static bool CheckIsEditorScript(zrt::Object* type);
};

// Calls by method name for the engine, when native code cannot pass the argument itself.
class SetupCoroutine : public zrt::Object
{
    ZRT_CLASS(SetupCoroutine, zrt::Object)
public:
    // Calls the one-parameter instance method `name` of `target` with `argument`,
    // converted to the parameter's type; answers the method's result. A missing method
    // raises MissingMethodException; exceptions of the method pass through.
    static zrt::Object* InvokeMember(zrt::Object* target, zrt::String* name, zrt::Object* argument);
    // As InvokeMember, for the static method `name` of the class of `type`.
    static zrt::Object* InvokeStatic(zrt::Object* type, zrt::String* name, zrt::Object* argument);
};

void RegisterCoreTypeClasses();
} // namespace ZemraEngine
