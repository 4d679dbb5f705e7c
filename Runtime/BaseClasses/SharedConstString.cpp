#include "Runtime/BaseClasses/SharedConstString.h"

#include "Runtime/BaseClasses/ObjectModelState.h"

#include <atomic>
#include <cstring>

namespace
{
// The table lives in the object model's state, from "object statics" to its clean-up.
CommonStringTable* CommonStrings()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->commonStrings : nullptr;
}

std::atomic<uint32_t>* HeaderOf(uintptr_t value)
{
    return reinterpret_cast<std::atomic<uint32_t>*>((value & ~uintptr_t(1)) - sizeof(uint32_t));
}

uintptr_t MakeOwnedCopy(const char* text, MemoryLabel label)
{
    const size_t length = std::strlen(text);
    // The header sits right before the text; 16-byte alignment for the block.
    char* block = static_cast<char*>(MemoryAllocate(length + 5, 16, label, 0, __FILE__, __LINE__));
    if (block == nullptr)
        return 0;
    new (block) std::atomic<uint32_t>(1u | (static_cast<uint32_t>(label) << 16));
    std::memcpy(block + 4, text, length + 1);
    return reinterpret_cast<uintptr_t>(block + 4) | 1u;
}
} // namespace

static_assert(sizeof(std::atomic<uint32_t>) == 4);
static_assert(sizeof(SharedConstString) == sizeof(void*));

void SharedConstString::Release()
{
    if (m_Value & 1u)
    {
        std::atomic<uint32_t>* header = HeaderOf(m_Value);
        const uint32_t now = header->fetch_sub(1, std::memory_order_acq_rel) - 1;
        if ((now & 0xFFFFu) == 0)
            MemoryFree(header, static_cast<MemoryLabel>(now >> 16));
    }
    m_Value = 0;
}

void SharedConstString::AssignEmpty()
{
    Release();
    if (CommonStringTable* common = CommonStrings())
        m_Value = reinterpret_cast<uintptr_t>(common->Find(""));
}

void SharedConstString::Assign(const char* text, MemoryLabel label)
{
    Release();
    if (text == nullptr)
        text = "";
    if (CommonStringTable* table = CommonStrings())
    {
        if (const char* common = table->Find(text))
        {
            m_Value = reinterpret_cast<uintptr_t>(common);
            return;
        }
    }
    m_Value = MakeOwnedCopy(text, label);
}

void SharedConstString::CopyFrom(const SharedConstString& other)
{
    Release();
    uintptr_t value = other.m_Value;
    if (value & 1u)
    {
        std::atomic<uint32_t>* header = HeaderOf(value);
        uint32_t current = header->load(std::memory_order_relaxed);
        for (;;)
        {
            if ((current & 0xFFFFu) >= kMaxReferenceCount)
            {
                // A 16-bit count cannot take another holder: carrying into the label bits
                // would free the block under a wrong label. Share a fresh copy instead.
                m_Value = MakeOwnedCopy(other.c_str(), static_cast<MemoryLabel>(current >> 16));
                return;
            }
            if (header->compare_exchange_weak(current, current + 1, std::memory_order_acq_rel))
                break;
        }
    }
    m_Value = value;
}

uint32_t SharedConstString::GetReferenceCount() const
{
    if (!(m_Value & 1u))
        return 0;
    return HeaderOf(m_Value)->load(std::memory_order_acquire) & 0xFFFFu;
}

const char* CommonStringTable::Find(const char* text) const
{
    for (const char* entry : m_Strings)
    {
        if (std::strcmp(entry, text) == 0)
            return entry;
    }
    return nullptr;
}

void CommonStringTable::Add(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(MemoryAllocate(length + 1, 16, kMemStaticString, 0, __FILE__, __LINE__));
    if (copy == nullptr)
        return;
    std::memcpy(copy, text, length + 1);
    m_Strings.push_back(copy);
}

void CommonStringTable::Clear()
{
    for (const char* entry : m_Strings)
        MemoryFree(const_cast<char*>(entry), kMemStaticString);
    m_Strings.ClearAndFree();
}

void CreateCommonStringTable()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->commonStrings != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(CommonStringTable), 16, kMemString, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    state->commonStrings = new (memory) CommonStringTable();
    state->commonStrings->Add("");
    state->commonStrings->Add("TextMesh");
}

void DestroyCommonStringTable()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->commonStrings == nullptr)
        return;
    state->commonStrings->Clear();
    state->commonStrings->~CommonStringTable();
    MemoryFree(state->commonStrings, kMemString);
    state->commonStrings = nullptr;
}

CommonStringTable* GetCommonStringTable()
{
    return CommonStrings();
}
