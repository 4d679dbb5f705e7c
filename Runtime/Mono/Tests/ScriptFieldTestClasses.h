#pragma once
// Script classes of "Assembly-CSharp.dll" whose fields the script-field serialization tests
// move: one class per behaviour under test.

#include "testing/script-bridge/EngineTestImage.h"

namespace FieldImage
{
using EngineImage::MonoBehaviour;

class TwoBools : public MonoBehaviour
{
    ZRT_CLASS(TwoBools, MonoBehaviour)
public:
    bool a;
    bool b;
};

class ByteThenInt : public MonoBehaviour
{
    ZRT_CLASS(ByteThenInt, MonoBehaviour)
public:
    int8_t small;
    int32_t large;
};

enum class Level : int32_t
{
    Low = 1,
    High = 7,
};
ZRT_ENUM(Level);
enum class Flag : uint8_t
{
    Off = 0,
    On = 200,
};
ZRT_ENUM(Flag);
enum class Wide : int64_t
{
    Huge = 1,
};
ZRT_ENUM(Wide);

// Serializable enums over types the stream has no enum form for: each is nested like a
// struct whose one field is value__.
enum class Tiny : int8_t
{
    Low = -2,
    High = 5,
};
ZRT_ENUM(Tiny);
enum class Short : int16_t
{
    Some = 300,
};
ZRT_ENUM(Short);

class SerializableEnums : public MonoBehaviour
{
    ZRT_CLASS(SerializableEnums, MonoBehaviour)
public:
    Tiny tiny;
    Short shortValue; // value__ over I2 is dropped by the field rule: nothing is stored
    int32_t after;
};

class Values : public MonoBehaviour
{
    ZRT_CLASS(Values, MonoBehaviour)
public:
    EngineImage::Color32 color;
    EngineImage::Matrix4x4 matrix;
    EngineImage::Rect rect;
    EngineImage::Bounds bounds;
    Level level;
    Flag flag;
    Wide wide; // not serialized: an enum over I8
    double precise;
};

// A serializable class with one reference field.
class Inner : public zrt::Object
{
    ZRT_CLASS(Inner, zrt::Object)
public:
    int32_t value;
    EngineImage::Object* target;
};

struct Pair
{
    ZRT_STRUCT(Pair)
    float first;
    int8_t second;
};

class Outer : public MonoBehaviour
{
    ZRT_CLASS(Outer, MonoBehaviour)
public:
    zrt::String* text;
    EngineImage::Object* target;
    Inner* inner;
    Pair pair;
    zrt::Array<Inner*>* inners;
};

// A plain serializable class holding a field of its own type.
class SelfRef : public zrt::Object
{
    ZRT_CLASS(SelfRef, zrt::Object)
public:
    int32_t value;
    SelfRef* next;
};

class FieldRule : public MonoBehaviour
{
    ZRT_CLASS(FieldRule, MonoBehaviour)
public:
    int32_t kept;
    int32_t hiddenKept;
    int32_t hiddenDropped;
    static int32_t s_Static;
    int32_t readOnly;
    int32_t notSerialized;
    int64_t wide;
    uint64_t unsignedWide;
    uint32_t unsignedWord;
    char16_t letter;
    int16_t shortWord;
    uint16_t unsignedShort;
    zrt::Array<int64_t>* wideArray;
    zrt::List<int64_t>* wideList;
    SelfRef* chain;
    zrt::MulticastDelegate* callback;
    int32_t dotted;
};

// Private fields serialize when the class carries SerializePrivateVariables.
class PrivateFields : public MonoBehaviour
{
    ZRT_CLASS(PrivateFields, MonoBehaviour)
public:
    int32_t secret;
};

// Nine distinct nested classes, each holding the next.
#define ZEMRA_CHAIN_CLASS(Name, Next)                                                                        \
    class Name : public zrt::Object                                                                          \
    {                                                                                                        \
        ZRT_CLASS(Name, zrt::Object)                                                                         \
    public:                                                                                                  \
        int32_t value;                                                                                       \
        Next* next;                                                                                          \
    };
class Chain9 : public zrt::Object
{
    ZRT_CLASS(Chain9, zrt::Object)
public:
    int32_t value;
};
ZEMRA_CHAIN_CLASS(Chain8, Chain9)
ZEMRA_CHAIN_CLASS(Chain7, Chain8)
ZEMRA_CHAIN_CLASS(Chain6, Chain7)
ZEMRA_CHAIN_CLASS(Chain5, Chain6)
ZEMRA_CHAIN_CLASS(Chain4, Chain5)
ZEMRA_CHAIN_CLASS(Chain3, Chain4)
ZEMRA_CHAIN_CLASS(Chain2, Chain3)
ZEMRA_CHAIN_CLASS(Chain1, Chain2)
#undef ZEMRA_CHAIN_CLASS

class Deep : public MonoBehaviour
{
    ZRT_CLASS(Deep, MonoBehaviour)
public:
    Chain1* chain;
};

class Arrays : public MonoBehaviour
{
    ZRT_CLASS(Arrays, MonoBehaviour)
public:
    zrt::Array<bool>* flags;
    zrt::Array<int32_t>* numbers;
    zrt::List<uint16_t>* shorts;
    zrt::List<int32_t>* list;
    zrt::Array<zrt::String*>* names;
    zrt::Array<EngineImage::Object*>* targets;
};

class Converters : public MonoBehaviour
{
    ZRT_CLASS(Converters, MonoBehaviour)
public:
    EngineImage::Gradient* gradient;
    EngineImage::AnimationCurve* curve;
    EngineImage::GUIStyle* style;
    zrt::Array<EngineImage::RectOffset*>* offsets;
    zrt::Array<EngineImage::AnimationCurve*>* curves;
};

// Fields typed with a script behaviour class.
class TypedReference : public MonoBehaviour
{
    ZRT_CLASS(TypedReference, MonoBehaviour)
public:
    GameImage::Player* player;
};

class Callbacks : public MonoBehaviour
{
    ZRT_CLASS(Callbacks, MonoBehaviour)
public:
    int32_t value;
    int32_t beforeCalls;
    int32_t afterCalls;
    void OnBeforeSerialize() { ++beforeCalls; }
    void OnAfterDeserialize() { ++afterCalls; }
};

// A serializable value type and a serializable class that count their callbacks and, like the
// scripted UI's font settings, bound a stored size when they are read.
struct CallbackValue
{
    ZRT_STRUCT(CallbackValue)
    int32_t size;
    int32_t beforeCalls;
    int32_t afterCalls;
    void OnBeforeSerialize() { ++beforeCalls; }
    void OnAfterDeserialize()
    {
        ++afterCalls;
        size = size > 300 ? 300 : size;
    }
};

class CallbackObject : public zrt::Object
{
    ZRT_CLASS(CallbackObject, zrt::Object)
public:
    int32_t size;
    int32_t beforeCalls;
    int32_t afterCalls;
    void OnBeforeSerialize() { ++beforeCalls; }
    void OnAfterDeserialize()
    {
        ++afterCalls;
        size = size > 300 ? 300 : size;
    }
};

class NestedCallbacks : public MonoBehaviour
{
    ZRT_CLASS(NestedCallbacks, MonoBehaviour)
public:
    CallbackValue value;
    CallbackObject* object;
    zrt::Array<CallbackValue>* values;
    zrt::List<CallbackObject*>* objects;
};
} // namespace FieldImage

void RegisterFieldTestClasses();
