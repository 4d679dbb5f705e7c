#pragma once
// Skinning on the GPU through transform feedback (OpenGL ES 3.0): a vertex program blends
// each source vertex's bone matrices and writes the skinned position, normal and tangent
// straight into stream 0 of the destination vertex buffer, with rasterisation discarded.
// Passes are queued and run together, ordered by program. The programs (one per channel
// mask, bones per vertex, bone method and bone count rounded to 8) are shared by every mesh
// and live until ReleaseSkinningPrograms; what the meshes share is kept in the OpenGL ES area's
// state (GLESState.h). Main thread only.

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDeviceGLES/SkinningGLES.h"
#include "platform/gles/GLApi.h"

#include <memory>
#include <set>
#include <vector>

class GfxDeviceGLES;

// How bone matrices reach the skinning program: `UniformTFMethod`, `UniformBufferTFMethod`
// or `TextureTFMethod` (TransformFeedbackSkinningGLES.cpp).
class TFMethod
{
public:
    explicit TFMethod(SkinningMethodGLES kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    SkinningMethodGLES GetKind() const { return m_Kind; }
    // Room for `floats` floats of bone rows; null when there is none.
    virtual float* GetBoneBuffer(int floats) = 0;
    virtual void CommitBoneBuffer() = 0;
    // With the skinning program current: the bones to the uniform `location` (the method
    // decides what it names).
    virtual void BindBones(GLint location) = 0;
    virtual void UnbindBones() = 0;
    [[nodiscard]] virtual bool IsSupported(int boneCount) const = 0;

private:
    SkinningMethodGLES m_Kind;
};

struct SkinningProgramGLES;

class TransformFeedbackSkinningInfo final : public GPUSkinningInfo
{
public:
    explicit TransformFeedbackSkinningInfo(GfxDeviceGLES& device);
    ~TransformFeedbackSkinningInfo() override;

    // A new channel mask, stride or bone count per vertex is a new source layout and program:
    // the next source is sent whole and the program looked up again.
    void SetChannelMask(uint32_t mask) override;
    void SetStride(int stride) override;
    void SetBonesPerVertex(int bones) override;
    void UpdateSourceData(const void* vertices, const void* skin, bool force) override;
    void UpdateSourceBones(int count, const float* matrices) override;
    void SkinMesh(bool runNow) override;

    // The rounded bone count, the method chosen (null before the first bones) and the
    // program (null while there is none: such a mesh is not skinned).
    int GetBoneCount() const { return m_BoneCount; }
    const TFMethod* GetMethod() const { return m_Method.get(); }
    [[nodiscard]] bool HasProgram() const { return m_Program != nullptr && m_VertexArray != 0; }
    GLuint GetProgramName() const;
    GLuint GetTransformFeedbackObject() const { return m_TransformFeedback; }

    // One queued pass (FlushPendingSkinning); false when the mesh cannot be skinned yet.
    [[nodiscard]] bool RunPass();
    // Forgets the program and deletes the vertex array (the programs are released).
    void ForgetProgram();

private:
    int SourceBytes() const;
    // Sets a field of the source layout; a change drops the vertex array and the source sent.
    template <class T> void SetLayoutField(T& field, T value);
    void EnsureProgramAndVertexArray();
    void DeleteVertexArray();

    GfxDeviceGLES& m_Device;
    GLuint m_SourceBuffer = 0;
    int m_SourceSize = 0;
    bool m_SourceStale = false;
    std::unique_ptr<TFMethod> m_Method;
    int m_BoneCount = 0;
    bool m_BonesCommitted = false;
    GLuint m_VertexArray = 0;
    GLuint m_TransformFeedback = 0;
    const SkinningProgramGLES* m_Program = nullptr;
    bool m_Queued = false;
};

// Runs every queued pass inside one rasterizer-discard bracket, in program order.
void FlushPendingSkinning(GfxDeviceGLES& device);
// Passes queued and not run yet.
int PendingSkinningCount();
// Deletes every shared program and shader and drops the queue; live meshes build their
// program again with their next bones.
void ReleaseSkinningPrograms(GfxDeviceGLES& device);
int SkinningProgramCount();

// What every mesh shares; unguarded, the GL thread's own.
struct SkinningSharedStateGLES
{
    SkinningSharedStateGLES();
    ~SkinningSharedStateGLES();
    SkinningSharedStateGLES(const SkinningSharedStateGLES&) = delete;
    SkinningSharedStateGLES& operator=(const SkinningSharedStateGLES&) = delete;

    SkinningProgramMapGLES<std::unique_ptr<SkinningProgramGLES>> programs;
    // Keys whose program failed: not tried again until the programs are released.
    std::set<SkinningProgramKeyGLES> failed;
    GLuint fragmentShader = 0;
    std::vector<TransformFeedbackSkinningInfo*> pending;
    std::set<TransformFeedbackSkinningInfo*> live;
    // Bone staging of the uniform-buffer and texture methods, grown and never shrunk.
    std::vector<float> staging;
};
