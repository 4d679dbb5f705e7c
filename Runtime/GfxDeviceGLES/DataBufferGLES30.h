#pragma once
// GL buffers of the OpenGL ES 3.0 device, pooled by binding kind and size. A buffer read
// by a draw in either of the last two frames is in flight: released, it waits on the
// pending list until the frame counter has moved past it, so it is never rewritten while
// the GPU may still read it. Idle free buffers are evicted every tenth frame, big ones
// sooner than small ones. The devices of a run share the OpenGL ES area's pool (Get()); tests
// may make their own.

#include "platform/gles/GLApi.h"

#include <cstdint>
#include <map>
#include <vector>

enum DataBufferKindGLES30
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferTransformFeedback = 2,
    kDataBufferStaticIndex = 3,
    kDataBufferDynamicIndex = 4,
    kDataBufferStaticUniform = 5,
    kDataBufferDynamicUniform = 6,
    kDataBufferKindCount = 7
};

class DataBufferPoolGLES30;

// GPU memory of GL buffers in the allocation registry, keyed by the buffer's name with its top
// two bits set. Registering replaces an earlier entry of the name (names come back after a
// buffer is deleted, or from another context).
void RegisterGLBufferMemory(GLuint name, int size);
void UnregisterGLBufferMemory(GLuint name);

// glBufferData on the buffer bound to `target`; false when the driver had no memory for it
// (GL_OUT_OF_MEMORY): the buffer then has no storage and must not be drawn from. Errors an
// earlier call left are not taken for this one's.
[[nodiscard]] bool DefineBufferStorage(GLApi& gl, GLenum target, GLsizeiptr size, const void* data,
                                       GLenum usage);

class DataBufferGLES30
{
public:
    DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int kind);
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    [[nodiscard]] bool IsInFlight() const;
    // False when the driver refused the storage: the buffer is then left without any, and the
    // next use asks again.
    [[nodiscard]] bool Allocate(int size) { return AllocateWithData(size, nullptr); }
    [[nodiscard]] bool AllocateWithData(int size, const void* data);
    void EnsureStorage(int size);
    void Upload(int offset, int size, const void* data);
    // Maps [offset, offset + size) with the GL access bits (storage is made first when there is
    // none); null when GL refuses. The buffer is unbound again at once: GL keeps the mapping.
    void* Map(int offset, int size, GLbitfield access);
    // Offsets count from the start of the mapped range (GL_MAP_FLUSH_EXPLICIT_BIT mappings).
    void FlushMappedRange(int offset, int size);
    // False when GL lost the contents while they were mapped.
    [[nodiscard]] bool Unmap();
    void MarkUsed();

    GLuint GetName() const { return m_Name; }
    // Whether the buffer has GL storage (none before the first allocation, or after the driver
    // refused it).
    [[nodiscard]] bool HasStorage() const { return m_Allocated; }
    int GetSize() const { return m_Size; }
    int GetKind() const { return m_Kind; }
    GLenum GetTarget() const { return m_Target; }
    uint32_t GetLastUse() const { return m_LastUse; }
    // The pool forgets GL names it must not delete (a lost context).
    void ForgetName();

private:
    DataBufferPoolGLES30& m_Pool;
    GLuint m_Name = 0;
    int m_Size;
    int m_Kind;
    GLenum m_Target;
    GLenum m_Usage;
    bool m_Allocated = false;
    uint32_t m_LastUse = 0;
};

class DataBufferPoolGLES30
{
public:
    // The running OpenGL ES area's pool (GLESState), made and ended with it; its GL table is the
    // one the OpenGL ES 3.0 device set (SetGL), else the real one. Asked outside a run of the
    // area, it stops the process naming the call.
    static DataBufferPoolGLES30& Get();

    DataBufferPoolGLES30() = default;
    explicit DataBufferPoolGLES30(GLApi& gl) : m_GL(&gl) {}
    ~DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    // A free buffer of at least `size` bytes and below twice that, or a new one.
    DataBufferGLES30* Acquire(int size, int kind);
    void Release(DataBufferGLES30* buffer);
    void AdvanceFrame();
    // Frees every record without deleting GL buffers (the context that owned them is gone).
    void ReleaseAll();
    // Deletes every free and pending buffer with its GL buffer (the device that made them is
    // going while its context still lives).
    void DeleteAll();

    void SetGL(GLApi* gl) { m_GL = gl; }
    // Uploads write through an unsynchronised mapping (the device that set its table maps
    // buffers: its caps.hasMapBuffer).
    void SetWritesThroughMapping(bool on) { m_WritesThroughMapping = on; }
    [[nodiscard]] bool WritesThroughMapping() const { return m_WritesThroughMapping; }
    [[nodiscard]] bool UsesGL(const GLApi& gl) const { return m_GL == &gl; }
    // Whether a device's (or a test's) GL table is set.
    [[nodiscard]] bool HasGL() const { return m_GL != nullptr; }
    uint32_t GetFrame() const { return m_Frame; }
    GLApi& GL() { return m_GL ? *m_GL : GetRealGLApi(); }
    size_t FreeCount() const;
    size_t PendingCount() const { return m_Pending.size(); }

private:
    void InsertFree(DataBufferGLES30* buffer);

    GLApi* m_GL = nullptr;
    bool m_WritesThroughMapping = false;
    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES30*> m_Pending;
    std::multimap<int, DataBufferGLES30*> m_Free[kDataBufferKindCount];
};
