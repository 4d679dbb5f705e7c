#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GraphicsCapsGLES.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

#include <algorithm>
#include <cstring>

namespace
{
struct KindGL
{
    GLenum target, usage;
};

constexpr KindGL kKinds[kDataBufferKindCount] = {{GL_ARRAY_BUFFER, GL_STATIC_DRAW},
                                                 {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
                                                 {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
                                                 {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
                                                 {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
                                                 {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
                                                 {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW}};

// Frames idle plus a size weight (one frame per 6000 bytes, at most 50) past which a free
// buffer is deleted.
constexpr float kEvictAge = 59.0f;

const void* GLBufferMemoryKey(GLuint name)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(name | 0xC0000000u));
}
} // namespace

void RegisterGLBufferMemory(GLuint name, int size)
{
    if (name == 0)
        return;
    UnregisterAllocation(GLBufferMemoryKey(name));
    RegisterAllocation(GLBufferMemoryKey(name), static_cast<size_t>(std::max(size, 0)), nullptr, __FILE__,
                       __LINE__);
}

void UnregisterGLBufferMemory(GLuint name)
{
    if (name != 0)
        UnregisterAllocation(GLBufferMemoryKey(name));
}

DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int kind)
    : m_Pool(pool), m_Size(size), m_Kind(kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        m_Target = kKinds[kind].target;
        m_Usage = kKinds[kind].usage;
    }
    else
    {
        PrintConsole("ERROR: Invalid DataBufferGLES30 binding: %d\n", kind);
        PrintConsole("ERROR: Invalid DataBufferGLES30 usage: %d\n", kind);
        m_Target = GL_COPY_WRITE_BUFFER;
        m_Usage = GL_DYNAMIC_DRAW;
    }
    m_Pool.GL().GenBuffers(1, &m_Name);
}

DataBufferGLES30::~DataBufferGLES30()
{
    if (m_Name == 0)
        return;
    UnregisterGLBufferMemory(m_Name);
    m_Pool.GL().DeleteBuffers(1, &m_Name);
}

void DataBufferGLES30::ForgetName()
{
    UnregisterGLBufferMemory(m_Name);
    m_Name = 0;
}

bool DataBufferGLES30::IsInFlight() const
{
    return static_cast<uint32_t>(m_Pool.GetFrame() - m_LastUse) < 2u;
}

bool DefineBufferStorage(GLApi& gl, GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    ClearGLErrors(gl);
    gl.BufferData(target, size, data, usage);
    return !TakeOutOfMemoryError(gl);
}

bool DataBufferGLES30::AllocateWithData(int size, const void* data)
{
    GLApi& gl = m_Pool.GL();
    gl.BindBuffer(m_Target, m_Name);
    const bool made = DefineBufferStorage(gl, m_Target, size, data, m_Usage);
    gl.BindBuffer(m_Target, 0);
    m_Size = size;
    m_Allocated = made;
    if (made)
        RegisterGLBufferMemory(m_Name, size);
    else
        UnregisterGLBufferMemory(m_Name);
    return made;
}

void DataBufferGLES30::EnsureStorage(int size)
{
    if (!m_Allocated || size > m_Size)
        (void)Allocate(size);
}

void DataBufferGLES30::Upload(int offset, int size, const void* data)
{
    if (!m_Allocated)
    {
        if (offset == 0 && size == m_Size)
        {
            (void)AllocateWithData(size, data);
            return;
        }
        if (!Allocate(m_Size))
            return;
    }
    GLApi& gl = m_Pool.GL();
    gl.BindBuffer(m_Target, m_Name);
    bool written = false;
    if (m_Pool.WritesThroughMapping() && size > 0)
    {
        // The pool never hands out a buffer the GPU may still read, so the write need not wait.
        // Only a write of the whole buffer may invalidate all of it; a part invalidates its range.
        const GLbitfield invalidate =
            offset == 0 && size >= m_Size ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT;
        if (void* mapped = gl.MapBufferRange(m_Target, offset, size,
                                             GL_MAP_WRITE_BIT | invalidate | GL_MAP_UNSYNCHRONIZED_BIT))
        {
            std::memcpy(mapped, data, static_cast<size_t>(size));
            written = gl.UnmapBuffer(m_Target) == GL_TRUE;
        }
    }
    if (!written)
        gl.BufferSubData(m_Target, offset, size, data);
    gl.BindBuffer(m_Target, 0);
}

void* DataBufferGLES30::Map(int offset, int size, GLbitfield access)
{
    if (!m_Allocated && !Allocate(m_Size))
        return nullptr;
    GLApi& gl = m_Pool.GL();
    gl.BindBuffer(m_Target, m_Name);
    void* mapped = gl.MapBufferRange(m_Target, offset, size, access);
    gl.BindBuffer(m_Target, 0);
    return mapped;
}

void DataBufferGLES30::FlushMappedRange(int offset, int size)
{
    GLApi& gl = m_Pool.GL();
    gl.BindBuffer(m_Target, m_Name);
    gl.FlushMappedBufferRange(m_Target, offset, size);
    gl.BindBuffer(m_Target, 0);
}

bool DataBufferGLES30::Unmap()
{
    GLApi& gl = m_Pool.GL();
    gl.BindBuffer(m_Target, m_Name);
    const bool kept = gl.UnmapBuffer(m_Target) == GL_TRUE;
    gl.BindBuffer(m_Target, 0);
    return kept;
}

void DataBufferGLES30::MarkUsed()
{
    m_LastUse = m_Pool.GetFrame();
}

DataBufferPoolGLES30& DataBufferPoolGLES30::Get()
{
    GLESState* state = GetGLESState();
    if (state == nullptr)
        AbortOutsideRun("DataBufferPoolGLES30::Get", "the OpenGL ES area (RegisterGLESStateStartup)");
    return state->bufferPool;
}

DataBufferPoolGLES30::~DataBufferPoolGLES30()
{
    DeleteAll();
}

void DataBufferPoolGLES30::DeleteAll()
{
    for (DataBufferGLES30* buffer : m_Pending)
        delete buffer;
    m_Pending.clear();
    for (auto& map : m_Free)
    {
        for (auto& entry : map)
            delete entry.second;
        map.clear();
    }
}

DataBufferGLES30* DataBufferPoolGLES30::Acquire(int size, int kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        auto& map = m_Free[kind];
        auto found = map.lower_bound(size);
        if (found != map.end() && found->first < 2 * size)
        {
            DataBufferGLES30* buffer = found->second;
            map.erase(found);
            return buffer;
        }
    }
    return new DataBufferGLES30(*this, size, kind);
}

void DataBufferPoolGLES30::InsertFree(DataBufferGLES30* buffer)
{
    const int kind = buffer->GetKind();
    if (kind < 0 || kind >= kDataBufferKindCount)
    {
        delete buffer; // no free map keeps such a buffer
        return;
    }
    // upper_bound keeps equal sizes in release order.
    auto& map = m_Free[kind];
    map.insert(map.upper_bound(buffer->GetSize()), {buffer->GetSize(), buffer});
}

void DataBufferPoolGLES30::Release(DataBufferGLES30* buffer)
{
    if (!buffer)
        return;
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void DataBufferPoolGLES30::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        if (m_Pending[i]->IsInFlight())
        {
            ++i;
            continue;
        }
        InsertFree(m_Pending[i]);
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }
    if (m_Frame % 10 != 0)
        return;
    for (auto& map : m_Free)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            const float age = static_cast<float>(m_Frame - it->second->GetLastUse());
            const float weight = std::min(static_cast<float>(it->second->GetSize()) * 0.00016666666f, 50.0f);
            if (age + weight >= kEvictAge)
            {
                delete it->second;
                it = map.erase(it);
            }
            else
                ++it;
        }
    }
}

void DataBufferPoolGLES30::ReleaseAll()
{
    for (DataBufferGLES30* buffer : m_Pending)
    {
        buffer->ForgetName();
        delete buffer;
    }
    m_Pending.clear();
    for (auto& map : m_Free)
    {
        for (auto& entry : map)
        {
            entry.second->ForgetName();
            delete entry.second;
        }
        map.clear();
    }
}

size_t DataBufferPoolGLES30::FreeCount() const
{
    size_t count = 0;
    for (const auto& map : m_Free)
        count += map.size();
    return count;
}
