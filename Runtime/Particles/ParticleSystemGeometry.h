#pragma once
// The vertices of a particle system's billboards for one camera: four vertices per particle
// in view space (drawn with an identity view), with a normal blended between the quad's
// corners and the camera's backward axis, and the texture coordinates of the particle's
// sheet frame and of the next frame for blending.

#include "Runtime/Particles/ParticleSystemParticles.h"
#include "base/Math/Color.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace Zemra
{
enum ParticleSystemRenderMode : int32_t
{
    kParticleSystemRenderBillboard = 0,
    kParticleSystemRenderStretched = 1,
    kParticleSystemRenderHorizontalBillboard = 2,
    kParticleSystemRenderVerticalBillboard = 3,
    kParticleSystemRenderMesh = 4,
};

// At most this many particles go into one vertex chunk (21,332 vertices of 52 bytes).
constexpr size_t kMaxParticlesPerChunk = 5333;

// Position, normal, colour, uv and tangent, interleaved: the tangent carries the next
// sheet frame's uv and the blend fraction between the two frames.
struct ParticleBillboardVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    float tangent[4];
};
static_assert(sizeof(ParticleBillboardVertex) == 52, "position, normal, colour, uv and tangent, packed");

// The renderer's settings the generators read.
struct ParticleRendererSettings
{
    int32_t renderMode = kParticleSystemRenderBillboard;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float normalDirection = 1.0f;
};

// What one draw for the current camera computes once.
struct ParticleRenderSetup
{
    Matrix4x4f view;
    Matrix4x4f inverseView;           // all zero when the view cannot be inverted
    Vector3f cameraVelocity{0, 0, 0}; // view space
    int tilesX = 1, tilesY = 1;
    float frameCount = 1.0f, invTilesX = 1.0f, invTilesY = 1.0f;
    // A particle at view depth z is drawn at most constant + factor * z large.
    float sizeLimitFactor = 0.0f, sizeLimitConstant = 0.0f;
    Vector3f right{0, 0, 0}, up{0, 0, 0}; // view space, the flat modes' axes
    bool hasFrames = false;
    float cornerNormalWeight = 0.0f; // k
    Vector3f baseNormal{0, 0, 0};    // N0, world space
};

// The setup from the view matrix V, the camera (velocity in world units per second,
// far-plane width and distance, orthographic) and the sheet's tiles.
void SetupParticleRender(ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                         const Matrix4x4f& V, const Vector3f& cameraVelocity, bool orthographic,
                         float farPlaneWidth, float farClip, int tilesX, int tilesY, bool hasFrames);

// Four vertices per particle of [first, first + count) into `output`; M takes the particles
// into view space and C is the inverse view matrix. Modes outside 0 to 3 write nothing.
void GenerateParticleQuads(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                           const Matrix4x4f& M, const Matrix4x4f& C, const ParticleSystemParticles& particles,
                           const ParticleRenderArrays& arrays, ParticleBillboardVertex* output, size_t first,
                           size_t count);
} // namespace Zemra
