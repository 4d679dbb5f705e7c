#pragma once
// The trees of a terrain asset: the tree prototypes (a prefab and a bend factor each) and the
// placed instances. Positions are normalised terrain space: x and z in [0, 1] across the
// terrain's width and length, y the height above the terrain's base over the terrain's height.
// Every change of the instances is announced to the asset's users (TreeInstances, 2).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Math/AABB.h"
#include "base/Math/Color.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Material;
class Mesh;

namespace Zemra
{
class TerrainData;

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// The scripting TreeInstance has this layout field for field (36 bytes).
struct TreeInstance
{
    Vector3f position;
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int32_t index = 0;
    // Scratch of the tree renderer; not stored.
    float temporaryDistance = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", kLocalTransformValueMask);
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};
static_assert(sizeof(TreeInstance) == 36, "TreeInstance mirrors the scripting structure");

class TreeDatabase
{
public:
    // A tree prototype prepared for drawing: its prefab's mesh and drawn size, and per material of
    // the prefab's renderer an owned copy for the mesh and one with the billboard shader for the
    // imposter picture.
    struct Prototype
    {
        PPtr<GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> halfOverCutoff;
        std::vector<Material*> materials;
        std::vector<ColorRGBAf> materialColors;
        std::vector<Material*> imposterMaterials;
        float treeHeight = 1.0f;
        float treeVisibleHeight = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
        float bendFactor = 0.0f;

        Prototype() = default;
        Prototype(Prototype&& other) noexcept;
        Prototype& operator=(Prototype&&) = delete;
        Prototype(const Prototype&) = delete;
        ~Prototype();

        // Problems are logged; what was prepared before the problem stays.
        void Set(const TreePrototype& source, TerrainData& owner, float bend);
        // False when the material's shader has no billboard variant (both copies are kept).
        [[nodiscard]] bool SetMaterial(int32_t slot, Material& source);
    };

    explicit TreeDatabase(TerrainData* owner) : m_Owner(owner) {}
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Clamps every position into [0, 1] and removes the instances whose prototype index is out
    // of range, keeping the others in order; logs each distinct bad index once, ascending.
    void ValidateTrees();
    // Puts every instance on the heightmap surface, validates, notifies.
    void RecalculateTreePositions();
    // Appends a copy placed on the heightmap (the caller's y is discarded); false with an
    // error and no change for a bad prototype index.
    [[nodiscard]] bool AddTree(const TreeInstance& instance);
    // Removes the trees of prototype `prototypeIndex` (-1: any) within `radius` of (x, z), all
    // normalised; answers how many went (0: nothing changes, nothing is sent).
    int32_t RemoveTrees(float x, float z, int32_t prototypeIndex, float radius);
    // Prepares a runtime prototype per tree prototype, then notifies (FlushEverythingImmediately).
    void RefreshPrototypes();
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }

    TerrainData* GetOwner() const { return m_Owner; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }

private:
    float SurfaceHeightAt(float x, float z) const;

    TerrainData* m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_Instances;
    std::vector<Prototype> m_Prototypes;
};
} // namespace Zemra
