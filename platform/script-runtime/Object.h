#pragma once
// Script objects and the memory layouts the engine's script bridge reads.
//
// Every script object lives on the collected heap and starts with a 16-byte header:
// the C++ vtable pointer at 0 and the class record at 8. Fields follow from byte 16.
//   String:  int32 length (UTF-16 units) at 16, the units from 20, then a 0 unit.
//   Array:   bounds pointer at 16 (always null: one dimension), pointer-sized length
//            at 24, elements from 32 packed at the element size.
//   Boxed:   the value's bytes from 16.
//   Engine wrapper (the base of every ZemraEngine.Object script class):
//            int32 instanceID at 16, native cachedPtr at 24.
//
// Objects are never freed explicitly and their C++ destructors never run; a class
// that must release something overrides Finalize (run on the main thread, see GC.h).
// Fields therefore hold script references, primitives and value types only, never
// owning C++ members (std::string, std::vector ...).

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace zrt
{
class Class;

class Object
{
public:
    Class* GetClass() const { return m_Class; }
    // True when this object's class is `klass` or derives from it (interfaces count).
    [[nodiscard]] bool IsInstanceOf(const Class* klass) const;

    // Runs once, on the main thread, after the object became unreachable (only for
    // classes that override it; see RunFinalizers in GC.h).
    virtual void Finalize() {}

protected:
    Object();
    // For the runtime's own allocations that know the class at hand (boxes).
    explicit Object(Class* klass) : m_Class(klass) {}
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

private:
    Class* m_Class;
};

class String : public Object
{
public:
    static constexpr size_t kCharsOffset = 20;

    // UTF-8 text to a new string; null text gives the empty string.
    static String* New(const char* utf8);
    // `byteCount` bytes of UTF-8. An ill-formed sequence gives the empty string.
    static String* NewLen(const char* utf8, int32_t byteCount);
    static String* New(const std::string& utf8) { return NewLen(utf8.data(), int32_t(utf8.size())); }
    static String* NewUTF16(const uint16_t* units, int32_t count);
    static String* Empty();

    int32_t Length() const { return m_Length; }
    const uint16_t* Chars() const
    {
        return reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(this) + kCharsOffset);
    }
    uint16_t* Chars() { return reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(this) + kCharsOffset); }

    std::string ToUTF8() const;
    // A null string gives the empty text.
    static std::string ToUTF8(const String* string) { return string ? string->ToUTF8() : std::string(); }
    [[nodiscard]] bool Equals(const char* utf8) const;
    [[nodiscard]] static bool Equals(const String* a, const String* b);

private:
    String() = default;
    friend String* AllocateString(int32_t);
    friend struct LayoutCheck;
    int32_t m_Length;
};

class ArrayBase : public Object
{
public:
    static constexpr size_t kDataOffset = 32;

    // A one-dimensional array of `length` zeroed elements of `elementClass`.
    static ArrayBase* New(Class* elementClass, int32_t length);

    int32_t Length() const { return int32_t(m_Length); }
    static int32_t Length(const ArrayBase* array) { return array ? array->Length() : 0; }
    Class* GetElementClass() const;
    int32_t GetElementSize() const;
    void* Data() { return reinterpret_cast<char*>(this) + kDataOffset; }
    const void* Data() const { return reinterpret_cast<const char*>(this) + kDataOffset; }
    // No bounds check: callers compare with Length() first.
    void* ElementAddress(int32_t index, int32_t elementSize)
    {
        return static_cast<char*>(Data()) + size_t(index) * size_t(elementSize);
    }

protected:
    ArrayBase() = default;
    // Raises IndexOutOfRangeException when the index is outside [0, Length()).
    void CheckIndex(int32_t index) const;

private:
    friend ArrayBase* AllocateArray(Class*, int32_t);
    friend struct LayoutCheck;
    void* m_Bounds;
    uintptr_t m_Length;
};

// A typed view of a one-dimensional array. T is the element as stored: a primitive,
// a value type, or a pointer to a script class (`Array<String*>`, `Array<Player*>`).
template <class T> class Array : public ArrayBase
{
public:
    static Array* New(int32_t length);

    T& operator[](int32_t index)
    {
        CheckIndex(index);
        return begin()[index];
    }
    const T& operator[](int32_t index) const
    {
        CheckIndex(index);
        return begin()[index];
    }
    T* begin() { return static_cast<T*>(Data()); }
    T* end() { return begin() + Length(); }
    const T* begin() const { return static_cast<const T*>(Data()); }
    const T* end() const { return begin() + Length(); }
};

// A boxed value type: the value's bytes from 16; its class is the value type's class.
class Boxed : public Object
{
public:
    static constexpr size_t kValueOffset = 16;
    void* Value() { return reinterpret_cast<char*>(this) + kValueOffset; }
    const void* Value() const { return reinterpret_cast<const char*>(this) + kValueOffset; }

private:
    Boxed() = default;
    explicit Boxed(Class* klass) : Object(klass) {}
    friend class Class;
};

// {instanceID, cachedPtr} of the wrapper of an engine object.
struct ReferenceData
{
    int32_t instanceID;
    void* cachedPtr;
};

// The C++ base of the script class ZemraEngine.Object: the engine's bridge reads
// and writes the reference data straight at bytes 16 and 24.
class EngineWrapper : public Object
{
public:
    ReferenceData m_ZemraRuntimeReferenceData;

    static int32_t GetInstanceID(const EngineWrapper* wrapper)
    {
        return wrapper ? wrapper->m_ZemraRuntimeReferenceData.instanceID : 0;
    }
    static void* GetCachedPtr(const EngineWrapper* wrapper)
    {
        return wrapper ? wrapper->m_ZemraRuntimeReferenceData.cachedPtr : nullptr;
    }

protected:
    EngineWrapper() = default;
};

// The layouts the bridge relies on. offsetof on these polymorphic classes is
// conditionally supported; g++ gives the layout of the single-inheritance chain.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Object) == 16, "script object header is 16 bytes");
static_assert(offsetof(EngineWrapper, m_ZemraRuntimeReferenceData) == 16, "wrapper reference data at 16");
static_assert(offsetof(EngineWrapper, m_ZemraRuntimeReferenceData) + offsetof(ReferenceData, cachedPtr) == 24,
              "wrapper cached pointer at 24");
static_assert(sizeof(ReferenceData) == 16);
static_assert(sizeof(ArrayBase) == ArrayBase::kDataOffset, "array data right after the length");
#pragma GCC diagnostic pop

// T* from Object* when the object's class is T's class or derives from it, else null.
template <class T> T* Cast(Object* object);

namespace detail
{
// The class that Object::Object() writes into the header of the object under
// construction; set around every placement construction of a script object.
class ConstructingScope
{
public:
    explicit ConstructingScope(Class* klass);
    ~ConstructingScope();
    ConstructingScope(const ConstructingScope&) = delete;
    ConstructingScope& operator=(const ConstructingScope&) = delete;

private:
    Class* m_Previous;
};
} // namespace detail

} // namespace zrt
