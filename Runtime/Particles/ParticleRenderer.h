#pragma once
// Draws the particles of the legacy emitter on its game object: every particle becomes one
// textured quad built on the processor in camera space, facing the camera (optionally sorted
// back to front), stretched along its velocity, or lying in a horizontal or vertical plane,
// with an optional sprite-sheet animation over the particle's life. One vertex-buffer chunk
// and one draw per renderer, with the view matrix swapped for identity during the draw. Its
// bounds for culling follow the emitter's particle bounds.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Particles/EmitterParticle.h"
#include "base/Math/Matrix4x4.h"

#include <cstdint>

namespace Zemra
{
class ParticleEmitter;

// Render modes (m_StretchParticles).
enum ParticleRenderMode : int32_t
{
    kParticleBillboard = 0,           // a square facing the camera
    kParticleStretchedForward = 1,    // from the particle towards where its velocity points
    kParticleSortedBillboard = 2,     // billboards drawn back to front
    kParticleStretched = 3,           // from the particle back along its velocity
    kParticleHorizontalBillboard = 4, // a square in the particle space's x-z plane
    kParticleVerticalBillboard = 5,   // upright, turned towards the camera about the vertical
};

// The sprite sheet: columns, rows and how many times it plays over a particle's life.
struct UVAnimation
{
    int32_t xTile = 1;
    int32_t yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One vertex of a particle quad: camera-space position, normal (0, 0, 1), the particle's
// colour and the texture coordinate; the default layout of those four channels.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 36, "position, normal, colour and uv, packed");

// Everything the quads of one draw are built from besides the particles.
struct ParticleQuadSettings
{
    Matrix4x4f view;         // particle space to camera space
    Vector3f cameraVelocity; // in particle space
    Vector3f right{0, 0, 0}; // the fixed axes of the flat modes, in particle space
    Vector3f up{0, 0, 0};
    int32_t mode = kParticleBillboard; // 2 and 5 already mapped to 0 and 4
    bool orthographic = false;
    // Largest on-screen size: the far plane's width x the share, at the far plane's depth.
    float sizeLimit = 0.0f;
    float farClip = 1.0f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    // The sheet: frames = xTile x yTile (0: no animation); total = frames x cycles, whole.
    int32_t xTile = 1, yTile = 1;
    uint64_t frameCount = 0;
    float totalFrames = 0.0f;
};

// Frame i of a sheet of xTile x yTile frames: u, v, width, height. Frames run left to right
// along the top row first, then down.
void GetUVFrame(int32_t xTile, int32_t yTile, uint64_t frame, float out[4]);

// Writes four vertices per particle, in array order, into `out`.
void WriteParticleQuads(const ParticleQuadSettings& settings, const EmitterParticle* particles, size_t count,
                        ParticleVertex* out);

// Reorders the particles by camera-space depth (the third row of `view`, without translation)
// farthest first, equal depths keeping their order; a depth that is not a number sorts last.
void SortParticlesByDepth(ParticleArray& particles, const Matrix4x4f& view);

class ParticleRenderer final : public Renderer
{
    ZEMRA_DECLARE_OBJECT(ParticleRenderer, ParticleRenderer, Renderer, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateRenderer() override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelMap& channels) override;

    // The sheet's frames from the tile counts (counts below 1 stored as 1).
    void BuildUVFrames();
    // 0 without animation (a sheet of one frame).
    uint64_t GetFrameCount() const { return m_FrameCount; }

    float m_CameraVelocityScale = 0.0f;
    int32_t m_StretchParticles = kParticleBillboard;
    float m_LengthScale = 2.0f;      // stretch length per unit of particle size
    float m_VelocityScale = 0.0f;    // stretch length per unit of speed
    float m_MaxParticleSize = 0.25f; // share of the view's width at the particle's depth
    UVAnimation m_UVAnimation;

private:
    ParticleEmitter* GetEmitter() const;

    uint64_t m_FrameCount = 0;
};
} // namespace Zemra
