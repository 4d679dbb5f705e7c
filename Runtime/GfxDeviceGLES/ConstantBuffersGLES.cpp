#include "Runtime/GfxDeviceGLES/ConstantBuffersGLES.h"

#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"

#include <cstring>

void ConstantBuffersGLES::Create(GLApi& gl, int nameID, int size)
{
    for (const Key& key : m_Keys)
        if (key.nameID == nameID && key.size == size)
            return;
    Entry entry;
    entry.data.assign(static_cast<size_t>(size), 0);
    gl.GenBuffers(1, &entry.buffer);
    gl.BindBuffer(GL_UNIFORM_BUFFER, entry.buffer);
    gl.BufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    m_Buffers.push_back(std::move(entry));
    m_Keys.push_back({nameID, size});
}

int ConstantBuffersGLES::FindIndex(int nameID, int bindIndex, int size)
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i].nameID != nameID || m_Keys[i].size != size)
            continue;
        if (bindIndex >= 0)
            m_Buffers[i].bindIndex = static_cast<int16_t>(bindIndex);
        return static_cast<int>(i);
    }
    return -1;
}

void ConstantBuffersGLES::SetData(int index, int offset, const void* data, int size)
{
    Entry& entry = m_Buffers[index];
    if (offset < 0 || size < 0 || static_cast<size_t>(offset) + static_cast<size_t>(size) > entry.data.size())
        return;
    uint8_t* target = entry.data.data() + offset;
    if (std::memcmp(target, data, static_cast<size_t>(size)) == 0)
        return;
    std::memcpy(target, data, static_cast<size_t>(size));
    entry.dirty = true;
}

void ConstantBuffersGLES::ResetBindings()
{
    for (Entry& entry : m_Buffers)
        entry.bindIndex = -1;
}

void ConstantBuffersGLES::ForgetBinding(int bindPoint)
{
    if (bindPoint >= 0 && bindPoint < kBindPointCount)
        m_BoundBuffers[bindPoint] = 0;
}

void ConstantBuffersGLES::UpdateBuffers(GLApi& gl)
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        Entry& entry = m_Buffers[i];
        // A copy the driver had no memory for stays to be sent: unchanged values never make the
        // buffer dirty again, and its draws would read a block without storage for good.
        bool sent = true;
        if (entry.dirty)
        {
            gl.BindBuffer(GL_UNIFORM_BUFFER, entry.buffer);
            sent = DefineBufferStorage(gl, GL_UNIFORM_BUFFER, m_Keys[i].size, entry.data.data(),
                                       GL_DYNAMIC_DRAW);
        }
        const int bind = entry.bindIndex;
        if (bind >= 0 && bind < kBindPointCount && m_BoundBuffers[bind] != entry.buffer)
        {
            gl.BindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(bind), entry.buffer);
            m_BoundBuffers[bind] = entry.buffer;
        }
        entry.dirty = !sent;
    }
}

void ConstantBuffersGLES::Release(GLApi& gl)
{
    std::memset(m_BoundBuffers, 0, sizeof(m_BoundBuffers));
    for (Entry& entry : m_Buffers)
        gl.DeleteBuffers(1, &entry.buffer);
    m_Buffers.clear();
    m_Keys.clear();
}

void ConstantBuffersGLES::Clear()
{
    m_Keys.clear();
    m_Buffers.clear();
    std::memset(m_BoundBuffers, 0, sizeof(m_BoundBuffers));
}
