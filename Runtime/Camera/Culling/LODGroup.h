#pragma once
// Levels of detail: a LODGroup lists, for one object, up to eight sets of renderers with the
// smallest screen-relative height at which each set is still used. Every enabled group on
// an active game object keeps one dense entry of world-space values in the process-wide
// LODGroupManager, which turns a culling camera's position and projection into one mask
// byte and one cross-fade value per group; the scene culling keeps a renderer only when its
// node's LOD bits meet its group's mask. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class Renderer;
class LODGroup;

constexpr int kMaximumLODLevels = 8;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

struct LOD
{
    // Fraction of the screen height below which this LOD is no longer used.
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(renderers, "renderers");
    }
};

struct LODGroupEntry
{
    Vector3f worldReferencePoint{0, 0, 0};
    // Beyond this squared distance a perspective camera culls the whole group.
    float maxDistanceSqr = 0.0f;
    // Entry i: the view distance at which LOD i stops being used.
    float distances[kMaximumLODLevels] = {};
    int32_t lodCount = 0;
    // Width of the cross-fade band in distance units; 0 = no cross-fade.
    float fadeDistance = 0.0f;
    LODGroup* owner = nullptr;
};

// What the selection reads of a culling camera.
struct LODParameters
{
    Vector3f worldCameraPosition{0, 0, 0};
    float fieldOfView = 60.0f; // degrees
    float orthoSize = 5.0f;
    int32_t cameraPixelHeight = 0;
    bool isOrthographic = false;
};

class LODGroupManager
{
public:
    LODGroupManager();

    static LODGroupManager& Instance();

    // Appends an entry, gives the group its index and fills the entry.
    void AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldReferencePoint,
                                  float worldSize);
    // The owner of the last entry takes the removed group's index; the removed group gets -1.
    void RemoveLODGroup(LODGroup& group);
    // One mask byte and one fade value per entry; both outputs hold GetEntryCount() elements.
    void CalculateLODMasks(const LODParameters& parameters, uint8_t* outMasks, float* outFades) const;

    size_t GetEntryCount() const { return m_Entries.size(); }
    LODGroupEntry& GetEntry(size_t index) { return m_Entries[index]; }
    const LODGroupEntry& GetEntry(size_t index) const { return m_Entries[index]; }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int32_t level) { m_MaximumLODLevel = level; }

private:
    std::vector<LODGroupEntry> m_Entries;
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();
[[nodiscard]] bool LODGroupManagerExists();
// The current quality level's LOD bias and maximum LOD level into the manager (nothing
// without quality settings); each culling camera calls it before the selection.
void ApplyQualityLODSettings(LODGroupManager& manager);
// The manager lives between the LODGroup class start-up and clean-up.
void CreateLODGroupManager();
void DestroyLODGroupManager();

class LODGroup : public Component
{
    ZEMRA_DECLARE_OBJECT(LODGroup, LODGroup, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    LODGroup(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ~LODGroup() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // A newly added group gets three LODs at 0.6, 0.3 and 0.1 without renderers.
    void ResetFromSurroundings() override;
    void Deactivate(int32_t mode) override;

    void AddToManager();
    void RemoveFromManager();
    void RegisterCachedRenderers();
    void ClearCachedRenderers();
    // Also writes the index into the scene nodes of the claimed renderers.
    void SetLODGroupIndex(int index);
    int GetLODGroupIndex() const { return m_LODGroupIndex; }

    Vector3f GetWorldReferencePoint();
    float GetWorldSpaceSize();
    void OnTransformChanged(int changeMask);

    // The group's index and the bits of the LODs whose lists name the renderer (by ID).
    void GetLODGroupIndexAndMask(const Renderer& renderer, uint32_t& outIndex, uint32_t& outMask) const;
    // Swaps the last claimed renderer into its place (the renderer's destructor calls it).
    void RemoveFromCachedRenderers(Renderer* renderer);
    const std::vector<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    std::vector<LOD>& GetLODs() { return m_LODs; }
    const std::vector<LOD>& GetLODs() const { return m_LODs; }
    void SetLODs(const std::vector<LOD>& lods) { m_LODs = lods; }
    Vector3f m_LocalReferencePoint{0, 0, 0};
    float m_Size = 1.0f;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    bool m_Enabled = true;

    static void InitializeClass();
    static void CleanupClass();

private:
    std::vector<LOD> m_LODs;
    int m_LODGroupIndex = -1;
    std::vector<Renderer*> m_CachedRenderers;
};

void RegisterLODGroupClass();
} // namespace Zemra
