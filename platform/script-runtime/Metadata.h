#pragma once
// Metadata of script code: images (assemblies) of class records, their fields and
// methods, and type records. Records are made by the registration macros
// (Registration.h) and live for the process; nothing here is ever freed.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zrt
{
class Class;
class Image;
class Method;
class Object;

// ECMA-335 element-type codes, as the bridge reads them from type records.
enum ElementType : uint8_t
{
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0A,
    kTypeU8 = 0x0B,
    kTypeR4 = 0x0C,
    kTypeR8 = 0x0D,
    kTypeString = 0x0E,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeVar = 0x13,
    kTypeGenericInst = 0x15,
    kTypeI = 0x18,
    kTypeObject = 0x1C,
    kTypeSZArray = 0x1D,
};

// Class flags (ECMA-335 TypeAttributes, the bits the bridge tests).
enum TypeAttributes : uint32_t
{
    kTypePublic = 0x1,
    kTypeInterface = 0x20,
    kTypeAbstract = 0x80,
    kTypeSealed = 0x100,
    kTypeSerializable = 0x2000,
};

// Field flags (ECMA-335 FieldAttributes). Public is the access value 6 of the low bits.
enum FieldAttributes : uint16_t
{
    kFieldAccessMask = 0x7,
    kFieldPrivate = 0x1,
    kFieldFamily = 0x4,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
};

// Method flags (ECMA-335 MethodAttributes).
enum MethodAttributes : uint16_t
{
    kMethodPrivate = 0x1,
    kMethodPublic = 0x6,
    kMethodStatic = 0x10,
    kMethodVirtual = 0x40,
    kMethodAbstract = 0x400,
};

// Search flags of Class::GetMethodFromName.
enum MethodSearchFlags : int32_t
{
    kSearchInstanceOnly = 1,
    kSearchStaticOnly = 2,
    kSearchNoParameters = 4,
    kSearchNoParents = 8,
};

// A type record: an element-type code and the class it names. Every class owns its
// by-value and by-reference records; a field owns a copy carrying its attribute flags.
struct Type
{
    ElementType code = kTypeClass;
    bool byRef = false;
    uint16_t attrs = 0; // field attribute flags when the record belongs to a field
    Class* klass = nullptr;

    ElementType GetCode() const { return code; }
    Class* GetClass() const { return klass; }
    // The element class of an array type, otherwise the type's class.
    Class* GetElementClass() const;
    // Printable name: "System.Int32", "ZemraEngine.Vector3[]",
    // "System.Collections.Generic.List`1<Player>", a trailing "&" for by-reference.
    std::string GetName() const;
};

class Field
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    Type* GetType() { return &m_Type; }
    const Type* GetType() const { return &m_Type; }
    Class* GetParent() const { return m_Parent; }
    // Byte offset in an instance, the 16-byte header included; 0 for static fields.
    int32_t GetOffset() const { return m_Offset; }
    uint16_t GetFlags() const { return m_Type.attrs; }
    [[nodiscard]] bool IsStatic() const { return (m_Type.attrs & kFieldStatic) != 0; }
    [[nodiscard]] static bool IsPublic(uint16_t flags) { return (flags & 0x0F) == kFieldPublic; }
    [[nodiscard]] bool HasAttribute(const Class* attribute) const;
    // Storage of the field: the object's bytes at the offset, or the static variable.
    void* GetAddress(Object* instance) const;
    // A static field's variable; for one kept in an area's running state, where it is now (null
    // while the area does not run).
    void* GetStaticAddress() const
    {
        return m_StaticLocator != nullptr ? m_StaticLocator() : m_StaticAddress;
    }

    std::string m_Name;
    Type m_Type;
    Class* m_Parent = nullptr;
    int32_t m_Offset = 0;
    void* m_StaticAddress = nullptr;
    void* (*m_StaticLocator)() = nullptr;
    std::vector<Class*> m_Attributes;
};

// The thunk that calls a method's C++ function: `self` is null for static methods,
// `args` one pointer per parameter (value types: the address of the value; script
// references: the reference itself; by-reference parameters: the address of the
// variable). Value results come back boxed, void as null. It may throw.
using Invoker = Object* (*)(Object* self, void** args);
// The invoker of a method answering bool that hands the answer back unboxed.
using BoolInvoker = bool (*)(Object* self, void** args);
// A method's typed entry, type-erased: the C++ function R (*)(Object* self, A... args) that takes
// the arguments themselves and answers the result unboxed. Invoke.h's TypedMethod casts it back
// to the signature it was made for, after checking `signature`.
struct TypedEntry
{
    void (*function)() = nullptr;
    const std::type_info* signature = nullptr;
};

class Method
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    Class* GetClass() const { return m_Class; }
    uint16_t GetFlags() const { return m_Flags; }
    [[nodiscard]] bool IsInstance() const { return (m_Flags & kMethodStatic) == 0; }
    [[nodiscard]] bool IsStatic() const { return (m_Flags & kMethodStatic) != 0; }
    [[nodiscard]] bool IsAbstract() const { return (m_Flags & kMethodAbstract) != 0; }
    int32_t GetParamCount() const { return int32_t(m_Params.size()); }
    // Null when the index is not below the count.
    Type* GetParamType(int32_t index) const
    {
        return index >= 0 && index < GetParamCount() ? m_Params[size_t(index)] : nullptr;
    }
    Type* GetReturnType() const { return m_ReturnType; }
    [[nodiscard]] bool HasAttribute(const Class* attribute) const;
    // "Namespace.Class:Name ()" as it appears in stack traces.
    std::string GetFullName() const;

    std::string m_Name;
    Class* m_Class = nullptr;
    uint16_t m_Flags = 0;
    bool m_IsGenericDefinition = false; // open generic method: never found by name
    Type* m_ReturnType = nullptr;
    std::vector<Type*> m_Params;
    std::vector<Class*> m_Attributes;
    Invoker m_Invoker = nullptr;
    BoolInvoker m_BoolInvoker = nullptr; // methods answering bool only
    TypedEntry m_Typed;                  // none for abstract methods
};

class Class
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    const char* GetNamespace() const { return m_Namespace.c_str(); }
    // "Namespace.Name", or the bare name when the namespace is empty.
    std::string GetFullName() const;
    Image* GetImage() const { return m_Image; }
    Class* GetParent() const { return m_Parent; }
    uint32_t GetFlags() const { return m_Flags; }
    // Instance size in bytes, header included (value types: 16 + the value's size).
    int32_t GetInstanceSize() const { return m_InstanceSize; }
    // Bytes one element of this class takes inside an array (8 for references).
    int32_t GetArrayElementSize() const;
    const std::vector<Class*>& GetInterfaces() const { return m_Interfaces; }
    const std::vector<Field*>& GetFields() const { return m_Fields; }
    const std::vector<Method*>& GetMethods() const { return m_Methods; }

    [[nodiscard]] bool IsValueType() const { return m_IsValueType; }
    [[nodiscard]] bool IsEnum() const { return m_EnumBaseType != nullptr; }
    [[nodiscard]] bool IsInterface() const { return (m_Flags & kTypeInterface) != 0 || m_IsGenericParameter; }
    [[nodiscard]] bool IsAbstract() const { return (m_Flags & kTypeAbstract) != 0; }
    [[nodiscard]] bool IsGenericInstance() const { return m_GenericDefinition != nullptr; }
    [[nodiscard]] bool IsArray() const { return m_ElementClass != nullptr; }

    Type* GetType() { return &m_Type; }
    Type* GetByRefType() { return &m_ByRefType; }
    // An enum's underlying type, null for other classes.
    Type* GetEnumBaseType() const { return m_EnumBaseType; }
    // The element class of an array class, null otherwise.
    Class* GetElementClass() const { return m_ElementClass; }
    // The class a generic instance was made from (List`1 for List<int>), or null.
    Class* GetGenericDefinition() const { return m_GenericDefinition; }
    const std::vector<Class*>& GetGenericArguments() const { return m_GenericArguments; }

    // True when this class is `base`, derives from it, or implements it.
    [[nodiscard]] bool IsSubclassOf(const Class* base) const;
    // True when one of the class's attributes is exactly `attribute`.
    [[nodiscard]] bool HasAttribute(const Class* attribute) const;
    // The classes the class's own `attribute` attributes name as their type arguments, in the
    // order given; empty when none does.
    std::vector<Class*> GetAttributeTypeArguments(const Class* attribute) const;
    // Searches this class, then each parent.
    Field* GetFieldFromName(const char* name) const;
    // Methods by name: paramCount -1 matches any count; flags are MethodSearchFlags.
    Method* GetMethodFromName(const char* name, int32_t paramCount, int32_t flags = 0) const;
    // The override of `method` in this class or its nearest parent: the method of the
    // same name and parameter count. Static methods come back unchanged.
    Method* GetVirtualMethod(Method* method) const;
    // The one-dimensional array class of this element class (rank 1 only).
    Class* GetArrayClass(int32_t rank = 1);
    // The System.Type object of this class, made on first request; never collected.
    Object* GetTypeObject();
    static Class* FromTypeObject(const Object* systemType);

    // A new instance, fields zeroed and the C++ default constructor run; no script
    // constructor (see ObjectInit in Invoke.h). A value type gives a zeroed box.
    Object* New();
    // A new box holding a copy of `value` (GetInstanceSize() - 16 bytes).
    Object* Box(const void* value);

    // Registration details.
    using Constructor = void (*)(void* memory);
    std::string m_Name;
    std::string m_Namespace;
    Image* m_Image = nullptr;
    Class* m_Parent = nullptr;
    uint32_t m_Flags = kTypePublic;
    int32_t m_InstanceSize = 16;
    bool m_IsValueType = false;
    bool m_IsGenericParameter = false;
    bool m_IsString = false;
    bool m_HasReferences = true; // false: allocated unscanned (primitives, strings, arrays of them)
    bool m_HasFinalizer = false;
    Constructor m_Constructor = nullptr;
    Type m_Type;
    Type m_ByRefType;
    Type* m_EnumBaseType = nullptr;
    Class* m_ElementClass = nullptr;
    std::atomic<Class*> m_ArrayClass{nullptr};
    Class* m_GenericDefinition = nullptr;
    std::vector<Class*> m_GenericArguments;
    std::vector<Class*> m_Interfaces;
    std::vector<Class*> m_Attributes;
    // An attribute given with type arguments, and those types (the attribute is in
    // m_Attributes too).
    struct AttributeTypeArguments
    {
        Class* attribute;
        std::vector<Class*> types;
    };
    std::vector<AttributeTypeArguments> m_AttributeTypeArguments;
    std::vector<Field*> m_Fields;
    std::vector<Method*> m_Methods;
    std::atomic<Object*> m_TypeObject{nullptr};
};

// An image: the classes of one assembly, by namespace and name.
class Image
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    Class* ClassFromName(const char* nameSpace, const char* name) const;
    const std::vector<Class*>& GetClasses() const { return m_Classes; }

    std::string m_Name;
    std::vector<Class*> m_Classes;
    std::map<std::pair<std::string, std::string>, Class*> m_ByName;
};

// The image of an assembly name ("ZemraEngine.dll"), or null when no class was
// registered in it. Opening an image makes sure the core library is registered.
Image* OpenImage(const char* assemblyName);
// The image of that name, made when missing (used by registration).
Image* GetOrCreateImage(const char* assemblyName);
// The core library image, "mscorlib.dll".
Image* GetCorlibImage();
// Every image in order of creation.
std::vector<Image*> GetImages();
// Looks the class up in the image; null for a null image.
Class* ClassFromName(Image* image, const char* nameSpace, const char* name);
// Looks the class up in the core library first, then in every image.
Class* FindClass(const char* nameSpace, const char* name);
// Every class in every image, array and generic instances included.
std::vector<Class*> GetAllClasses();

// Names with the arity suffix, as stored: "List`1".
constexpr const char* kCorlibName = "mscorlib.dll";
constexpr const char* kEngineAssemblyName = "ZemraEngine.dll";
constexpr const char* kGameAssemblyName = "Assembly-CSharp.dll";

} // namespace zrt
