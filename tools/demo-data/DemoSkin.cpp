#include "tools/demo-data/DemoSkin.h"

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationState.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "base/Math/AnimationCurve.h"
#include "tools/demo-data/DemoData.h"

#include <cmath>
#include <vector>

using namespace DemoWriter;

namespace
{
// Rows of vertices up the strip; the lowest follows the base alone, the highest the tip alone,
// those between both, by their height.
constexpr int kReedRows = 9;
constexpr const char* kReedBaseName = "Reed Base";
constexpr const char* kReedTipName = "Reed Tip";

// The strip's vertex of `row` (0 at the base) and `side` (0 left, 1 right), in the world (the
// renderer stands at the origin).
Vector3f ReedVertex(int row, int side)
{
    const float y = kDemoReedBottom + (kDemoReedTop - kDemoReedBottom) * float(row) / float(kReedRows - 1);
    return Vector3f(kDemoReedX + (side == 0 ? -kDemoReedHalfWidth : kDemoReedHalfWidth), y, 0.0f);
}

// A bone's bind pose: from the world (the renderer's space) into the bone's space at rest.
Matrix4x4f BindPose(float boneY)
{
    Matrix4x4f pose;
    pose.SetTranslate(Vector3f(-kDemoReedX, -boneY, 0.0f));
    return pose;
}

Mesh* NewReedMesh(FileContents& file)
{
    auto* mesh = file.Add(static_cast<Mesh*>(Make(ClassID(Mesh))));
    mesh->SetName("DemoReed");
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    for (int row = 0; row < kReedRows; ++row)
        for (int side = 0; side < 2; ++side)
        {
            positions.push_back(ReedVertex(row, side));
            normals.emplace_back(0.0f, 0.0f, -1.0f);
            uvs.emplace_back(float(side), float(row) / float(kReedRows - 1));
            colors.emplace_back(255, 255, 255, 255);
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
    mesh->SetColors(colors.data(), uint32_t(colors.size()));

    // Below the tip's bone the base weighs more and more lightly up the strip; above it the
    // tip alone. The heavier bone comes first, as a skin with fewer bones a vertex takes them.
    const float tipShare = (kDemoReedTipY - kDemoReedBottom) / (kDemoReedTop - kDemoReedBottom);
    for (int row = 0; row < kReedRows; ++row)
    {
        const float height = float(row) / float(kReedRows - 1);
        const float tip = std::min(1.0f, height / tipShare);
        const bool tipFirst = tip > 0.5f;
        for (int side = 0; side < 2; ++side)
        {
            BoneInfluence skin;
            skin.weight[0] = tipFirst ? tip : 1.0f - tip;
            skin.weight[1] = tipFirst ? 1.0f - tip : tip;
            skin.boneIndex[0] = tipFirst ? 1 : 0;
            skin.boneIndex[1] = tipFirst ? 0 : 1;
            mesh->GetSkin().push_back(skin);
        }
    }
    mesh->GetBindPose() = {BindPose(kDemoReedBottom), BindPose(kDemoReedTipY)};
    // With skin the positions and normals stand in a stream of their own, which the skinning
    // pass rewrites.
    mesh->ResizeVertices(uint32_t(positions.size()), mesh->GetAvailableChannels());

    // The flare: the top row's two vertices kDemoReedFlare further out each.
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    const uint32_t top = uint32_t(2 * (kReedRows - 1));
    for (int side = 0; side < 2; ++side)
    {
        BlendShapeVertex vertex;
        vertex.vertex = Vector3f(side == 0 ? -kDemoReedFlare : kDemoReedFlare, 0.0f, 0.0f);
        vertex.index = top + uint32_t(side);
        shapes.vertices.push_back(vertex);
    }
    MeshBlendShape shape;
    shape.vertexCount = 2;
    shapes.shapes.push_back(shape);
    MeshBlendShapeChannel channel;
    channel.name = kDemoReedShapeName;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);

    std::vector<int32_t> triangles;
    for (int row = 0; row + 1 < kReedRows; ++row)
    {
        const int32_t bottomLeft = 2 * row, bottomRight = bottomLeft + 1;
        const int32_t topLeft = bottomLeft + 2, topRight = bottomLeft + 3;
        for (int32_t index : {bottomLeft, topLeft, topRight, topRight, bottomRight, bottomLeft})
            triangles.push_back(index);
    }
    mesh->SetSubMeshCount(1, true);
    (void)mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// The tip's sway: kDemoReedSwayDegrees to the left, back, as far to the right and back over
// kDemoReedSwaySeconds, looping.
Zemra::AnimationClip* NewSwayClip(FileContents& file)
{
    auto* clip = file.Add(static_cast<Zemra::AnimationClip*>(Make(ClassID(AnimationClip))));
    clip->Reset();
    clip->SetName("DemoReedSway");
    const float degrees[] = {0.0f, kDemoReedSwayDegrees, 0.0f, -kDemoReedSwayDegrees, 0.0f};
    AnimationCurve z, w, zero;
    for (int key = 0; key < 5; ++key)
    {
        const float time = kDemoReedSwaySeconds * float(key) / 4.0f;
        const float half = degrees[key] * 3.14159265f / 360.0f;
        z.AddKey(Keyframe<float>(time, std::sin(half)));
        w.AddKey(Keyframe<float>(time, std::cos(half)));
        zero.AddKey(Keyframe<float>(time, 0.0f));
    }
    clip->SetCurve(kReedTipName, ClassID(Transform), 0, "m_LocalRotation.x", &zero);
    clip->SetCurve(kReedTipName, ClassID(Transform), 0, "m_LocalRotation.y", &zero);
    clip->SetCurve(kReedTipName, ClassID(Transform), 0, "m_LocalRotation.z", &z);
    clip->SetCurve(kReedTipName, ClassID(Transform), 0, "m_LocalRotation.w", &w);
    clip->SetWrapMode(Zemra::AnimationState::kLoop);
    return clip;
}
} // namespace

void MakeDemoReedAssets(FileContents& shared, DemoReedAssets& out)
{
    out.reed = NewReedMesh(shared);
    out.sway = NewSwayClip(shared);
}

void MakeDemoReed(FileContents& scene, const DemoReedAssets& assets, Material* material)
{
    Zemra::GameObject* base = NewGameObject(scene, kReedBaseName, Vector3f(kDemoReedX, kDemoReedBottom, 0));
    // The tip stands above the base, where its bind pose says.
    Zemra::GameObject* tip =
        NewGameObject(scene, kReedTipName, Vector3f(0, kDemoReedTipY - kDemoReedBottom, 0));
    (void)tip->QueryTransform()->SetParent(base->QueryTransform(),
                                           Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
    auto* animation = AddComponent<Zemra::Animation>(scene, base, ClassID(Animation));
    animation->SetClip(assets.sway);
    animation->AddClip(assets.sway, assets.sway->GetName(), Zemra::Animation::kNoFirstFrame,
                       Zemra::Animation::kNoLastFrame, false);

    Zemra::GameObject* reed = NewGameObject(scene, "Reed", Vector3f(0, 0, 0));
    auto* renderer = AddComponent<Zemra::SkinnedMeshRenderer>(scene, reed, ClassID(SkinnedMeshRenderer));
    renderer->Reset();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
    renderer->SetMesh(PPtr<Mesh>(assets.reed));
    renderer->SetBones(
        {PPtr<Zemra::Transform>(base->QueryTransform()), PPtr<Zemra::Transform>(tip->QueryTransform())});
    // Two bones a vertex, whatever the quality level, so that the strip bends smoothly.
    renderer->SetQuality(2);
    renderer->SetBlendShapeWeight(0, 100.0f);
    // Bent either way and flared, the strip stays within a unit of its upright place.
    const float middle = (kDemoReedBottom + kDemoReedTop) / 2;
    renderer->SetLocalBounds(AABB(Vector3f(kDemoReedX, middle, 0),
                                  Vector3f(1.0f, (kDemoReedTop - kDemoReedBottom) / 2 + 1.0f, 1.0f)));
}
