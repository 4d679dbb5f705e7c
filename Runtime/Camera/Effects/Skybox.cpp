#include "Runtime/Camera/Effects/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>

namespace Zemra
{
namespace
{
struct SkyboxVertex
{
    float x, y, z, u, v;
};

// Six faces of four vertices: +Z, -Z, +X, -X, +Y, -Y.
constexpr SkyboxVertex kSkyboxCube[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

constexpr int kSkyboxChannels = 9; // position and the first texture coordinate

// The projection with its far plane at infinity, near plane n.
Matrix4x4f InfiniteSkyboxProjection(Camera& camera, float n)
{
    Matrix4x4f projection;
    if (!camera.GetOrthographic())
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), n, camera.GetFar());
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * n;
    return projection;
}
} // namespace

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Material* material)
{
    m_CustomSkybox = material;
}

template <class TransferFunction> void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", 0x800);
}

ZEMRA_IMPLEMENT_SERIALIZE(Skybox)

Material* ChooseSkyboxMaterial(const Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    Skybox* skybox = go ? go->QueryComponent<Skybox>() : nullptr;
    if (skybox && skybox->GetEnabled())
        if (Material* material = skybox->GetMaterial())
            return material;
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings ? settings->GetSkyboxMaterial() : nullptr;
}

void RenderSkybox(Material* material, Camera& camera)
{
    Shader* shader = material ? material->GetShader() : nullptr;
    if (!shader)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    const Matrix4x4f savedProjection(device.GetProjectionMatrix());

    const float scale = 10.0f * camera.GetFar();
    Matrix4x4f world;
    world.SetTranslate(camera.GetPosition());
    Matrix4x4f scaling;
    scaling.SetScale(Vector3f(scale, scale, scale));
    world.MultiplyInPlace(scaling);
    device.SetWorldMatrixAndType(world.GetPtr(), 0);
    device.SetProjectionMatrix(InfiniteSkyboxProjection(camera, 0.01f * camera.GetNear()).GetPtr());

    const int subShader = shader->GetActiveSubShaderIndex();
    const int passCount = shader->GetPassCount();
    if (passCount == 6)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            uint16_t* noIndices = nullptr;
            if (!vbo.GetChunk(kSkyboxChannels, 4, 0, kDrawQuads, &vertices, &noIndices))
                continue;
            std::memcpy(vertices, kSkyboxCube[face], sizeof(kSkyboxCube[face]));
            vbo.ReleaseChunk(4, 0);
            if (const VertexChannelMap* channels = material->SetPass(face, subShader))
                vbo.DrawChunk(*channels);
        }
    }
    else
    {
        for (int pass = 0; pass < passCount; ++pass)
        {
            material->SetPass(pass, subShader);
            device.ImmediateBegin(kPrimitiveQuads);
            for (const auto& face : kSkyboxCube)
            {
                for (const SkyboxVertex& vertex : face)
                {
                    device.ImmediateTexCoordAll(vertex.x, vertex.y, vertex.z);
                    device.ImmediateVertex(vertex.x, vertex.y, vertex.z);
                }
            }
            device.ImmediateEnd();
        }
    }
    device.SetWorldMatrixAndType(savedWorld.GetPtr(), 0);
    device.SetProjectionMatrix(savedProjection.GetPtr());
}
} // namespace Zemra
