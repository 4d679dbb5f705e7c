#include "platform/script-runtime/Metadata.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/script-runtime/CoreLibrary.h"
#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/Registration.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <cstring>
#include <map>

namespace zrt
{
namespace
{
// The images and class records of the process (they outlive every run: script classes register
// once per process), with the lock registration holds.
struct Registry
{
    Mutex mutex;
    std::vector<Image*> images GUARDED_BY(mutex);
    std::vector<Class*> allClasses GUARDED_BY(mutex);
    // (definition, argument class) -> the closed instance (List`1 and script generics)
    std::map<std::pair<Class*, Class*>, Class*> genericInstances GUARDED_BY(mutex);
};

Registry& GetRegistry()
{
    static Registry* s_Registry = new Registry();
    return *s_Registry;
}

Mutex& RegistrationMutex()
{
    return GetRegistry().mutex;
}

const char* UnqualifiedName(const char* name)
{
    const char* cut = std::strrchr(name, ':');
    return cut ? cut + 1 : name;
}
} // namespace

// ---- Type, Field, Method ------------------------------------------------------------

Class* Type::GetElementClass() const
{
    if (code == kTypeSZArray && klass)
        return klass->GetElementClass();
    return klass;
}

std::string Type::GetName() const
{
    std::string name;
    if (!klass)
        name = "<unknown>";
    else if (klass->IsArray())
        name = klass->GetElementClass()->GetType()->GetName() + "[]";
    else if (klass->IsGenericInstance())
    {
        name = klass->GetGenericDefinition()->GetFullName() + "<";
        const std::vector<Class*>& arguments = klass->GetGenericArguments();
        for (size_t i = 0; i < arguments.size(); ++i)
        {
            if (i)
                name += ",";
            name += arguments[i]->GetType()->GetName();
        }
        name += ">";
    }
    else
        name = klass->GetFullName();
    if (byRef)
        name += "&";
    return name;
}

bool Field::HasAttribute(const Class* attribute) const
{
    for (Class* candidate : m_Attributes)
        if (candidate == attribute)
            return true;
    return false;
}

void* Field::GetAddress(Object* instance) const
{
    if (IsStatic())
        return GetStaticAddress();
    return reinterpret_cast<char*>(instance) + m_Offset;
}

bool Method::HasAttribute(const Class* attribute) const
{
    for (Class* candidate : m_Attributes)
        if (candidate == attribute)
            return true;
    return false;
}

std::string Method::GetFullName() const
{
    return (m_Class ? m_Class->GetFullName() : std::string("<unknown>")) + ":" + m_Name + " ()";
}

// ---- Class ----------------------------------------------------------------------------

std::string Class::GetFullName() const
{
    if (m_Namespace.empty())
        return m_Name;
    return m_Namespace + "." + m_Name;
}

int32_t Class::GetArrayElementSize() const
{
    if (m_IsValueType)
        return m_InstanceSize - 16;
    return int32_t(sizeof(void*));
}

bool Class::IsSubclassOf(const Class* base) const
{
    if (!base)
        return false;
    for (const Class* klass = this; klass; klass = klass->m_Parent)
    {
        if (klass == base)
            return true;
        for (const Class* implemented : klass->m_Interfaces)
            if (implemented->IsSubclassOf(base))
                return true;
    }
    return false;
}

bool Class::HasAttribute(const Class* attribute) const
{
    for (Class* candidate : m_Attributes)
        if (candidate == attribute)
            return true;
    return false;
}

std::vector<Class*> Class::GetAttributeTypeArguments(const Class* attribute) const
{
    std::vector<Class*> types;
    for (const AttributeTypeArguments& given : m_AttributeTypeArguments)
        if (given.attribute == attribute)
            types.insert(types.end(), given.types.begin(), given.types.end());
    return types;
}

Field* Class::GetFieldFromName(const char* name) const
{
    for (const Class* klass = this; klass; klass = klass->m_Parent)
        for (Field* field : klass->m_Fields)
            if (field->m_Name == name)
                return field;
    return nullptr;
}

Method* Class::GetMethodFromName(const char* name, int32_t paramCount, int32_t flags) const
{
    for (const Class* klass = this; klass; klass = klass->m_Parent)
    {
        for (Method* method : klass->m_Methods)
        {
            if (method->m_Name != name || method->m_IsGenericDefinition)
                continue;
            if (paramCount != -1 && paramCount != method->GetParamCount())
                continue;
            if ((flags & kSearchInstanceOnly) && method->IsStatic())
                continue;
            if ((flags & kSearchStaticOnly) && method->IsInstance())
                continue;
            if ((flags & kSearchNoParameters) && method->GetParamCount() != 0)
                continue;
            return method;
        }
        if (flags & kSearchNoParents)
            break;
    }
    return nullptr;
}

Method* Class::GetVirtualMethod(Method* method) const
{
    if (!method || method->IsStatic())
        return method;
    for (const Class* klass = this; klass; klass = klass->m_Parent)
        for (Method* candidate : klass->m_Methods)
            if (candidate->IsInstance() && !candidate->IsAbstract() && candidate->m_Name == method->m_Name &&
                candidate->GetParamCount() == method->GetParamCount())
                return candidate;
    return method;
}

Class* Class::GetArrayClass(int32_t rank)
{
    if (rank != 1)
    {
        ErrorString(FormatString("Array classes of rank %d are not supported (class '%s')", rank,
                                 GetFullName().c_str()));
        return nullptr;
    }
    if (Class* arrayClass = m_ArrayClass.load(std::memory_order_acquire))
        return arrayClass;
    detail::RegistrationLock lock;
    if (!m_ArrayClass)
    {
        detail::ClassSetup setup{m_Image ? m_Image->GetName() : kCorlibName,
                                 m_Namespace.c_str(),
                                 "",
                                 detail::ClassKind::Class,
                                 int32_t(ArrayBase::kDataOffset),
                                 GetCoreClasses().array,
                                 nullptr,
                                 false,
                                 nullptr,
                                 false};
        const std::string name = m_Name + "[]";
        setup.name = name.c_str();
        Class* arrayClass = detail::CreateClass(setup);
        arrayClass->m_Flags |= kTypeSealed;
        arrayClass->m_ElementClass = this;
        arrayClass->m_Type.code = arrayClass->m_ByRefType.code = kTypeSZArray;
        arrayClass->m_HasReferences = m_IsValueType ? m_HasReferences : true;
        m_ArrayClass.store(arrayClass, std::memory_order_release);
    }
    return m_ArrayClass.load(std::memory_order_acquire);
}

Object* Class::GetTypeObject()
{
    if (Object* typeObject = m_TypeObject.load(std::memory_order_acquire))
        return typeObject;
    detail::RegistrationLock lock;
    if (!m_TypeObject)
    {
        Class* typeClass = GetCoreClasses().systemType;
        void* memory = detail::AllocateUncollectable(size_t(typeClass->m_InstanceSize));
        SystemType* typeObject;
        {
            detail::ConstructingScope scope(typeClass);
            typeObject = ::new (memory) SystemType;
        }
        typeObject->_impl = this;
        m_TypeObject.store(typeObject, std::memory_order_release);
    }
    return m_TypeObject.load(std::memory_order_acquire);
}

Class* Class::FromTypeObject(const Object* systemType)
{
    if (!systemType || systemType->GetClass() != GetCoreClasses().systemType)
        return nullptr;
    return static_cast<const SystemType*>(systemType)->_impl;
}

Object* Class::New()
{
    if (m_IsValueType)
    {
        void* memory = detail::AllocateObjectMemory(size_t(m_InstanceSize), m_HasReferences);
        detail::ConstructingScope scope(this);
        return ::new (memory) Boxed;
    }
    if (m_IsString)
        return String::Empty();
    if (!m_Constructor || IsInterface())
    {
        ErrorString(FormatString("Cannot create an instance of the class '%s'", GetFullName().c_str()));
        return nullptr;
    }
    return detail::ConstructInstance(this, detail::AllocateObjectMemory(size_t(m_InstanceSize), true));
}

Object* Class::Box(const void* value)
{
    if (!m_IsValueType)
        return New();
    // As New makes a value type's box, with the class given to the header directly.
    void* memory = detail::AllocateObjectMemory(size_t(m_InstanceSize), m_HasReferences);
    Boxed* box = ::new (memory) Boxed(this);
    if (value)
    {
        // The common sizes as fixed-size copies the compiler writes in place.
        const size_t bytes = size_t(m_InstanceSize - 16);
        switch (bytes)
        {
        case 1:
            std::memcpy(box->Value(), value, 1);
            break;
        case 4:
            std::memcpy(box->Value(), value, 4);
            break;
        case 8:
            std::memcpy(box->Value(), value, 8);
            break;
        default:
            std::memcpy(box->Value(), value, bytes);
            break;
        }
    }
    return box;
}

// ---- Images ---------------------------------------------------------------------------

Class* Image::ClassFromName(const char* nameSpace, const char* name) const
{
    detail::RegistrationLock lock;
    auto found = m_ByName.find({nameSpace ? nameSpace : "", name ? name : ""});
    return found == m_ByName.end() ? nullptr : found->second;
}

Image* OpenImage(const char* assemblyName)
{
    detail::EnsureInitialized();
    Mutex::AutoLock lock(GetRegistry().mutex);
    for (Image* image : GetRegistry().images)
        if (image->m_Name == assemblyName)
            return image;
    return nullptr;
}

Image* GetOrCreateImage(const char* assemblyName)
{
    Mutex::AutoLock lock(GetRegistry().mutex);
    for (Image* image : GetRegistry().images)
        if (image->m_Name == assemblyName)
            return image;
    Image* image = new Image();
    image->m_Name = assemblyName;
    GetRegistry().images.push_back(image);
    return image;
}

Image* GetCorlibImage()
{
    return OpenImage(kCorlibName);
}

std::vector<Image*> GetImages()
{
    Mutex::AutoLock lock(GetRegistry().mutex);
    return GetRegistry().images;
}

Class* ClassFromName(Image* image, const char* nameSpace, const char* name)
{
    return image ? image->ClassFromName(nameSpace, name) : nullptr;
}

Class* FindClass(const char* nameSpace, const char* name)
{
    if (Class* klass = ClassFromName(GetCorlibImage(), nameSpace, name))
        return klass;
    for (Image* image : GetImages())
        if (Class* klass = image->ClassFromName(nameSpace, name))
            return klass;
    return nullptr;
}

std::vector<Class*> GetAllClasses()
{
    Mutex::AutoLock lock(GetRegistry().mutex);
    return GetRegistry().allClasses;
}

// ---- Registration -------------------------------------------------------------------------

FieldRef& FieldRef::Access(uint16_t access)
{
    m_Member->m_Type.attrs =
        uint16_t((m_Member->m_Type.attrs & ~kFieldAccessMask) | (access & kFieldAccessMask));
    return *this;
}

FieldRef& FieldRef::Flags(uint16_t flags)
{
    m_Member->m_Type.attrs = uint16_t(m_Member->m_Type.attrs | flags);
    return *this;
}

MethodRef& MethodRef::Flags(uint16_t flags)
{
    m_Member->m_Flags = uint16_t(m_Member->m_Flags | flags);
    return *this;
}

MethodRef& MethodRef::Private()
{
    m_Member->m_Flags = uint16_t((m_Member->m_Flags & ~0x7) | kMethodPrivate);
    return *this;
}

namespace detail
{
// The two halves of a registration scope (detail::RegistrationLock), which holds the lock past
// either function: the analysis does not follow it there.
void LockRegistration() NO_THREAD_SAFETY_ANALYSIS
{
    RegistrationMutex().lock();
}

void UnlockRegistration() NO_THREAD_SAFETY_ANALYSIS
{
    RegistrationMutex().unlock();
}

Class* CreateClass(const ClassSetup& setup)
{
    Mutex::AutoLock lock(GetRegistry().mutex);
    Class* klass = new Class();
    klass->m_Name = UnqualifiedName(setup.name);
    klass->m_Namespace = setup.nameSpace ? setup.nameSpace : "";
    klass->m_Image = GetOrCreateImage(setup.assembly);
    klass->m_Parent = setup.parent;
    klass->m_InstanceSize = setup.instanceSize;
    klass->m_Constructor = setup.constructor;
    klass->m_HasFinalizer = setup.hasFinalizer;
    ElementType code = kTypeClass;
    switch (setup.kind)
    {
    case ClassKind::Class:
        break;
    case ClassKind::Struct:
        klass->m_IsValueType = true;
        klass->m_Flags |= kTypeSealed;
        code = kTypeValueType;
        break;
    case ClassKind::Interface:
        klass->m_Flags |= kTypeInterface | kTypeAbstract;
        klass->m_Parent = nullptr;
        break;
    case ClassKind::Enum:
        klass->m_IsValueType = true;
        klass->m_HasReferences = false;
        klass->m_Flags |= kTypeSealed;
        klass->m_EnumBaseType = setup.enumBaseType;
        code = kTypeValueType;
        break;
    }
    klass->m_Type = Type{code, false, 0, klass};
    klass->m_ByRefType = Type{code, true, 0, klass};
    if (setup.kind == ClassKind::Enum)
        AddField(klass, "value__", setup.enumBaseType, 16, nullptr, kFieldPublic | 0x200 | 0x400);

    if (setup.addToNameTable)
    {
        Image* image = klass->m_Image;
        const std::pair<std::string, std::string> key{klass->m_Namespace, klass->m_Name};
        if (image->m_ByName.count(key))
            ErrorString(FormatString("The class '%s' is registered twice in '%s'; the first one stays",
                                     klass->GetFullName().c_str(), image->GetName()));
        else
            image->m_ByName[key] = klass;
        image->m_Classes.push_back(klass);
    }
    GetRegistry().allClasses.push_back(klass);
    return klass;
}

void FinishClass(Class* klass, int32_t nativeSize)
{
    if (!klass->m_IsValueType || klass->IsEnum() || nativeSize <= 0)
        return;
    // A value type is stored unscanned only when its registered fields cover all
    // its bytes and none of them holds a reference.
    int32_t covered = 0;
    for (Field* field : klass->m_Fields)
    {
        if (field->IsStatic())
            continue;
        Class* fieldClass = field->m_Type.klass;
        if (!fieldClass->m_IsValueType || fieldClass->m_HasReferences)
            return;
        covered += fieldClass->m_InstanceSize - 16;
    }
    if (covered == nativeSize)
        klass->m_HasReferences = false;
}

Field* AddField(Class* klass, const char* name, Type* type, int32_t offset, void* staticAddress,
                uint16_t flags)
{
    Field* field = new Field();
    field->m_Name = name;
    field->m_Type = *type;
    field->m_Type.attrs = flags;
    field->m_Parent = klass;
    field->m_Offset = staticAddress ? 0 : offset;
    field->m_StaticAddress = staticAddress;
    klass->m_Fields.push_back(field);
    return field;
}

Method* AddMethod(Class* klass, const char* name, uint16_t flags, Type* returnType, std::vector<Type*> params,
                  Invoker invoker, BoolInvoker boolInvoker, TypedEntry typed)
{
    Method* method = new Method();
    method->m_Name = name;
    method->m_Class = klass;
    method->m_Flags = flags;
    method->m_ReturnType = returnType;
    method->m_Params = std::move(params);
    method->m_Invoker = invoker;
    method->m_BoolInvoker = boolInvoker;
    method->m_Typed = typed;
    klass->m_Methods.push_back(method);
    return method;
}

Class* SetArrayConstructor(Class* arrayClass, void (*constructor)(void*))
{
    RegistrationLock lock;
    // The first C++ element type wins; written once, before the class is used from
    // C++ code that depends on it.
    if (!arrayClass->m_Constructor)
        arrayClass->m_Constructor = constructor;
    return arrayClass;
}

Object* ConstructInstance(Class* klass, void* memory)
{
    {
        ConstructingScope scope(klass);
        klass->m_Constructor(memory);
    }
    Object* object = static_cast<Object*>(memory);
    if (klass->m_HasFinalizer)
        RegisterFinalizer(object);
    return object;
}

void* AllocatePrototype(Class* klass)
{
    return AllocateObjectMemory(size_t(klass->m_InstanceSize), true);
}

Class* CreateGenericDefinition(const char* assembly, const char* nameSpace, const char* name, Class* parent,
                               int32_t instanceSize)
{
    RegistrationLock lock;
    ClassSetup setup{assembly, nameSpace, name,  ClassKind::Class, instanceSize,
                     parent,   nullptr,   false, nullptr};
    Class* definition = CreateClass(setup);
    definition->m_Flags |= kTypeAbstract;
    definition->m_Type.code = definition->m_ByRefType.code = kTypeGenericInst;
    return definition;
}

Class* ObtainGenericInstance(Class* definition, Class* argument, int32_t instanceSize,
                             Class::Constructor constructor, bool hasFinalizer, void (*describe)(Class*))
{
    Registry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.mutex);
    const std::pair<Class*, Class*> key{definition, argument};
    auto found = registry.genericInstances.find(key);
    if (found != registry.genericInstances.end())
        return found->second;
    ClassSetup setup{definition->GetImage()->GetName(),
                     definition->GetNamespace(),
                     definition->GetName(),
                     ClassKind::Class,
                     instanceSize,
                     definition->GetParent(),
                     constructor,
                     hasFinalizer,
                     nullptr,
                     false};
    Class* klass = CreateClass(setup);
    klass->m_GenericDefinition = definition;
    klass->m_GenericArguments.push_back(argument);
    klass->m_Type.code = klass->m_ByRefType.code = kTypeGenericInst;
    registry.genericInstances[key] = klass;
    describe(klass);
    return klass;
}

Class* ObtainListClass(Class* elementClass, int32_t instanceSize, Class::Constructor constructor,
                       void (*describe)(Class*))
{
    return ObtainGenericInstance(GetCoreClasses().listDefinition, elementClass, instanceSize, constructor,
                                 false, describe);
}
} // namespace detail
} // namespace zrt
