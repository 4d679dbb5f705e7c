#include "Runtime/Animation/kinemot/BlobTransfer.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

namespace kinemot
{
void BlobLayoutTransfer::PushBlock(size_t size, const void* data, size_t alignment)
{
    m_Writer->PushData(size, data, alignment);
    m_Frames.push_back({m_Writer->GetPosition(), static_cast<const uint8_t*>(data)});
}

void BlobLayoutTransfer::PopBlock()
{
    m_Writer->PopData();
    m_Frames.pop_back();
}

bool BlobLayoutTransfer::Member(const void* address, size_t alignment, const char* name)
{
    if (m_Failed)
        return false;
    m_Writer->AlignCursor(alignment);
    const Frame& frame = m_Frames.back();
    const int64_t place = frame.base + (static_cast<const uint8_t*>(address) - frame.data);
    if (m_Writer->GetPosition() == place)
        return true;
    Fail(name, "is not where its record holds it");
    return false;
}

void BlobLayoutTransfer::Fail(const char* name, const char* what)
{
    if (!m_Failed)
        ErrorString(FormatString("Blob layout: member \"%s\" %s", name, what));
    m_Failed = true;
}

void* CopyBlob(const DynamicArray<uint8_t>& blob, memory::Allocator& alloc, size_t& size)
{
    size = 0;
    void* block = alloc.Allocate(blob.size(), 16);
    if (block == nullptr)
    {
        ErrorString(FormatString("Blob layout: no room for a blob of %zu bytes", blob.size()));
        return nullptr;
    }
    std::memcpy(block, blob.data(), blob.size());
    size = blob.size();
    return block;
}
} // namespace kinemot
