#include "platform/script-runtime/Object.h"

#include "base/Utilities/UTF8.h"
#include "platform/script-runtime/Exception.h"
#include "platform/script-runtime/GC.h"
#include "platform/script-runtime/RuntimeInternal.h"

#include <cstring>
#include <vector>

namespace zrt
{
namespace
{
thread_local Class* t_ConstructingClass = nullptr;
} // namespace

// The layouts of the private members, checked where they are accessible.
struct LayoutCheck
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(String, m_Length) == 16, "string length at 16");
    static_assert(String::kCharsOffset == offsetof(String, m_Length) + sizeof(int32_t),
                  "characters after the length");
    static_assert(offsetof(ArrayBase, m_Bounds) == 16, "array bounds at 16");
    static_assert(offsetof(ArrayBase, m_Length) == 24, "array length at 24");
    static_assert(sizeof(ArrayBase::m_Length) == sizeof(void*), "array length is pointer-sized");
#pragma GCC diagnostic pop
};

namespace detail
{
ConstructingScope::ConstructingScope(Class* klass) : m_Previous(t_ConstructingClass)
{
    t_ConstructingClass = klass;
}

ConstructingScope::~ConstructingScope()
{
    t_ConstructingClass = m_Previous;
}
} // namespace detail

Object::Object() : m_Class(t_ConstructingClass) {}

bool Object::IsInstanceOf(const Class* klass) const
{
    return m_Class && m_Class->IsSubclassOf(klass);
}

String* AllocateString(int32_t length)
{
    const CoreClasses& core = GetCoreClasses();
    // Header, length, the units and a terminating 0 unit. Unscanned memory: a string
    // holds no references.
    const size_t size = String::kCharsOffset + (size_t(length) + 1) * sizeof(uint16_t);
    void* memory = detail::AllocateObjectMemory(size, false);
    detail::ConstructingScope scope(core.string);
    String* string = ::new (memory) String;
    string->m_Length = length;
    return string;
}

String* String::NewUTF16(const uint16_t* units, int32_t count)
{
    if (count < 0)
        count = 0;
    String* string = AllocateString(count);
    if (count > 0)
        std::memcpy(string->Chars(), units, size_t(count) * sizeof(uint16_t));
    return string;
}

String* String::NewLen(const char* utf8, int32_t byteCount)
{
    if (!utf8 || byteCount <= 0)
        return AllocateString(0);
    std::vector<uint16_t> units(static_cast<size_t>(byteCount));
    int32_t count = 0;
    if (!ConvertUTF8ToUTF16(utf8, byteCount, units.data(), count))
        count = 0;
    return NewUTF16(units.data(), count);
}

String* String::New(const char* utf8)
{
    return NewLen(utf8, utf8 ? int32_t(std::strlen(utf8)) : 0);
}

String* String::Empty()
{
    return AllocateString(0);
}

std::string String::ToUTF8() const
{
    if (m_Length == 0)
        return std::string();
    std::string text(size_t(m_Length) * 4, '\0');
    int32_t length = 0;
    (void)ConvertUTF16ToUTF8(Chars(), m_Length, text.data(), length);
    text.resize(size_t(length));
    return text;
}

bool String::Equals(const char* utf8) const
{
    return ToUTF8() == (utf8 ? utf8 : "");
}

bool String::Equals(const String* a, const String* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->m_Length != b->m_Length)
        return false;
    return std::memcmp(a->Chars(), b->Chars(), size_t(a->m_Length) * sizeof(uint16_t)) == 0;
}

ArrayBase* AllocateArray(Class* elementClass, int32_t length)
{
    Class* arrayClass = elementClass->GetArrayClass(1);
    const size_t size = ArrayBase::kDataOffset + size_t(length) * size_t(elementClass->GetArrayElementSize());
    void* memory = detail::AllocateObjectMemory(size, arrayClass->m_HasReferences);
    detail::ConstructingScope scope(arrayClass);
    ArrayBase* array;
    if (Class::Constructor constructor = arrayClass->m_Constructor)
    {
        constructor(memory);
        array = static_cast<ArrayBase*>(memory);
    }
    else
        array = ::new (memory) ArrayBase;
    array->m_Bounds = nullptr;
    array->m_Length = uintptr_t(length);
    return array;
}

ArrayBase* ArrayBase::New(Class* elementClass, int32_t length)
{
    if (length < 0)
        RaiseException(GetCoreClasses().overflowException, "Arithmetic operation resulted in an overflow.");
    return AllocateArray(elementClass, length);
}

Class* ArrayBase::GetElementClass() const
{
    return GetClass()->GetElementClass();
}

int32_t ArrayBase::GetElementSize() const
{
    return GetElementClass()->GetArrayElementSize();
}

void ArrayBase::CheckIndex(int32_t index) const
{
    if (index < 0 || uintptr_t(index) >= m_Length)
        RaiseIndexOutOfRangeException();
}

} // namespace zrt
