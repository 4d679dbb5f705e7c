#include "platform/script-runtime/CoreLibrary.h"

#include "platform/script-runtime/Coroutine.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <atomic>

namespace zrt
{
namespace
{
CoreClasses g_Core{};
// 0 not registered, 1 being registered (by the thread holding the registration
// lock), 2 registered.
std::atomic<int> g_CoreState{0};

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
    Class* klass = MakeCoreClass("System", name, detail::ClassKind::Struct, 16 + size, g_Core.valueType);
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
    Class* definition =
        MakeCoreClass("System.Collections.Generic", "List`1", detail::ClassKind::Class, 32, g_Core.object);
    definition->m_Type.code = definition->m_ByRefType.code = kTypeGenericInst;
    detail::AddField(definition, "DefaultCapacity", g_Core.int32->GetType(), 0,
                     const_cast<int32_t*>(&kListDefaultCapacity),
                     kFieldPrivate | kFieldStatic | kFieldLiteral);
    detail::AddField(definition, "_items", parameter->GetArrayClass(1)->GetType(), 16, nullptr,
                     kFieldPrivate);
    detail::AddField(definition, "_size", g_Core.int32->GetType(), 24, nullptr, kFieldPrivate);
    detail::AddField(definition, "_version", g_Core.int32->GetType(), 28, nullptr, kFieldPrivate);
    g_Core.listDefinition = definition;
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
    g_Core.object = MakeCoreClass("System", "Object", ClassKind::Class, 16, nullptr,
                                  [](void* memory) { ::new (memory) PlainObject; });
    g_Core.object->m_Type.code = g_Core.object->m_ByRefType.code = kTypeObject;
    g_Core.valueType = MakeCoreClass("System", "ValueType", ClassKind::Class, 16, g_Core.object);
    g_Core.valueType->m_Flags |= kTypeAbstract;
    g_Core.enumClass = MakeCoreClass("System", "Enum", ClassKind::Class, 16, g_Core.valueType);
    g_Core.enumClass->m_Flags |= kTypeAbstract;

    g_Core.voidClass = MakePrimitive("Void", kTypeVoid, 0);
    g_Core.boolean = MakePrimitive("Boolean", kTypeBoolean, 1);
    g_Core.charClass = MakePrimitive("Char", kTypeChar, 2);
    g_Core.sbyte = MakePrimitive("SByte", kTypeI1, 1);
    g_Core.byte = MakePrimitive("Byte", kTypeU1, 1);
    g_Core.int16 = MakePrimitive("Int16", kTypeI2, 2);
    g_Core.uint16 = MakePrimitive("UInt16", kTypeU2, 2);
    g_Core.int32 = MakePrimitive("Int32", kTypeI4, 4);
    g_Core.uint32 = MakePrimitive("UInt32", kTypeU4, 4);
    g_Core.int64 = MakePrimitive("Int64", kTypeI8, 8);
    g_Core.uint64 = MakePrimitive("UInt64", kTypeU8, 8);
    g_Core.single = MakePrimitive("Single", kTypeR4, 4);
    g_Core.doubleClass = MakePrimitive("Double", kTypeR8, 8);
    g_Core.intPtr = MakePrimitive("IntPtr", kTypeI, int32_t(sizeof(void*)));

    g_Core.string =
        MakeCoreClass("System", "String", ClassKind::Class, int32_t(String::kCharsOffset), g_Core.object);
    g_Core.string->m_Type.code = g_Core.string->m_ByRefType.code = kTypeString;
    g_Core.string->m_IsString = true;
    g_Core.string->m_HasReferences = false;
    g_Core.string->m_Flags |= kTypeSealed;
    g_Core.array =
        MakeCoreClass("System", "Array", ClassKind::Class, int32_t(ArrayBase::kDataOffset), g_Core.object);
    g_Core.array->m_Flags |= kTypeAbstract;

    g_Core.systemType = ClassOf<SystemType>();
    g_Core.attribute = ClassOf<Attribute>();
    g_Core.delegate = ClassOf<Delegate>();
    g_Core.multicastDelegate = ClassOf<MulticastDelegate>();
    g_Core.exception = ClassOf<Exception>();
    g_Core.systemException = ClassOf<SystemException>();
    g_Core.nullReferenceException = ClassOf<NullReferenceException>();
    g_Core.argumentException = ClassOf<ArgumentException>();
    g_Core.argumentOutOfRangeException = ClassOf<ArgumentOutOfRangeException>();
    g_Core.indexOutOfRangeException = ClassOf<IndexOutOfRangeException>();
    g_Core.invalidCastException = ClassOf<InvalidCastException>();
    g_Core.invalidOperationException = ClassOf<InvalidOperationException>();
    g_Core.notSupportedException = ClassOf<NotSupportedException>();
    g_Core.missingMethodException = ClassOf<MissingMethodException>();
    g_Core.overflowException = ClassOf<OverflowException>();
    g_Core.securityException = ClassOf<SecurityException>();
    g_Core.ienumerator = ClassOf<IEnumerator>();
    g_Core.idisposable = ClassOf<IDisposable>();
    RegisterListDefinition();
    g_Core.coroutineIterator = ClassOf<CoroutineIterator>();
}
} // namespace

const CoreClasses& GetCoreClasses()
{
    if (g_CoreState.load(std::memory_order_acquire) == 2)
        return g_Core;
    detail::RegistrationLock lock;
    if (g_CoreState.load(std::memory_order_acquire) != 0)
        return g_Core; // registered, or being registered by this very thread
    g_CoreState.store(1, std::memory_order_release);
    RegisterCoreLibrary();
    g_CoreState.store(2, std::memory_order_release);
    return g_Core;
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
