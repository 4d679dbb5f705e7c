#pragma once
// Declaring script classes. See ScriptRuntime.h for the full guide; in short:
//
//   // Player.h
//   class Player : public ZemraEngine::MonoBehaviour
//   {
//       ZRT_CLASS(Player, ZemraEngine::MonoBehaviour)
//   public:
//       int32_t score;
//       zrt::String* title;
//       static zrt::List<Player*>* s_All;
//       void Update();
//       zrt::Enumerator Blink(float seconds);
//   };
//
//   // Player.cpp
//   ZRT_BEGIN_CLASS(Player, zrt::kGameAssemblyName, "")
//       ZRT_FIELD(score);
//       ZRT_FIELD(title).Private().Attribute<ZemraEngine::SerializeField>();
//       ZRT_FIELD(s_All);
//       ZRT_METHOD(Update);
//       ZRT_METHOD(Blink);
//   ZRT_END_CLASS()
//
// The class record is made on the first ClassOf<Player>() (or Player::StaticClass())
// and, being made, runs the block above once: the record is published before the
// block runs, so classes that name each other register without trouble. Classes
// found only by name must be made at start-up from an explicit list (see
// RegisterClasses); nothing registers from static constructors.

#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/InvokerThunks.h"
#include "platform/script-runtime/Metadata.h"
#include "platform/script-runtime/TypeTraits.h"

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

namespace zrt
{
// The options every registered member takes: attributes, and the member itself.
template <class Self, class Member> class MemberRef
{
public:
    explicit MemberRef(Member* member) : m_Member(member) {}
    template <class A> Self& Attribute()
    {
        m_Member->m_Attributes.push_back(ClassOf<A>());
        return static_cast<Self&>(*this);
    }
    Member* Get() const { return m_Member; }

protected:
    Member* m_Member;
};

// Chained options of a registered field: ZRT_FIELD(m_Speed).Private().Attribute<SerializeField>().
class FieldRef : public MemberRef<FieldRef, Field>
{
public:
    using MemberRef::MemberRef;
    // Replaces the access bits (kFieldPrivate, kFieldPublic ...).
    FieldRef& Access(uint16_t access);
    FieldRef& Private() { return Access(kFieldPrivate); }
    FieldRef& Protected() { return Access(kFieldFamily); }
    // Adds attribute bits (kFieldNotSerialized, kFieldInitOnly, kFieldLiteral ...).
    FieldRef& Flags(uint16_t flags);
    FieldRef& NotSerialized() { return Flags(kFieldNotSerialized); }
    FieldRef& InitOnly() { return Flags(kFieldInitOnly); }
};

class MethodRef : public MemberRef<MethodRef, Method>
{
public:
    using MemberRef::MemberRef;
    MethodRef& Flags(uint16_t flags);
    MethodRef& Private();
    MethodRef& Virtual() { return Flags(kMethodVirtual); }
};

namespace detail
{
Field* AddField(Class* klass, const char* name, Type* type, int32_t offset, void* staticAddress,
                uint16_t flags);
Method* AddMethod(Class* klass, const char* name, uint16_t flags, Type* returnType, std::vector<Type*> params,
                  Invoker invoker, BoolInvoker boolInvoker = nullptr, TypedEntry typed = {});
// Memory for a prototype instance used to measure field offsets (never finalized).
void* AllocatePrototype(Class* klass);
} // namespace detail

template <class T> class ClassBuilder
{
public:
    explicit ClassBuilder(Class* klass) : m_Class(klass) {}
    Class* GetClass() const { return m_Class; }

    // An instance field (a data member pointer) or a static one (the address of a
    // static data member). Instance fields get their offset measured, header included.
    template <class M, class C> FieldRef Field(const char* name, M C::*member)
    {
        static_assert(std::is_same_v<C, T>, "register a field in the class that declares it");
        const int32_t offset = MeasureOffset(member);
        return FieldRef(detail::AddField(m_Class, name, TypeOf<M>(), offset, nullptr, kFieldPublic));
    }
    template <class M> FieldRef Field(const char* name, M* address)
    {
        return FieldRef(detail::AddField(m_Class, name, TypeOf<M>(), 0,
                                         const_cast<std::remove_cv_t<M>*>(address),
                                         kFieldPublic | kFieldStatic));
    }
    // A static field of type M whose variable lives in an area's running state: `locator`
    // answers where it is now, or null while the area does not run.
    template <class M> FieldRef StaticField(const char* name, void* (*locator)())
    {
        ::zrt::Field* field =
            detail::AddField(m_Class, name, TypeOf<M>(), 0, nullptr, kFieldPublic | kFieldStatic);
        field->m_StaticLocator = locator;
        return FieldRef(field);
    }

    // A method from a member function or static function pointer; overloads need a
    // cast (ZRT_METHOD_OVERLOAD). At most 10 parameters.
    template <auto Fn> MethodRef Method(const char* name)
    {
        using Thunk = detail::ThunkFor<Fn>;
        static_assert(Thunk::kIsStatic || std::is_base_of_v<typename Thunk::Self, T> ||
                          std::is_same_v<typename Thunk::Self, T>,
                      "register a method in its own class");
        return MethodRef(detail::AddMethod(
            m_Class, name,
            Thunk::kIsStatic ? uint16_t(kMethodPublic | kMethodStatic) : uint16_t(kMethodPublic),
            Thunk::ReturnType(), Thunk::ParamTypes(), &Thunk::Call, Thunk::BoolCall(), Thunk::Typed()));
    }

    // An abstract method without a body (interfaces); invoking it on an object runs
    // the override of the object's class. Sig is the signature, e.g. bool().
    template <class Sig> MethodRef AbstractMethod(const char* name)
    {
        using Thunk = detail::SignatureTypes<Sig>;
        return MethodRef(detail::AddMethod(m_Class, name, kMethodPublic | kMethodVirtual | kMethodAbstract,
                                           Thunk::ReturnType(), Thunk::ParamTypes(), nullptr));
    }

    template <class I> ClassBuilder& Implements()
    {
        m_Class->m_Interfaces.push_back(ClassOf<I>());
        return *this;
    }
    template <class A> ClassBuilder& Attribute()
    {
        m_Class->m_Attributes.push_back(ClassOf<A>());
        return *this;
    }
    // An attribute whose arguments are types: [A(typeof(T1), typeof(T2))].
    template <class A, class... Types> ClassBuilder& AttributeWithTypes()
    {
        m_Class->m_Attributes.push_back(ClassOf<A>());
        m_Class->m_AttributeTypeArguments.push_back({ClassOf<A>(), {ClassOf<Types>()...}});
        return *this;
    }
    ClassBuilder& Flags(uint32_t flags)
    {
        m_Class->m_Flags |= flags;
        return *this;
    }

private:
    template <class MemberPointer> int32_t MeasureOffset(MemberPointer member)
    {
        if constexpr (std::is_base_of_v<Object, T>)
        {
            static_assert(!std::is_abstract_v<T>, "fields of C++-abstract classes cannot be measured");
            if (!m_Prototype)
                m_Prototype = ::new (detail::AllocatePrototype(m_Class)) T;
            return int32_t(reinterpret_cast<char*>(&(m_Prototype->*member)) -
                           reinterpret_cast<char*>(m_Prototype));
        }
        else
        {
            // Value types: offsets count the 16-byte header of the boxed form.
            T prototype{};
            return int32_t(
                16 + (reinterpret_cast<char*>(&(prototype.*member)) - reinterpret_cast<char*>(&prototype)));
        }
    }

    Class* m_Class;
    T* m_Prototype = nullptr;
};

namespace detail
{
enum class ClassKind
{
    Class,
    Struct,
    Interface,
    Enum,
};

struct ClassSetup
{
    const char* assembly;
    const char* nameSpace;
    const char* name; // a qualified C++ name is cut after its last "::"
    ClassKind kind;
    int32_t instanceSize;
    Class* parent;
    Class::Constructor constructor;
    bool hasFinalizer;
    Type* enumBaseType;
    bool addToNameTable = true; // false for array classes and generic instances
};

// Held while classes are made: one recursive lock for all registration.
void LockRegistration();
void UnlockRegistration();
struct RegistrationLock
{
    RegistrationLock() { LockRegistration(); }
    ~RegistrationLock() { UnlockRegistration(); }
    RegistrationLock(const RegistrationLock&) = delete;
    RegistrationLock& operator=(const RegistrationLock&) = delete;
};

Class* CreateClass(const ClassSetup& setup);
// After the description: value-type reference analysis and the like.
void FinishClass(Class* klass, int32_t nativeSize);

// Generic script classes (a C++ template over one element type): the open definition
// ("BetterList`1") is registered by name in its image once; each closed instance, one per
// argument class, is made on first use with the definition's image, namespace, name and
// parent, described by `describe`, and kept out of the name table.
Class* CreateGenericDefinition(const char* assembly, const char* nameSpace, const char* name, Class* parent,
                               int32_t instanceSize);
Class* ObtainGenericInstance(Class* definition, Class* argument, int32_t instanceSize,
                             Class::Constructor constructor, bool hasFinalizer, void (*describe)(Class*));

template <class C, class Signature> using MemberFunction = Signature C::*;

// Script objects are never destroyed: the collector reclaims their memory without running
// C++ destructors, and it follows references only in script memory. A member owning native
// memory (std::string, std::vector, std::unique_ptr ...) would leak and hide the script
// references it holds, so script classes and value types must be trivially destructible.
template <class T> struct ScriptMemberCheck
{
    static_assert(std::is_trivially_destructible_v<T>,
                  "a script class or value type holds only script references, primitives and value types "
                  "(no members that own native memory); keep native state behind a handle in native code");
    static constexpr bool kPassed = true;
};

template <class T> Class* ParentOf()
{
    using Super = typename T::Super;
    static_assert(std::is_base_of_v<Super, T>, "the C++ class must derive from its script parent");
    if constexpr (std::is_same_v<Super, Object>)
        return GetCoreClasses().object;
    else
        return ClassOf<Super>();
}

// A class's parent is made before the class: describing the parent may reach the class itself (a
// method of the parent takes it), which is then made and described there, once; StaticClass
// answers that one instead of making a second class of the same name.
template <class T, ClassKind Kind> void PrepareParent()
{
    if constexpr (Kind == ClassKind::Class)
        (void)ParentOf<T>();
}

template <class T, ClassKind Kind>
Class* ObtainClass(std::atomic<Class*>& slot, const char* assembly, const char* nameSpace, const char* name)
{
    if (Class* klass = slot.load(std::memory_order_acquire))
        return klass;
    RegistrationLock lock;
    if (Class* klass = slot.load(std::memory_order_acquire))
        return klass;
    static_assert(Kind == ClassKind::Interface || Kind == ClassKind::Enum || ScriptMemberCheck<T>::kPassed);
    GetCoreClasses();
    ClassSetup setup{assembly, nameSpace, name, Kind, 16, nullptr, nullptr, false, nullptr};
    if constexpr (Kind == ClassKind::Class)
    {
        setup.parent = ParentOf<T>();
        setup.instanceSize = int32_t(sizeof(T));
        if constexpr (!std::is_abstract_v<T>)
            setup.constructor = [](void* memory) { ::new (memory) T; };
        setup.hasFinalizer = !std::is_same_v<decltype(&T::Finalize), void (Object::*)()>;
    }
    else if constexpr (Kind == ClassKind::Struct)
    {
        setup.parent = GetCoreClasses().valueType;
        setup.instanceSize = int32_t(16 + sizeof(T));
    }
    else if constexpr (Kind == ClassKind::Enum)
    {
        setup.parent = GetCoreClasses().enumClass;
        setup.instanceSize = int32_t(16 + sizeof(T));
        setup.enumBaseType = TypeOf<std::underlying_type_t<T>>();
    }
    Class* klass = CreateClass(setup);
    slot.store(klass, std::memory_order_release);
    return klass;
}

template <class T> void DescribeClass(Class* klass, void (*describe)(ClassBuilder<T>&))
{
    ClassBuilder<T> builder(klass);
    describe(builder);
    FinishClass(klass, std::is_base_of_v<Object, T> ? 0 : int32_t(sizeof(T)));
}

// The StaticClass of a generic script class T (an instance of `definition` for `argument`),
// cached in `slot`; T describes its members in ZrtDescribe as other script classes do.
template <class T> Class* ObtainGenericClass(std::atomic<Class*>& slot, Class* definition, Class* argument)
{
    if (Class* klass = slot.load(std::memory_order_acquire))
        return klass;
    RegistrationLock lock;
    if (Class* klass = slot.load(std::memory_order_acquire))
        return klass;
    static_assert(ScriptMemberCheck<T>::kPassed);
    Class* klass = ObtainGenericInstance(
        definition, argument, int32_t(sizeof(T)), [](void* memory) { ::new (memory) T; },
        !std::is_same_v<decltype(&T::Finalize), void (Object::*)()>,
        [](Class* made) { DescribeClass<T>(made, &T::ZrtDescribe); });
    slot.store(klass, std::memory_order_release);
    return klass;
}
} // namespace detail

// A new script object of class T made with one of T's C++ constructors (script
// objects are never made with `new` or on the stack): zrt::New<Bullet>(speed).
template <class T, class... A> T* New(A&&... args)
{
    static_assert(std::is_base_of_v<Object, T>, "only script classes are allocated");
    static_assert(detail::ScriptMemberCheck<T>::kPassed);
    Class* klass = ClassOf<T>();
    void* memory = detail::AllocateObjectMemory(sizeof(T), true);
    T* object;
    {
        detail::ConstructingScope scope(klass);
        object = ::new (memory) T(std::forward<A>(args)...);
    }
    if (klass->m_HasFinalizer)
        detail::RegisterFinalizer(object);
    return object;
}

// Makes the class records of the listed types (in order), so that look-ups by name
// find them: zrt::RegisterClasses<Player, Enemy, Bullet>();
template <class... T> void RegisterClasses()
{
    (ClassOf<T>(), ...);
}

} // namespace zrt

// ---- In the class body (first thing; leaves the access at public) ----------------

#define ZRT_CLASS(Type, Parent)                                                                              \
public:                                                                                                      \
    using Super = Parent;                                                                                    \
    using ZrtSelf = Type;                                                                                    \
    static ::zrt::Class* StaticClass();                                                                      \
    static void ZrtDescribe(::zrt::ClassBuilder<Type>& zrt_builder);                                         \
                                                                                                             \
public:

#define ZRT_STRUCT(Type)                                                                                     \
public:                                                                                                      \
    using ZrtSelf = Type;                                                                                    \
    static ::zrt::Class* StaticClass();                                                                      \
    static void ZrtDescribe(::zrt::ClassBuilder<Type>& zrt_builder);                                         \
                                                                                                             \
public:

#define ZRT_INTERFACE(Type) ZRT_STRUCT(Type)

// At namespace scope after an enum (the same namespace as the enum).
#define ZRT_ENUM(Type) ::zrt::Class* ZrtStaticClass(Type*)

// ---- In a .cpp file ----------------------------------------------------------------

// Opens a class's registration function: answers the class at once when it is already made, else
// takes the registration lock and checks again (another thread may have made it meanwhile).
#define ZRT_DETAIL_RETURN_IF_REGISTERED()                                                                    \
    static std::atomic<::zrt::Class*> s_Class{nullptr};                                                      \
    if (::zrt::Class* klass = s_Class.load(std::memory_order_acquire))                                       \
        return klass;                                                                                        \
    ::zrt::detail::RegistrationLock lock;                                                                    \
    if (::zrt::Class* klass = s_Class.load(std::memory_order_acquire))                                       \
        return klass;

#define ZRT_DETAIL_BEGIN(Type, assembly, nameSpace, name, kind)                                              \
    ::zrt::Class* Type::StaticClass()                                                                        \
    {                                                                                                        \
        ZRT_DETAIL_RETURN_IF_REGISTERED()                                                                    \
        ::zrt::detail::PrepareParent<Type, kind>();                                                          \
        if (::zrt::Class* made = s_Class.load(std::memory_order_acquire))                                    \
            return made;                                                                                     \
        ::zrt::Class* klass = ::zrt::detail::ObtainClass<Type, kind>(s_Class, assembly, nameSpace, name);    \
        ::zrt::detail::DescribeClass<Type>(klass, &Type::ZrtDescribe);                                       \
        return klass;                                                                                        \
    }                                                                                                        \
    void Type::ZrtDescribe([[maybe_unused]] ::zrt::ClassBuilder<Type>& zrt_builder)                          \
    {                                                                                                        \
        using Self [[maybe_unused]] = Type;

#define ZRT_BEGIN_CLASS(Type, assembly, nameSpace)                                                           \
    ZRT_DETAIL_BEGIN(Type, assembly, nameSpace, #Type, ::zrt::detail::ClassKind::Class)
// When the script name differs from the C++ name (generic arity, reserved words).
#define ZRT_BEGIN_CLASS_NAMED(Type, assembly, nameSpace, name)                                               \
    ZRT_DETAIL_BEGIN(Type, assembly, nameSpace, name, ::zrt::detail::ClassKind::Class)
#define ZRT_BEGIN_STRUCT(Type, assembly, nameSpace)                                                          \
    ZRT_DETAIL_BEGIN(Type, assembly, nameSpace, #Type, ::zrt::detail::ClassKind::Struct)
#define ZRT_BEGIN_STRUCT_NAMED(Type, assembly, nameSpace, name)                                              \
    ZRT_DETAIL_BEGIN(Type, assembly, nameSpace, name, ::zrt::detail::ClassKind::Struct)
#define ZRT_BEGIN_INTERFACE(Type, assembly, nameSpace)                                                       \
    ZRT_DETAIL_BEGIN(Type, assembly, nameSpace, #Type, ::zrt::detail::ClassKind::Interface)
#define ZRT_END_CLASS() }

// Enums: in the enum's namespace. The block may list values with ZRT_ENUM_VALUE.
#define ZRT_BEGIN_ENUM(Type, assembly, nameSpace)                                                            \
    ::zrt::Class* ZrtStaticClass(Type*)                                                                      \
    {                                                                                                        \
        using Self [[maybe_unused]] = Type;                                                                  \
        ZRT_DETAIL_RETURN_IF_REGISTERED()                                                                    \
        ::zrt::Class* klass = ::zrt::detail::ObtainClass<Type, ::zrt::detail::ClassKind::Enum>(              \
            s_Class, assembly, nameSpace, #Type);                                                            \
        ::zrt::ClassBuilder<Type> zrt_builder(klass);
#define ZRT_ENUM_VALUE(value)                                                                                \
    {                                                                                                        \
        static const Self kValue = Self::value;                                                              \
        zrt_builder.Field(#value, &kValue).Flags(::zrt::kFieldLiteral);                                      \
    }
#define ZRT_END_ENUM()                                                                                       \
    ::zrt::detail::FinishClass(klass, int32_t(sizeof(Self)));                                                \
    return klass;                                                                                            \
    }

// Members, inside a BEGIN ... END block. Each returns a FieldRef / MethodRef for options.
#define ZRT_FIELD(name) zrt_builder.Field(#name, &Self::name)
// A static field kept in an area's running state: `fields` answers the struct that holds
// `member`, null outside a run, and makes nothing (the collector asks it while it marks).
#define ZRT_STATE_FIELD_NAMED(scriptName, member, fields)                                                    \
    zrt_builder.StaticField<decltype(std::remove_pointer_t<decltype(fields)>::member)>(                      \
        scriptName,                                                                                          \
        []() -> void*                                                                                        \
        {                                                                                                    \
            auto* running = (fields);                                                                        \
            return running != nullptr ? static_cast<void*>(&running->member) : nullptr;                      \
        })
#define ZRT_STATE_FIELD(member, fields) ZRT_STATE_FIELD_NAMED(#member, member, fields)
// The same where the class's accessor `name()` answers the field and `locator` (a `void* ()`
// that makes nothing) answers where it is now.
#define ZRT_STATE_FIELD_AT(name, locator)                                                                    \
    zrt_builder.StaticField<std::remove_reference_t<decltype(Self::name())>>(#name, locator)
#define ZRT_FIELD_NAMED(scriptName, name) zrt_builder.Field(scriptName, &Self::name)
#define ZRT_METHOD(name) zrt_builder.Method<&Self::name>(#name)
#define ZRT_METHOD_NAMED(scriptName, name) zrt_builder.Method<&Self::name>(scriptName)
// An overloaded member function: ZRT_METHOD_OVERLOAD(Move, void(float, float)).
#define ZRT_METHOD_OVERLOAD(name, signature)                                                                 \
    zrt_builder.Method<static_cast<::zrt::detail::MemberFunction<Self, signature>>(&Self::name)>(#name)
#define ZRT_STATIC_METHOD_OVERLOAD(name, signature)                                                          \
    zrt_builder.Method<static_cast<std::add_pointer_t<signature>>(&Self::name)>(#name)
// The script constructor (".ctor"), run by ObjectInit after allocation.
#define ZRT_CTOR(name) zrt_builder.Method<&Self::name>(".ctor")
// Interface members: ZRT_ABSTRACT_METHOD(MoveNext, bool()).
#define ZRT_ABSTRACT_METHOD(name, signature) zrt_builder.AbstractMethod<signature>(#name)
#define ZRT_IMPLEMENTS(Interface) zrt_builder.Implements<Interface>()
#define ZRT_CLASS_ATTRIBUTE(AttributeClass) zrt_builder.Attribute<AttributeClass>()
#define ZRT_CLASS_FLAGS(flags) zrt_builder.Flags(flags)
