#pragma once
// The terrain drawing tests' fixture: the render fixture with the terrain module, flat terrain
// assets, tree prefabs (a quad mesh with one material each) and the patch-level helpers.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include "testing/object-model/InstanceIdCounter.h"
#include <array>
#include <initializer_list>
#include <limits>
#include <vector>

class TerrainRenderTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        // The cameras the terrains draw through, started as the player starts them (with the
        // textures that base maps, alphamaps and detail atlases are).
        Zemra::RegisterCameraStartup();
        Zemra::RegisterTerrainStartup();
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        // The built-in textures made while starting hold the first run-time IDs the object-model
        // fixture hands out again; terrains resolve their assets by ID, so start beyond them.
        SetRunTimeInstanceIdCounter(-100000);
        m_Mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
        SetGameManager(ManagerContext_ScriptMapper, m_Mapper);
        if (WithTerrainShaders())
            for (const char* name :
                 {"Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                  "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
                  "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                  "Hidden/TerrainEngine/Details/Vertexlit", "Hidden/TerrainEngine/Details/WavingDoublePass",
                  "Hidden/TerrainEngine/BillboardTree"})
                AddTerrainShader(name);
    }
    // The terrain's shaders by name (test programs with a texture property); a fixture without
    // them draws with the engine's own.
    virtual bool WithTerrainShaders() const { return true; }
    Shader* AddTerrainShader(const std::string& name, const std::string& tags = "")
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        (void)shader->SetScript("Shader \"" + name +
                                "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
                                "SubShader { Tags { " + tags + " } " + RenderTesting::ProgramPass() + " } }");
        m_Mapper->AddShader(*shader, name);
        return shader;
    }

    // A flat terrain asset of 16 x 2^levels + 1 samples per edge, 1 unit per sample.
    Zemra::TerrainData& NewFlatTerrain(int32_t levels)
    {
        auto& data = *static_cast<Zemra::TerrainData*>(Create(ClassID(TerrainData)));
        const int32_t edge = (16 << levels) + 1;
        data.GetHeightmap().SetGrid(std::vector<int16_t>(size_t(edge * edge), 0), edge, edge, levels,
                                    Vector3f(1, 100, 1));
        std::vector<int32_t> refreshed;
        data.GetHeightmap().RefreshInvalidPatches(refreshed);
        return data;
    }

    // A readable RGBA32 texture of one colour.
    Texture2D* NewSolidTexture(int32_t width, int32_t height, const ColorRGBAf& color, bool mipMaps = false)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(
            texture->InitTexture(width, height, kTexFormatRGBA32, mipMaps ? kTextureInitMipMaps : 0, 1));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                texture->SetPixel(0, x, y, color);
        if (mipMaps)
            texture->RebuildMipMap();
        return texture;
    }

    // A tree prefab: a one-quad mesh renderer (inactive, so that cameras do not draw it) with one
    // material, its mesh bounds centre (0, 2, 0) and extent (1, 2, 1): 4 high, 3.8 wide.
    Zemra::GameObject* NewTreePrefab(const char* name = "tree")
    {
        Zemra::MeshRenderer* renderer =
            NewQuad(name, NewMaterial(*NewShader("Tree Bark"), "bark"), Vector3f(0, 0, 0));
        Mesh* mesh = renderer->GetGameObject().QueryComponent<Zemra::MeshFilter>()->GetSharedMeshPPtr();
        mesh->SetBounds(AABB(Vector3f(0, 2, 0), Vector3f(1, 2, 1)));
        renderer->GetGameObject().Deactivate(0);
        return &renderer->GetGameObject();
    }
    // One tree prototype of the prefab, prepared (the missing billboard variant is expected).
    void UseTreePrefab(Zemra::TerrainData& data, Zemra::GameObject* prefab)
    {
        Zemra::TreePrototype prototype;
        prototype.prefab = prefab;
        data.GetTreeDatabase().GetTreePrototypes() = {prototype};
        LogCapture quiet;
        data.GetTreeDatabase().RefreshPrototypes();
    }
    static Zemra::TreeInstance TreeAt(float x, float z)
    {
        Zemra::TreeInstance tree;
        tree.position = Vector3f(x, 0, z);
        tree.widthScale = 1.0f;
        tree.heightScale = 1.0f;
        tree.color = ColorRGBA32(255, 255, 255, 255);
        tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        return tree;
    }

    // Every node error 0 (drawn as coarse as allowed) except the listed ones (+infinity: split).
    static void SplitOnly(Zemra::TerrainPatchRenderer& renderer,
                          std::initializer_list<std::array<int, 3>> split)
    {
        for (Zemra::PatchNode& node : renderer.GetNodes())
            node.error = 0.0f;
        for (const auto& n : split)
            renderer.GetNode(n[0], n[1], n[2])->error = std::numeric_limits<float>::infinity();
    }

    static std::vector<std::array<int, 3>> Drawn(Zemra::TerrainPatchRenderer& renderer)
    {
        std::vector<std::array<int, 3>> drawn;
        for (const Zemra::PatchNode& node : renderer.GetNodes())
            if (node.state == Zemra::kPatchDrawn)
                drawn.push_back({node.x, node.y, node.level});
        return drawn;
    }

    ScriptMapper* m_Mapper = nullptr;
};
