#pragma once
// The deferred lighting path: opaque objects with a pre-pass subshader are drawn three
// times. The base pass writes normals (and marks each pixel in the stencil buffer), every
// visible light is accumulated into a light buffer through those marks, and the final pass
// reads the light buffer into the camera target. Objects without a pre-pass subshader go
// back to the forward loop. Main thread only.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class RenderTexture;

namespace Zemra
{
class Light;

// One rendering of the pre-pass: the records (sorted in place) and their drawing order.
struct PrePassState
{
    RenderLoop* loop = nullptr;
    std::vector<RenderRecord>* records = nullptr;
    RendererBatch* batch = nullptr;
    std::vector<int> order;
};

// Stencil bits written by the base pass.
enum PrePassStencilBits : int
{
    kPrePassStencilObject = 0x80,
    kPrePassStencilRealtimeLit = 0x40,
    kPrePassStencilBeyondShadows = 0x20,
    kPrePassStencilLightVolume = 0x10,
};

// Layers 0-31 to their stencil bit (3, 2, 1, 0 for the first four layers set in `mask`,
// -1 for every other layer).
void ComputeLayerStencilBits(int table[32], uint32_t mask);
// The inverted AND of the culling masks of the enabled lights (a mask of 0 counts as all
// layers): the layers some light leaves out.
uint32_t ComputeExcludedLayerMask(const std::vector<Light*>& lights);
// The base pass's stencil reference of one object.
int ComputePrePassStencilReference(bool lightProbeLit, bool lightmapped, bool shadowCandidate, int layerBit);
// The pre-pass order: sorting layer, sorting order, queue, lightmap index, static-batch
// index (descending), material, then far to near.
[[nodiscard]] bool ComparePrePassRecords(const RenderRecord& a, const RenderRecord& b);

// The whole pre-pass over the opaque records; records without a pre-pass subshader are
// appended to `forwardRecords`. The textures handed out are registered with the loop and
// returned to the pool after the camera has rendered.
void RunPrePass(RenderLoop& loop, std::vector<RenderRecord>& opaqueRecords,
                std::vector<RenderRecord>& forwardRecords, RenderTexture*& depthTexture,
                RenderTexture*& mainLightShadowTexture, const VisibleLights& lights, bool linear,
                bool& depthTextureIsSeparate);
RenderTexture* RunPrePassBase(PrePassState& state, RenderTexture* target, const int layerTable[32],
                              std::vector<RenderRecord>& forwardRecords, MinMaxAABB& receiverBounds);
void RunPrePassFinal(PrePassState& state, RenderTexture* target, RenderTexture* lightBuffer, bool hdr,
                     bool linear);

// Accumulates every visible on-screen light into `lightBuffer` (created on first need; a
// 16 x 16 cleared texture when no light draws).
void RenderPrePassLights(PrePassState& state, const VisibleLights& lights, RenderTexture* target,
                         TextureID depthTextureID, RenderTexture* normalsBuffer, RenderTexture*& lightBuffer,
                         const float fade[4], const int layerTable[32], MinMaxAABB& receiverBounds,
                         RenderTexture*& mainLightShadowTexture);
// The built-in light shapes as triangle lists in their unit space: two spheres (20 and 80
// faces) that cover radius 1 around the origin, and the pyramid from its apex at the origin
// along +z to half-width 1 at z = 1.
enum class LightVolumeShape
{
    kCoarseSphere,
    kFineSphere,
    kPyramid
};
const std::vector<Vector3f>& GetLightVolumeTriangles(LightVolumeShape shape);
// The built-in resource (a Mesh) that holds each shape: "icosahedron.fbx" (coarse sphere),
// "icosphere.fbx" (fine sphere), "pyramid.fbx". The lights load them by these names; the
// mesh area makes them from the triangles above.
const char* GetLightVolumeMeshName(LightVolumeShape shape);
// The light's shape: a point light's sphere mesh (the finer one when its screen rectangle is
// taller than a quarter of the viewport) or a spot light's pyramid mesh, drawn through the
// mesh area's draw routine (nothing without it or the mesh), else a screen quad over its
// rectangle.
void DrawLightVolume(PrePassState& state, const VisibleLightRecord& light, const Vector3f& lightPosition,
                     const Matrix4x4f& lightMatrix, bool asQuad);

// Frees the light and collect materials kept between renders and forgets the light meshes
// (the Camera class clean-up calls it).
void CleanupPrePassResources();
} // namespace Zemra
