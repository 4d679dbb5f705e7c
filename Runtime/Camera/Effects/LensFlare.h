#pragma once
// Lens flares: textured quads drawn over the image along the line from a bright point to the
// centre of the view, fading in as the point becomes visible and out (at half that speed)
// when it is hidden. A Flare asset describes the quads; a LensFlare component (or a light
// with a flare) keeps one entry in the process-wide FlareManager; a camera with an enabled
// FlareLayer keeps one visibility value per entry and draws the flares after its scene.
// The flare shader ("Hidden/Internal-Flare") samples the global "_FlareTexture". Main
// thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

class Material;
class Texture;
struct VertexChannelMap;

namespace Zemra
{
class Camera;

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    // 0 at the flare source, 1 at the centre of the view.
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBAf m_Color{1, 1, 1, 0};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct FlareEntry
{
    ColorRGBAf color{0, 0, 0, 0};
    // World position, or for an infinite flare the direction it sits in.
    Vector3f position{0, 0, 0};
    int32_t flare = 0; // instance ID of the Flare
    uint32_t layers = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool infinite = false;
    bool inUse = true;
};

// A rectangle of a flare's texture, before the vertical flip of the drawn quad.
struct FlareImageRect
{
    float uMin, vMin, uMax, vMax;
};
// Image `index` of a texture layout, inset by the half texel (hx, hy).
FlareImageRect GetFlareImageRect(int layout, uint32_t index, float hx, float hy);

class Flare : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(Flare, Flare, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;

    // Draws the quads of every element for a flare at camera-space position p.
    void DrawFlare(const Vector3f& p, const FlareEntry& entry, const VertexChannelMap& channels,
                   float brightness);

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;

private:
    float m_HalfTexel[2] = {-1.0f, -1.0f};
};

class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int index, const Flare* flare, const Vector3f& position, bool infinite,
                     const ColorRGBAf& color, uint32_t layers, uint32_t ignoreLayers, float brightness,
                     float fadeSpeed);
    void DeleteFlare(int index);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // For the render manager's current camera.
    void UpdateVisibility();
    void RenderFlares();

    const std::vector<FlareEntry>& GetEntries() const { return m_Entries; }
    // Null when the camera has no list.
    const std::vector<float>* GetVisibility(Camera& camera) const;
    // Drops every entry and camera list (class clean-up).
    void Clear();

private:
    std::vector<FlareEntry> m_Entries;
    std::map<Camera*, std::vector<float>> m_Visibility;
};

// Creates the manager on first use, and the flare material while it is missing.
FlareManager& GetFlareManager();
// Null while the flare shader cannot be found.
Material* GetFlareMaterial();

class LensFlare : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(LensFlare, LensFlare, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    LensFlare(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void UpdateFlare();
    int GetHandle() const { return m_FlareHandle; }

    static void InitializeClass();

    PPtr<Flare> m_Flare;
    ColorRGBAf m_Color{1, 1, 1, 0};
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    uint32_t m_IgnoreLayers = 6;
    bool m_Directional = false;

private:
    int m_FlareHandle = -1;
};

// Marks a camera that draws flares.
class FlareLayer : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(FlareLayer, FlareLayer, Behaviour, false)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AddToManager() override;
    void RemoveFromManager() override;
};

void RegisterLensFlareClasses();

// The camera render's flare step: the flares when the camera has an enabled FlareLayer.
void RenderCameraFlares(Camera& camera);
} // namespace Zemra
