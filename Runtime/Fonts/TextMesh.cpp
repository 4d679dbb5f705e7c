#include "Runtime/Fonts/TextMesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/FontInternalCalls.h"
#include "Runtime/Fonts/FontsState.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Matrix4x4.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
void HandleDidAddComponent(Object* receiver, int32_t, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

void ApplyEveryTextMesh()
{
    std::vector<Object*> meshes;
    FindObjectsOfClassId(ClassID(TextMesh), &meshes, false);
    // Each is looked up again: regenerating one may destroy another's font or itself.
    std::vector<int32_t> ids;
    for (Object* object : meshes)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = PPtrToObject(id))
            if (object->GetClassID() == ClassID(TextMesh))
                static_cast<TextMesh*>(object)->ApplyToMesh();
}

void CollectTextMeshGenerators()
{
    TextMeshGeneratorCache::GarbageCollect();
}
} // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

TextMesh::~TextMesh()
{
    if (Object* mesh = m_MeshID != 0 ? FindObjectThreadSafe(m_MeshID) : nullptr)
        DeleteObject(mesh);
}

void TextMesh::StaticInitialize()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &HandleDidAddComponent,
                           kOnDidAddComponent.parameterClassId);
    SetApplyAllTextMeshesHook(&ApplyEveryTextMesh);
    if (!FrameHooks::Add(FrameStage::CacheCleanup, kTextMeshGeneratorCollectHook, &CollectTextMeshGenerators))
        StartupDriver::Fail();
}

void TextMesh::StaticCleanup()
{
    (void)FrameHooks::Remove(FrameStage::CacheCleanup, kTextMeshGeneratorCollectHook);
    SetApplyAllTextMeshesHook(nullptr);
    TextMeshGeneratorCache::Flush();
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

ZEMRA_IMPLEMENT_SERIALIZE(TextMesh)

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateGeneratedTextMesh();
        m_MeshID = m_Mesh->GetInstanceID();
    }
    return m_Mesh;
}

Font* TextMesh::GetFont() const
{
    Object* object = PPtrToObject(m_Font.GetInstanceID());
    if (object != nullptr && object->GetClassID() == ClassID(Font))
        return static_cast<Font*>(object);
    return GetBuiltinFont();
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    const std::u16string text = UTF8ToUTF16(m_Text);
    TextMeshGenerator* generator =
        GetTextMeshGenerator(text, font, m_Anchor, m_Alignment, m_RichText, false, m_Color, m_FontSize, 0.0f,
                             m_TabSize, m_LineSpacing, m_FontStyle);
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    Vector2f offset = generator->GetTextOffset(TextRect{0.0f, 0.0f, -w, 2.0f * h});
    if (m_Alignment == 1)
        offset.x += w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    const float s = (font != nullptr ? font->GetPixelScale() : 1.0f) * m_CharacterSize;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(offset.x * s, offset.y * s, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));
    if (Mesh* source = generator->GetMesh())
    {
        mesh->CopyTransformed(*source, matrix);
        mesh->SetBounds(TransformAABB(source->GetBounds(), matrix));
    }
    if (GameObject* go = GetGameObjectPtr())
        if (auto* renderer =
                static_cast<MeshRenderer*>(go->QueryComponentByExactClassId(ClassID(MeshRenderer))))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(go->QueryComponentByExactClassId(ClassID(MeshRenderer))))
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

void RegisterFontClasses()
{
    RegisterFontsStateStartup();
    ProvideClassImplementation(ClassID(Font), &Font::RegisterClass, &InitializeFontEngine, nullptr,
                               &CleanupFontEngine);
    ProvideClassImplementation(ClassID(TextMesh), &TextMesh::RegisterClass, &TextMesh::StaticInitialize,
                               nullptr, &TextMesh::StaticCleanup);
    StartupDriver::Register(StartupLevel::GameCode, "font internal calls", &AddFontInternalCalls, nullptr);
}
} // namespace Zemra
