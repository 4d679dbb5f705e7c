#pragma once
// Uniform buffers of the OpenGL ES 3.0 device: one GL buffer per (block name, size)
// with a CPU copy; changed copies are uploaded before a draw and bound to the bind
// points the program asked for.

#include "platform/gles/GLApi.h"

#include <cstdint>
#include <vector>

class ConstantBuffersGLES
{
public:
    static constexpr int kBindPointCount = 16;

    // Name and size are kept apart, so no name ID or size can alias another key.
    struct Key
    {
        int nameID;
        int size;
    };
    struct Entry
    {
        std::vector<uint8_t> data;
        GLuint buffer = 0;
        int16_t bindIndex = -1;
        bool dirty = true;
    };

    void Create(GLApi& gl, int nameID, int size);
    // The entry of (name, size), recording the bind point when it is not negative; -1.
    int FindIndex(int nameID, int bindIndex, int size);
    void SetData(int index, int offset, const void* data, int size);
    void ResetBindings();
    // Something else left the bind point empty.
    void ForgetBinding(int bindPoint);
    void UpdateBuffers(GLApi& gl);
    void Release(GLApi& gl);
    void Clear();

    int Count() const { return static_cast<int>(m_Keys.size()); }
    const Entry& GetEntry(int index) const { return m_Buffers[index]; }

private:
    std::vector<Key> m_Keys;
    std::vector<Entry> m_Buffers;
    GLuint m_BoundBuffers[kBindPointCount] = {};
};
