#include "platform/script-runtime/CoreLibrary.h"

#include "platform/script-runtime/Coroutine.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <atomic>

namespace zrt
{
namespace
{
// The core library's class records, made once per process (class records outlive every run) by
// the first ask.
struct CoreLibraryRecord
{
    CoreClasses classes{};
    // 0 not registered, 1 being registered (by the thread holding the registration lock), 2
    // registered.
    std::atomic<int> state{0};
};
constinit CoreLibraryRecord g_Core{};

// The C++ type of plain System.Object instances.
class PlainObject : public Object
{
public:
    PlainObject() = default;
};

Class* MakeCoreClass(const char* nameSpace, const char* name, detail::ClassKind kind, int32_t size,
                     Class* parent, Class::Constructor constructor = nullptr)
{
    detail::ClassSetup setup{kCorlibName, nameSpace, name, kind, size, parent, constructor, false, nullptr};
    return detail::CreateClass(setup);
}

Class* MakePrimitive(const char* name, ElementType code, int32_t size)
{
    Class* klass =
        MakeCoreClass("System", name, detail::ClassKind::Struct, 16 + size, g_Core.classes.valueType);
    klass->m_Type.code = klass->m_ByRefType.code = code;
    klass->m_HasReferences = false;
    return klass;
}

const int32_t kListDefaultCapacity = 4;

void RegisterListDefinition()
{
    detail::ClassSetup parameterSetup{
        kCorlibName, "", "T", detail::ClassKind::Class, 16, nullptr, nullptr, false, nullptr, false};
    Class* parameter = detail::CreateClass(parameterSetup);
    parameter->m_IsGenericParameter = true;
    parameter->m_Type.code = parameter->m_ByRefType.code = kTypeVar;

    // The open definition cannot be instantiated; its instances (List<T>) carry the
    // same field layout: _items at 16, _size at 24, _version at 28.
    Class* definition = MakeCoreClass("System.Collections.Generic", "List`1", detail::ClassKind::Class, 32,
                                      g_Core.classes.object);
    definition->m_Type.code = definition->m_ByRefType.code = kTypeGenericInst;
    detail::AddField(definition, "DefaultCapacity", g_Core.classes.int32->GetType(), 0,
                     const_cast<int32_t*>(&kListDefaultCapacity),
                     kFieldPrivate | kFieldStatic | kFieldLiteral);
    detail::AddField(definition, "_items", parameter->GetArrayClass(1)->GetType(), 16, nullptr,
                     kFieldPrivate);
    detail::AddField(definition, "_size", g_Core.classes.int32->GetType(), 24, nullptr, kFieldPrivate);
    detail::AddField(definition, "_version", g_Core.classes.int32->GetType(), 28, nullptr, kFieldPrivate);
    g_Core.classes.listDefinition = definition;
}
} // namespace

ZRT_BEGIN_CLASS_NAMED(SystemType, kCorlibName, "System", "Type")
    ZRT_FIELD(_impl).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Attribute, kCorlibName, "System")
    ZRT_CLASS_FLAGS(kTypeAbstract);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Delegate, kCorlibName, "System")
    ZRT_CLASS_FLAGS(kTypeAbstract);
    ZRT_FIELD(m_target).Private();
    ZRT_FIELD(method).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(MulticastDelegate, kCorlibName, "System")
    ZRT_CLASS_FLAGS(kTypeAbstract);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Exception, kCorlibName, "System")
    ZRT_CLASS_FLAGS(kTypeSerializable);
    ZRT_FIELD(message).Private();
    ZRT_FIELD(stack_trace).Private();
    ZRT_FIELD(inner_exception).Private();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SystemException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(NullReferenceException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ArgumentException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ArgumentOutOfRangeException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(IndexOutOfRangeException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(InvalidCastException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(InvalidOperationException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(NotSupportedException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(MissingMethodException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(OverflowException, kCorlibName, "System")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SecurityException, kCorlibName, "System.Security")
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(IEnumerator, kCorlibName, "System.Collections")
    ZRT_ABSTRACT_METHOD(MoveNext, bool());
    ZRT_ABSTRACT_METHOD(get_Current, Object * ());
    ZRT_ABSTRACT_METHOD(Reset, void());
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(IDisposable, kCorlibName, "System")
    ZRT_ABSTRACT_METHOD(Dispose, void());
ZRT_END_CLASS()

namespace
{
void RegisterCoreLibrary()
{
    using detail::ClassKind;
    CoreClasses& core = g_Core.classes;
    core.object = MakeCoreClass("System", "Object", ClassKind::Class, 16, nullptr,
                                [](void* memory) { ::new (memory) PlainObject; });
    core.object->m_Type.code = core.object->m_ByRefType.code = kTypeObject;
    core.valueType = MakeCoreClass("System", "ValueType", ClassKind::Class, 16, core.object);
    core.valueType->m_Flags |= kTypeAbstract;
    core.enumClass = MakeCoreClass("System", "Enum", ClassKind::Class, 16, core.valueType);
    core.enumClass->m_Flags |= kTypeAbstract;

    struct Primitive
    {
        Class* CoreClasses::*slot;
        const char* name;
        ElementType code;
        int32_t size;
    };
    const Primitive primitives[] = {
        {&CoreClasses::voidClass, "Void", kTypeVoid, 0},
        {&CoreClasses::boolean, "Boolean", kTypeBoolean, 1},
        {&CoreClasses::charClass, "Char", kTypeChar, 2},
        {&CoreClasses::sbyte, "SByte", kTypeI1, 1},
        {&CoreClasses::byte, "Byte", kTypeU1, 1},
        {&CoreClasses::int16, "Int16", kTypeI2, 2},
        {&CoreClasses::uint16, "UInt16", kTypeU2, 2},
        {&CoreClasses::int32, "Int32", kTypeI4, 4},
        {&CoreClasses::uint32, "UInt32", kTypeU4, 4},
        {&CoreClasses::int64, "Int64", kTypeI8, 8},
        {&CoreClasses::uint64, "UInt64", kTypeU8, 8},
        {&CoreClasses::single, "Single", kTypeR4, 4},
        {&CoreClasses::doubleClass, "Double", kTypeR8, 8},
        {&CoreClasses::intPtr, "IntPtr", kTypeI, int32_t(sizeof(void*))},
    };
    for (const Primitive& primitive : primitives)
        core.*primitive.slot = MakePrimitive(primitive.name, primitive.code, primitive.size);

    core.string =
        MakeCoreClass("System", "String", ClassKind::Class, int32_t(String::kCharsOffset), core.object);
    core.string->m_Type.code = core.string->m_ByRefType.code = kTypeString;
    core.string->m_IsString = true;
    core.string->m_HasReferences = false;
    core.string->m_Flags |= kTypeSealed;
    core.array =
        MakeCoreClass("System", "Array", ClassKind::Class, int32_t(ArrayBase::kDataOffset), core.object);
    core.array->m_Flags |= kTypeAbstract;

    core.systemType = ClassOf<SystemType>();
    core.attribute = ClassOf<Attribute>();
    core.delegate = ClassOf<Delegate>();
    core.multicastDelegate = ClassOf<MulticastDelegate>();
    core.exception = ClassOf<Exception>();
    core.systemException = ClassOf<SystemException>();
    core.nullReferenceException = ClassOf<NullReferenceException>();
    core.argumentException = ClassOf<ArgumentException>();
    core.argumentOutOfRangeException = ClassOf<ArgumentOutOfRangeException>();
    core.indexOutOfRangeException = ClassOf<IndexOutOfRangeException>();
    core.invalidCastException = ClassOf<InvalidCastException>();
    core.invalidOperationException = ClassOf<InvalidOperationException>();
    core.notSupportedException = ClassOf<NotSupportedException>();
    core.missingMethodException = ClassOf<MissingMethodException>();
    core.overflowException = ClassOf<OverflowException>();
    core.securityException = ClassOf<SecurityException>();
    core.ienumerator = ClassOf<IEnumerator>();
    core.idisposable = ClassOf<IDisposable>();
    RegisterListDefinition();
    core.coroutineIterator = ClassOf<CoroutineIterator>();
}
} // namespace

const CoreClasses& GetCoreClasses()
{
    if (g_Core.state.load(std::memory_order_acquire) == 2)
        return g_Core.classes;
    detail::RegistrationLock lock;
    if (g_Core.state.load(std::memory_order_acquire) != 0)
        return g_Core.classes; // registered, or being registered by this very thread
    g_Core.state.store(1, std::memory_order_release);
    RegisterCoreLibrary();
    g_Core.state.store(2, std::memory_order_release);
    return g_Core.classes;
}

void RaiseListIndexOutOfRange()
{
    RaiseException(GetCoreClasses().argumentOutOfRangeException,
                   "Index was out of range. Must be non-negative and less than the size of the collection.\n"
                   "Parameter name: index");
}

void RaiseListCapacityBelowCount()
{
    RaiseException(GetCoreClasses().argumentOutOfRangeException,
                   "capacity was less than the current size.\nParameter name: value");
}

} // namespace zrt
