#pragma once
// Declaring a native class and its registration.
//
//   class Mesh : public NamedObject
//   {
//       ZEMRA_DECLARE_OBJECT(Mesh, Mesh, NamedObject, false)
//   public:
//       Mesh(MemoryLabel label, ObjectCreationMode mode);
//       ...
//   };
//
// The area that implements a class hands the registry its entry before the classes are
// registered: ProvideClassImplementation(ClassID(Mesh), &Mesh::RegisterClass, startUp,
// postStartUp, cleanUp). Classes that no area has provided yet are registered as
// placeholders with their ID, name, base and abstract flag, so derivation tests, name
// look-ups and creation work from the start. A placeholder object is built as the
// nearest implemented base class (PlaceholderObject<Base>, reporting the placeholder's
// ID), so it is always of a C++ type its registry entry claims: a placeholder renderer is
// a real Component, a placeholder script behaviour a real Behaviour.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"

#include <new>
#include <type_traits>

// Placement construction in a block of the label; the block's allocator is noted when it is
// the label's own (see MemoryManager::LabelAllocatorServes).
template <class T, class... Args> Object* ProduceInLabelBlock(MemoryLabel label, Args... args)
{
    bool labelAllocator = false;
    void* memory = GetMemoryManager().AllocateNotingLabelAllocator(sizeof(T), 16, label, labelAllocator,
                                                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Object* object = new (memory) T(label, args...);
    if (labelAllocator)
        object->SetAllocatedByLabelAllocatorInternal();
    return object;
}

template <class T> Object* ProduceObject(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceInLabelBlock<T>(label, mode);
}

inline Object* ProduceAbstractObject(MemoryLabel, ObjectCreationMode)
{
    return nullptr;
}

// An implemented class standing for a class derived from it that no area implements.
template <class Base> class PlaceholderObject final : public Base
{
public:
    PlaceholderObject(MemoryLabel label, ObjectCreationMode mode, int32_t classId)
        : Base(label, mode), m_PlaceholderClassID(classId)
    {
    }
    int32_t GetClassID() const override { return m_PlaceholderClassID; }

private:
    int32_t m_PlaceholderClassID;
};

template <class T> Object* ProducePlaceholderOf(MemoryLabel label, ObjectCreationMode mode, int32_t classId)
{
    return ProduceInLabelBlock<PlaceholderObject<T>>(label, mode, classId);
}

template <class T> void RegisterNativeClassOf()
{
    EnsureClassRegistered(T::Super::kClassID);
    // Abstract classes may have pure virtual functions: their factory never constructs one.
    ObjectFactory factory;
    if constexpr (T::kIsAbstract)
        factory = &ProduceAbstractObject;
    else
        factory = &ProduceObject<T>;
    RegisterNativeClass(T::kClassID, T::Super::kClassID, T::GetClassStringStatic(),
                        static_cast<int32_t>(sizeof(T)), factory, T::kIsAbstract);
    // Registered-abstract classes that are whole C++ types (Behaviour, GameManager) can
    // stand for their unimplemented subclasses too.
    if constexpr (!std::is_abstract_v<T> && !std::is_final_v<T>)
        SetClassPlaceholderFactory(T::kClassID, &ProducePlaceholderOf<T>,
                                   static_cast<int32_t>(sizeof(PlaceholderObject<T>)));
}

#define ZEMRA_DECLARE_OBJECT(ClassName, RegisteredName, BaseName, Abstract)                                  \
public:                                                                                                      \
    using Super = BaseName;                                                                                  \
    static constexpr int32_t kClassID = ClassID(RegisteredName);                                             \
    static constexpr bool kIsAbstract = Abstract;                                                            \
    static const char* GetClassStringStatic()                                                                \
    {                                                                                                        \
        return #RegisteredName;                                                                              \
    }                                                                                                        \
    int32_t GetClassID() const override                                                                      \
    {                                                                                                        \
        return kClassID;                                                                                     \
    }                                                                                                        \
    static void RegisterClass()                                                                              \
    {                                                                                                        \
        RegisterNativeClassOf<ClassName>();                                                                  \
    }                                                                                                        \
                                                                                                             \
private:

// Serialization: one Transfer template per class, instantiated for the four passes.
// Declare in the class, implement in its .cpp (which includes
// "Runtime/Serialize/Transfers.h"):
//
//   class Mesh : public NamedObject { ZEMRA_DECLARE_OBJECT(...) ZEMRA_DECLARE_SERIALIZE() ... };
//   ZEMRA_IMPLEMENT_SERIALIZE(Mesh)
#define ZEMRA_DECLARE_SERIALIZE()                                                                            \
public:                                                                                                      \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                             \
    void TransferWrite(WriteTransfer& transfer) override;                                                    \
    void TransferRead(ReadTransfer& transfer) override;                                                      \
    void TransferRemap(RemapTransfer& transfer) override;                                                    \
    void TransferTypeTree(TypeTreeTransfer& transfer) override;                                              \
                                                                                                             \
private:

#define ZEMRA_IMPLEMENT_SERIALIZE(ClassName)                                                                 \
    void ClassName::TransferWrite(WriteTransfer& transfer)                                                   \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::TransferRead(ReadTransfer& transfer)                                                     \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::TransferRemap(RemapTransfer& transfer)                                                   \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::TransferTypeTree(TypeTreeTransfer& transfer)                                             \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    /* Derived classes call Super::Transfer from their own files. */                                         \
    template void ClassName::Transfer<WriteTransfer>(WriteTransfer&);                                        \
    template void ClassName::Transfer<ReadTransfer>(ReadTransfer&);                                          \
    template void ClassName::Transfer<RemapTransfer>(RemapTransfer&);                                        \
    template void ClassName::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);

// Typed creation through the registry: a new run-time object, registered.
template <class T> T* CreateObjectFromCode(MemoryLabel label = kMemBaseObject)
{
    return static_cast<T*>(CreateObjectByClassId(T::kClassID, 0, label, CreateDefault));
}

// The class-implementation table: entries that areas provide before RegisterAllClasses.
struct ClassImplementation
{
    ClassCallback registration = nullptr;
    ClassCallback startUp = nullptr;
    ClassCallback postStartUp = nullptr;
    ClassCallback cleanUp = nullptr;
};
void ProvideClassImplementation(int32_t classId, ClassCallback registration, ClassCallback startUp = nullptr,
                                ClassCallback postStartUp = nullptr, ClassCallback cleanUp = nullptr);
const ClassImplementation* FindProvidedClassImplementation(int32_t classId);
void ClearProvidedClassImplementations();
