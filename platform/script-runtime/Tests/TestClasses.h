#pragma once
// Script classes of the test image, declared the way game and engine code declare
// theirs.

#include "platform/script-runtime/ScriptRuntime.h"

#include <atomic>
#include <stdexcept>

namespace ztest
{
constexpr const char* kTestImage = "ScriptRuntimeTests.dll";

class SerializeField : public zrt::Attribute
{
    ZRT_CLASS(SerializeField, zrt::Attribute)
};

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};
ZRT_ENUM(Mood);

enum class Tiny : uint8_t
{
    A = 1,
};
ZRT_ENUM(Tiny);

struct Vector3
{
    ZRT_STRUCT(Vector3)
    float x, y, z;
};

// Engine object wrapper, as the engine's script API declares ZemraEngine.Object.
class EngineObject : public zrt::EngineWrapper
{
    ZRT_CLASS(EngineObject, zrt::Object)
};

class Wrapper : public EngineObject
{
    ZRT_CLASS(Wrapper, EngineObject)
public:
    int32_t tag;
};

struct Hit
{
    ZRT_STRUCT(Hit)
    Vector3 point;
    Wrapper* collider;
};

class ZemraException : public zrt::Exception
{
    ZRT_CLASS(ZemraException, zrt::Exception)
};

class WaitForSeconds : public zrt::Object
{
    ZRT_CLASS(WaitForSeconds, zrt::Object)
public:
    float m_Seconds;
};

class Animal : public zrt::Object
{
    ZRT_CLASS(Animal, zrt::Object)
public:
    int32_t legs;
    float weight;
    zrt::String* name;
    zrt::Array<int32_t>* scores;
    zrt::List<Wrapper*>* friends;
    int64_t secret;
    Mood mood;
    Vector3 position;
    static zrt::List<Wrapper*>* s_Registry;
    static int32_t s_Count;
    int32_t constructed;

    void Init() { constructed = 1; }
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    static int32_t Twice(int32_t value) { return value * 2; }
    virtual zrt::String* Speak() { return zrt::String::New("..."); }
    void Feed(float amount) { weight += amount; }
    void Feed(float amount, int32_t times) { weight += amount * float(times); }
    float GetWeight() const { return weight; }
    Vector3 GetPosition() { return position; }
    void SetPosition(const Vector3& value) { position = value; }
    void Rename(zrt::String* value) { name = value; }
    void TryGetName(zrt::String*& out) { out = name; }
    bool IsNamed() { return name != nullptr; }
    static void Nothing() {}
    static int32_t Sum10(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                         int32_t h, int32_t i, int32_t j)
    {
        return a + b + c + d + e + f + g + h + i + j;
    }
    static double Mix(int64_t a, double b, Mood m, bool flag)
    {
        return double(a) + b + double(int32_t(m)) + (flag ? 1000 : 0);
    }
    void Fail() { zrt::RaiseArgumentException("bad %s", "input"); }
    void FailNative() { throw std::runtime_error("native failure"); }
    zrt::Enumerator Walk(float seconds);
};

class Dog : public Animal
{
    ZRT_CLASS(Dog, Animal)
public:
    zrt::String* Speak() override { return zrt::String::New("Woof"); }
    static void Wag() {}
    static int32_t Bark(int32_t times) { return times; }
    int32_t Bark() { return 1; }
};

// Its constructor refuses: the exception ends with whoever constructs it.
class Stubborn : public zrt::Object
{
    ZRT_CLASS(Stubborn, zrt::Object)
public:
    void Init() { zrt::RaiseArgumentException("no %s", "construction"); }
};

// Counts its finalizations.
class Finalizable : public zrt::Object
{
    ZRT_CLASS(Finalizable, zrt::Object)
public:
    static std::atomic<int32_t> s_Finalized;
    int32_t payload;
    void Finalize() override { ++s_Finalized; }
};

// A custom IEnumerator that is not a coroutine.
class Countdown : public zrt::Object
{
    ZRT_CLASS(Countdown, zrt::Object)
public:
    int32_t left;
    bool MoveNext() { return left-- > 0; }
    zrt::Object* get_Current() { return nullptr; }
    void Restart() { left = 0; }
};

// A value type holding another that holds a reference; its fields cover all its bytes.
struct Nest
{
    ZRT_STRUCT(Nest)
    Hit hit;
    int32_t eggs;
    int32_t chicks;
};

// A value type whose registration leaves out a reference it holds.
struct Partial
{
    ZRT_STRUCT(Partial)
    int32_t counted;
    Wrapper* unlisted;
};

struct IGreeter
{
    ZRT_INTERFACE(IGreeter)
};

// An interface that extends another.
struct ILoudGreeter
{
    ZRT_INTERFACE(ILoudGreeter)
};

// A class outside any namespace, as game classes are.
class Parrot : public zrt::Object
{
    ZRT_CLASS(Parrot, zrt::Object)
public:
    int32_t words;
};

// Makes the test classes (the explicit registration list of the test image).
void RegisterTestClasses();
} // namespace ztest
