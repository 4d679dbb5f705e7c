#pragma once
// Engine script classes as the scripting API declares them, for tests and fuzz targets of
// the script bridge: the engine-object bases, the value types that script fields hold
// (Vector2 ... LayerMask), the wrappers of native values (AnimationCurve, Gradient,
// RectOffset, GUIStyle: the native value's address in their first field, made by their
// script constructor), the serialization attributes and the serialization-callback interface,
// and the networking types (RPC, NetworkPlayer, NetworkViewID, NetworkMessageInfo, BitStream).
// All in "ZemraEngine.dll", namespace ZemraEngine.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>

struct GUIStyle;
class Gradient;
struct RectOffset;
template <class T> class AnimationCurveTpl;

namespace EngineImage
{
class Object : public zrt::EngineWrapper
{
    ZRT_CLASS(Object, zrt::Object)
};
class Component : public Object
{
    ZRT_CLASS(Component, Object)
};
class Behaviour : public Component
{
    ZRT_CLASS(Behaviour, Component)
};
class MonoBehaviour : public Behaviour
{
    ZRT_CLASS(MonoBehaviour, Behaviour)
};
class ScriptableObject : public Object
{
    ZRT_CLASS(ScriptableObject, Object)
};

struct Vector2
{
    ZRT_STRUCT(Vector2)
    float x, y;
};
struct Vector3
{
    ZRT_STRUCT(Vector3)
    float x, y, z;
};
struct Vector4
{
    ZRT_STRUCT(Vector4)
    float x, y, z, w;
};
struct Quaternion
{
    ZRT_STRUCT(Quaternion)
    float x, y, z, w;
};
struct Rect
{
    ZRT_STRUCT(Rect)
    float m_XMin, m_YMin, m_Width, m_Height;
};
// Column by column: m[column * 4 + row] is mRC.
struct Matrix4x4
{
    ZRT_STRUCT(Matrix4x4)
    float m[16];
};
struct Bounds
{
    ZRT_STRUCT(Bounds)
    Vector3 m_Center;
    Vector3 m_Extents;
};
struct Color
{
    ZRT_STRUCT(Color)
    float r, g, b, a;
};
struct Color32
{
    ZRT_STRUCT(Color32)
    uint8_t r, g, b, a;
};
struct LayerMask
{
    ZRT_STRUCT(LayerMask)
    int32_t m_Mask;
};

// Wrappers of native values. The script constructor makes the native value; natives live in
// a pool standing in for the engine's internal calls, released when the wrapper is finalized
// (or by ReleaseEngineNativesSince below).
class AnimationCurve : public zrt::Object
{
    ZRT_CLASS(AnimationCurve, zrt::Object)
public:
    AnimationCurveTpl<float>* m_Ptr;
    void Init();
    void Finalize() override;
};
class Gradient : public zrt::Object
{
    ZRT_CLASS(Gradient, zrt::Object)
public:
    ::Gradient* m_Ptr;
    void Init();
    void Finalize() override;
};
class RectOffset : public zrt::Object
{
    ZRT_CLASS(RectOffset, zrt::Object)
public:
    ::RectOffset* m_Ptr;
    void Init();
    void Finalize() override;
};
class GUIStyle : public zrt::Object
{
    ZRT_CLASS(GUIStyle, zrt::Object)
public:
    ::GUIStyle* m_Ptr;
    int32_t afterDeserializeCalls;
    void Init();
    void Finalize() override;
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
};

class SerializeField : public zrt::Attribute
{
    ZRT_CLASS(SerializeField, zrt::Attribute)
};
class SerializePrivateVariables : public zrt::Attribute
{
    ZRT_CLASS(SerializePrivateVariables, zrt::Attribute)
};
struct ISerializationCallbackReceiver
{
    ZRT_INTERFACE(ISerializationCallbackReceiver)
};

// Networking: the attribute that marks a method a peer may call, the values remote calls carry
// (laid out as the engine's native records: a player's ID; a view ID's level prefix, ID and
// type; the message info's time in seconds, sender and view ID) and the bit stream a script
// view's OnSerializeNetworkView is handed (the state packer's address in its first field while
// the call runs).
class RPC : public zrt::Attribute
{
    ZRT_CLASS(RPC, zrt::Attribute)
};
struct NetworkPlayer
{
    ZRT_STRUCT(NetworkPlayer)
    int32_t index;
};
struct NetworkViewID
{
    ZRT_STRUCT(NetworkViewID)
    uint32_t a, b, c;
};
struct NetworkMessageInfo
{
    ZRT_STRUCT(NetworkMessageInfo)
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
};
class BitStream : public zrt::Object
{
    ZRT_CLASS(BitStream, zrt::Object)
public:
    void* m_Ptr;
};
} // namespace EngineImage

// Makes the classes above (idempotent).
void RegisterEngineScriptClasses();

// How many natives the wrappers' constructors have made so far: a mark for the call below.
uint64_t GetEngineNativeCount();
// Deletes the natives made since `mark` and clears their wrappers' pointers (a finalizer then
// has nothing left to release). For a caller whose wrappers are garbage once its work ends,
// such as a fuzz entry after each input: their natives go at once instead of with a collection.
void ReleaseEngineNativesSince(uint64_t mark);
