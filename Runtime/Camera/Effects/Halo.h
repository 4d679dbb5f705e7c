#pragma once
// Halos: soft glowing discs around points. A Halo component (and a light whose halo is on)
// keeps one entry in the scene's HaloManager, which draws every entry in one strip when a
// camera renders queue 3000, fading halos in between one and two of their sizes from the
// camera. The halo shader ("Hidden/Internal-Halo", found through the shader name map)
// samples the global "_HaloFalloff" texture. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Color.h"
#include "base/Math/Vector3.h"

#include <vector>

class Material;

namespace Zemra
{
struct HaloEntry
{
    Vector3f position{0, 0, 0};
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layers = 1;
};

// At most this many halos are drawn; later entries wait.
constexpr size_t kMaxDrawnHalos = 3120;
// Each halo is 21 strip vertices: a ring of eight around a raised centre, the centre doubled
// at both ends so that consecutive halos join with degenerate triangles.
constexpr int kHaloVertexCount = 21;

class HaloManager : public LevelGameManager, public Renderable
{
    ZEMRA_DECLARE_OBJECT(HaloManager, HaloManager, LevelGameManager, false)
public:
    HaloManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    ~HaloManager() override;

    void AwakeAfterLoad(int32_t mode) override;
    void RenderRenderable(const CullResults& results) override;

    // 1 for the first entry, else the last entry's handle + 1.
    int32_t AddHalo();
    // Nothing when no entry has the handle.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layers);
    void DeleteHalo(int32_t handle);
    const std::vector<HaloEntry>& GetHalos() const { return m_Halos; }

    static void StaticCleanup();

private:
    std::vector<HaloEntry> m_Halos;
    bool m_Registered = false;
};

HaloManager* GetHaloManagerPtr();
// Makes the halo material once the shader can be found; null until then.
Material* EnsureHaloMaterial();
// A halo colour at camera-space depth z for size s: full from two sizes away, scaled per
// byte by (g + 1) / 256 between one and two sizes.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float size);

class Halo : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(Halo, Halo, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Halo(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Writes the game object's position and layer, the colour and the size into the entry.
    void UpdateHalo();
    int32_t GetHandle() const { return m_Handle; }

    static void StaticInitialize();

    ColorRGBA32 m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;

private:
    int32_t m_Handle = 0;
};

// A camera component with no fields and no behaviour of its own.
class HaloLayer : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(HaloLayer, HaloLayer, Behaviour, false)
public:
    HaloLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

void RegisterHaloClasses();
} // namespace Zemra
