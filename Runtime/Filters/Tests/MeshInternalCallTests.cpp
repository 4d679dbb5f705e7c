// The mesh, mesh-filter and renderer internal calls reached by name through the
// internal-call table, as the scripting API's wrappers reach them.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshInternalCalls.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <gtest/gtest.h>

namespace MeshCallTesting
{
// Value types laid out as the scripting API's Vector3, Vector2 and Color32.
struct Vector3
{
    ZRT_STRUCT(Vector3)
    float x, y, z;
};
struct Vector2
{
    ZRT_STRUCT(Vector2)
    float x, y;
};
struct Color32
{
    ZRT_STRUCT(Color32)
    uint8_t r, g, b, a;
};
constexpr const char* kImage = "MeshCallTests.dll";
ZRT_BEGIN_STRUCT(Vector3, kImage, "Tests")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(z);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Vector2, kImage, "Tests")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Color32, kImage, "Tests")
    ZRT_FIELD(r);
    ZRT_FIELD(g);
    ZRT_FIELD(b);
    ZRT_FIELD(a);
ZRT_END_CLASS()
} // namespace MeshCallTesting

namespace
{
using namespace MeshCallTesting;
using Zemra::GameObject;

template <class T> zrt::Array<T>* NewArray(const std::vector<T>& values)
{
    zrt::Array<T>* array = zrt::Array<T>::New(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->begin()[i] = values[i];
    return array;
}

class MeshCallTest : public MonoTest
{
protected:
    void SetUp() override
    {
        // The recording device through the graphics start-up, made before the shader system that
        // needs it; the shader system without the built-in shaders, which the tests do not draw
        // with.
        RegisterRecordingGfxDeviceStartup();
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        Zemra::RegisterShaderStartup(shaders);
        Zemra::RegisterFiltersStartup();
        MonoTest::SetUp();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Graphics));
        GetGraphicsCaps() = GraphicsCaps();
        LoadMonoManager();
        // The start-up step handed the list in before the runtime started; a runtime started
        // by an earlier test in this process takes it now.
        RegisterEngineInternalCalls();
    }
    template <class Signature> static zrt::BoundInternalCall<Signature> Call(const char* name)
    {
        auto function = zrt::ResolveInternalCall<Signature>(name);
        EXPECT_TRUE(function) << name;
        return function;
    }
    static zrt::Object* Wrap(Object* object) { return ScriptingObjectFromNative(object); }

    // A mesh made the way script code makes one: a new wrapper, then Internal_Create.
    Mesh* CreateMeshFromScript(const char* name)
    {
        zrt::Object* mono = Scripting::ObjectNew(
            zrt::ClassFromName(zrt::OpenImage(zrt::kEngineAssemblyName), "ZemraEngine", "Object"));
        Call<void(zrt::Object*)>("ZemraEngine.Mesh::Internal_Create")(mono);
        Mesh* mesh = ScriptingWrapperToNative<Mesh>(mono);
        if (mesh)
            mesh->SetName(name);
        return mesh;
    }
    void SetVertices(Mesh* mesh, const std::vector<Vector3>& vertices)
    {
        Call<void(zrt::Object*, zrt::ArrayBase*)>("ZemraEngine.Mesh::set_vertices")(Wrap(mesh),
                                                                                    NewArray(vertices));
    }
};

TEST_F(MeshCallTest, TheToolkitsCallSequenceBuildsAQuad)
{
    Mesh* mesh = CreateMeshFromScript("Widget");
    ASSERT_NE(mesh, nullptr);
    zrt::Object* self = Wrap(mesh);
    using ArrayCall = void(zrt::Object*, zrt::ArrayBase*);
    Call<void(zrt::Object*)>("ZemraEngine.Mesh::MarkDynamic")(self);
    Call<void(zrt::Object*, int32_t)>("ZemraEngine.Mesh::Clear")(self, 0);
    SetVertices(mesh, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    Call<ArrayCall>("ZemraEngine.Mesh::set_uv")(self, NewArray<Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    Call<ArrayCall>("ZemraEngine.Mesh::set_colors32")(
        self, NewArray<Color32>(std::vector<Color32>(4, {1, 2, 3, 4})));
    Call<ArrayCall>("ZemraEngine.Mesh::set_normals")(self, nullptr);
    Call<ArrayCall>("ZemraEngine.Mesh::set_tangents")(self, nullptr);
    Call<ArrayCall>("ZemraEngine.Mesh::set_triangles")(self, NewArray<int32_t>({0, 1, 2, 2, 3, 0}));
    Call<void(zrt::Object*)>("ZemraEngine.Mesh::RecalculateBounds")(self);

    EXPECT_TRUE(mesh->IsDynamic());
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.Mesh::get_vertexCount")(self), 4);
    EXPECT_EQ(mesh->GetVertexData().GetChannelMask(), 0x0Du);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 6u);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Center.x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.y, 0.5f);
    EXPECT_EQ(mesh->GetColor(3).b, 3);
}

TEST_F(MeshCallTest, SettersOfAnUnreadableMeshAreRefusedWithTheirMessages)
{
    Mesh* mesh = CreateMeshFromScript("Locked");
    SetVertices(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetIsReadable(false);
    zrt::Object* self = Wrap(mesh);
    using ArrayCall = void(zrt::Object*, zrt::ArrayBase*);
    LogCapture log;
    SetVertices(mesh, {{5, 5, 5}});
    Call<ArrayCall>("ZemraEngine.Mesh::set_normals")(self, nullptr);
    Call<ArrayCall>("ZemraEngine.Mesh::set_tangents")(self, nullptr);
    Call<ArrayCall>("ZemraEngine.Mesh::set_uv")(self, nullptr);
    Call<ArrayCall>("ZemraEngine.Mesh::set_colors32")(self, nullptr);
    Call<ArrayCall>("ZemraEngine.Mesh::set_triangles")(self, NewArray<int32_t>({0, 1, 2}));
    Call<void(zrt::Object*)>("ZemraEngine.Mesh::RecalculateBounds")(self);
    Call<void(zrt::Object*)>("ZemraEngine.Mesh::MarkDynamic")(self);
    for (const char* what : {"vertices", "normals", "tangents", "uv", "colors", "triangles"})
        EXPECT_TRUE(
            log.Contains(LogModeError, std::string("Not allowed to access ") + what + " on mesh 'Locked'"))
            << what;
    EXPECT_TRUE(log.Contains(LogModeError, "Not allowed to call RecalculateBounds() on mesh 'Locked'"));
    EXPECT_EQ(log.Entries().size(), 7u) << "MarkDynamic says nothing";
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_FALSE(mesh->IsDynamic());
}

TEST_F(MeshCallTest, TheMeshItselfRefusesTooManyVerticesAndSetTrianglesLeavesOneSubmesh)
{
    Mesh* mesh = CreateMeshFromScript("Big");
    {
        LogCapture log;
        SetVertices(mesh, std::vector<Vector3>(65536, {0, 0, 0}));
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
    }
    SetVertices(mesh, std::vector<Vector3>(65535, {0, 0, 0}));
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);

    mesh->SetSubMeshCount(3, true);
    Call<void(zrt::Object*, zrt::ArrayBase*)>("ZemraEngine.Mesh::set_triangles")(
        Wrap(mesh), NewArray<int32_t>({0, 1, 2}));
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 3u);
}

TEST_F(MeshCallTest, RendererCallsOnEnabledSortingAndMaterials)
{
    GameObject* go =
        Zemra::CreateGameObjectWithHideFlags("Widget", true, 0, {"Transform", "MeshFilter", "MeshRenderer"});
    auto* renderer = static_cast<Zemra::Renderer*>(go->QueryComponentByExactClassId(ClassID(MeshRenderer)));
    ASSERT_NE(renderer, nullptr);
    zrt::Object* self = Wrap(renderer);
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.Renderer::get_enabled")(self), 1);
    Call<void(zrt::Object*, int32_t)>("ZemraEngine.Renderer::set_enabled")(self, 0);
    EXPECT_FALSE(renderer->GetEnabled());

    Call<void(zrt::Object*, int32_t)>("ZemraEngine.Renderer::set_sortingOrder")(self, 40000);
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.Renderer::get_sortingOrder")(self), -25536);
    EXPECT_EQ(Call<int32_t(zrt::Object*)>("ZemraEngine.Renderer::get_sortingLayerID")(self), 0);

    EXPECT_EQ(Call<zrt::Object*(zrt::Object*)>("ZemraEngine.Renderer::get_sharedMaterial")(self), nullptr)
        << "no material slots";
    Object* live = CreateObjectByClassId(ClassID(Material), 0, kMemBaseObject, CreateDefault);
    Object* dead = CreateObjectByClassId(ClassID(Material), 0, kMemBaseObject, CreateDefault);
    zrt::Object* liveWrapper = Wrap(live);
    zrt::Object* deadWrapper = Wrap(dead);
    DeleteObject(dead);
    zrt::ArrayBase* materials = Scripting::ArrayNew(Scripting::ObjectGetClass(liveWrapper), 8, 3);
    Scripting::ArraySetObject(materials, 0, liveWrapper);
    Scripting::ArraySetObject(materials, 1, deadWrapper);
    Scripting::ArraySetObject(materials, 2, Wrap(go));
    Call<void(zrt::Object*, zrt::ArrayBase*)>("ZemraEngine.Renderer::set_sharedMaterials")(self, materials);
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), live->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterial(1).GetInstanceID(), 0) << "a destroyed material";
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), 0) << "not a material";
    EXPECT_EQ(Call<zrt::Object*(zrt::Object*)>("ZemraEngine.Renderer::get_sharedMaterial")(self),
              liveWrapper);
}

TEST_F(MeshCallTest, AFiltersMeshFromScriptIsItsOwnCopy)
{
    GameObject* go = Zemra::CreateGameObjectWithHideFlags("Widget", true, 0, {"Transform", "MeshFilter"});
    auto* filter = static_cast<Zemra::MeshFilter*>(go->QueryComponentByExactClassId(ClassID(MeshFilter)));
    Mesh* shared = CreateMeshFromScript("Quad");
    SetVertices(shared, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Call<void(zrt::Object*, zrt::Object*)>("ZemraEngine.MeshFilter::set_mesh")(Wrap(filter), Wrap(shared));
    EXPECT_EQ(filter->GetSharedMeshPPtr().GetInstanceID(), shared->GetInstanceID());

    zrt::Object* copy = Call<zrt::Object*(zrt::Object*)>("ZemraEngine.MeshFilter::get_mesh")(Wrap(filter));
    Mesh* own = ScriptingWrapperToNative<Mesh>(copy);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_STREQ(own->GetName(), "Quad Instance");
    EXPECT_EQ(own->GetVertexCount(), 3u);
    EXPECT_EQ(Call<zrt::Object*(zrt::Object*)>("ZemraEngine.MeshFilter::get_mesh")(Wrap(filter)), copy);

    Call<void(zrt::Object*, zrt::Object*)>("ZemraEngine.MeshFilter::set_mesh")(Wrap(filter), nullptr);
    EXPECT_EQ(filter->GetSharedMeshPPtr().GetInstanceID(), 0);
}
} // namespace
