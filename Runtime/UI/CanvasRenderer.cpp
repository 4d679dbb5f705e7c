#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>
#include <cstring>

namespace Zemra::UI
{
namespace
{
void CanvasRendererTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.data.intValue);
}

void CanvasRendererGroupChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

// Marks the canvas and its parents dirty, up to and including the first that has elements.
void MarkCanvasChainElementsDirty(Canvas* canvas)
{
    for (Canvas* c = canvas; c != nullptr; c = c->GetParentCanvas())
    {
        c->SetElementsDirty();
        if (!c->GetElementList().elements.empty())
            break;
    }
}

Material* ResolveMaterial(int32_t id)
{
    Object* object = id != 0 ? PPtrToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Material))
               ? static_cast<Material*>(object)
               : nullptr;
}

constexpr uint16_t kBitsThatDirtyBatches = kDirtyBounds | kDirtyMaterial | kDirtyMaskMode | kDirtyVertices |
                                           kDirtyColour | kDirtyGroupAlpha | kDirtyOrder;
} // namespace

void CanvasElementList::AddElement(CanvasElementHandle& handle)
{
    handle.slotIndex = static_cast<int32_t>(handles.size());
    handle.elementIndex = static_cast<int32_t>(elements.size());
    handle.list = this;
    elements.emplace_back();
    handles.push_back(&handle);
    SetAllDirty();
}

void CanvasElementList::RemoveElement(CanvasElementHandle& handle)
{
    if (handle.list == this && handle.slotIndex >= 0 &&
        static_cast<size_t>(handle.slotIndex) < handles.size())
        handles[static_cast<size_t>(handle.slotIndex)] = nullptr;
    if (handle.list != nullptr)
        handle.Detach();
    SetAllDirty();
}

void CanvasElementList::Clear()
{
    for (CanvasElementHandle* handle : handles)
        if (handle != nullptr && handle->list == this)
            handle->Detach();
    handles.clear();
    elements.clear();
}

void CanvasElementList::Release()
{
    Clear();
    std::vector<CanvasElementHandle*>().swap(handles);
    std::vector<CanvasElement>().swap(elements);
}

Rectf CarryBoundsToRect(const MinMaxAABB& bounds, const Matrix4x4f& matrix)
{
    // No vertices: an empty box has no rectangle.
    if (!bounds.IsValid())
        return Rectf();
    MinMaxAABB carried;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? bounds.m_Max.x : bounds.m_Min.x,
                         (corner & 2) ? bounds.m_Max.y : bounds.m_Min.y,
                         (corner & 4) ? bounds.m_Max.z : bounds.m_Min.z);
        carried.Encapsulate(matrix.MultiplyPoint3(p));
    }
    const float centreX = (carried.m_Min.x + carried.m_Max.x) * 0.5f;
    const float centreY = (carried.m_Min.y + carried.m_Max.y) * 0.5f;
    const float extentX = (carried.m_Max.x - carried.m_Min.x) * 0.5f;
    const float extentY = (carried.m_Max.y - carried.m_Min.y) * 0.5f;
    Rectf rect;
    rect.x = centreX - extentX;
    rect.y = centreY - extentY;
    rect.width = 2.0f * extentX;
    rect.height = 2.0f * extentY;
    return rect;
}

CanvasRenderer* QueryCanvasRenderer(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<CanvasRenderer*>(
                                       gameObject->QueryComponentByExactClassId(ClassID(CanvasRenderer)))
                                 : nullptr;
}

CanvasRenderer::CanvasRenderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

CanvasRenderer::~CanvasRenderer()
{
    if (m_PrimaryHandle.list != nullptr)
        m_PrimaryHandle.list->RemoveElement(m_PrimaryHandle);
    if (m_PopHandle.list != nullptr)
        m_PopHandle.list->RemoveElement(m_PopHandle);
    if (CanvasManager* manager = GetCanvasManager())
        manager->ForgetRenderer(this);
}

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(CanvasRenderer), kOnTransformChanged, &CanvasRendererTransformChanged,
                           kMessageParameterInt);
    RegisterMessageHandler(ClassID(CanvasRenderer), kOnCanvasGroupChanged, &CanvasRendererGroupChanged, 0);
}

template <class TransferFunction> void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void CanvasRenderer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || m_PrimaryHandle.IsAttached() ||
        (mode & 0x01) != 0)
        return;
    Canvas* canvas = FindCanvas();
    m_Canvas = canvas != nullptr ? canvas->GetInstanceID() : 0;
    if (canvas != nullptr)
        MarkCanvasChainElementsDirty(canvas);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_PrimaryHandle.list != nullptr)
        m_PrimaryHandle.list->elementsDirty = true;
}

void CanvasRenderer::WillDestroyComponent()
{
    if (m_PrimaryHandle.list != nullptr)
        m_PrimaryHandle.list->RemoveElement(m_PrimaryHandle);
    if (m_PopHandle.list != nullptr)
        m_PopHandle.list->RemoveElement(m_PopHandle);
    Clear();
    if (CanvasManager* manager = GetCanvasManager())
        manager->ForgetRenderer(this);
}

Canvas* CanvasRenderer::GetCanvas() const
{
    Object* object = m_Canvas != 0 ? PPtrToObject(m_Canvas) : nullptr;
    return object != nullptr && object->GetClassID() == ClassID(Canvas) ? static_cast<Canvas*>(object)
                                                                        : nullptr;
}

Canvas* CanvasRenderer::FindCanvas() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? FindCanvasAbove(gameObject->QueryTransform()) : nullptr;
}

void CanvasRenderer::Record()
{
    if (CanvasManager* manager = GetCanvasManager())
        if (Canvas* canvas = GetCanvas())
            manager->AddDirtyRenderer(canvas, this);
}

void CanvasRenderer::SetVerticesStorage(int32_t count)
{
    if (count == m_VertexCount)
        return;
    std::vector<UIVertex>(static_cast<size_t>(count)).swap(m_Vertices);
    m_VertexCount = count;
    // The elements point at the array: bring them along now, so that none is left pointing
    // at freed memory while the bits wait (an inactive renderer applies them later).
    for (CanvasElementHandle* handle : {&m_PrimaryHandle, &m_PopHandle})
        if (handle->list != nullptr && handle->elementIndex >= 0 &&
            static_cast<size_t>(handle->elementIndex) < handle->list->elements.size())
        {
            CanvasElement& element = handle->list->elements[static_cast<size_t>(handle->elementIndex)];
            element.vertices = m_VertexCount != 0 ? m_Vertices.data() : nullptr;
            element.vertexCount = m_VertexCount;
        }
}

void CanvasRenderer::SetVertices(const UIVertex* vertices, int32_t count)
{
    if (count < 0 || vertices == nullptr)
        count = 0;
    SetVerticesStorage(count);
    if (count != 0)
        std::memcpy(m_Vertices.data(), vertices, sizeof(UIVertex) * static_cast<size_t>(count));
    m_DirtyBits |= kDirtyOwnChange | kDirtyVertices | kDirtyBounds | kDirtyRect;
    Record();
}

void CanvasRenderer::SetColor(const ColorRGBAf& colour)
{
    if (!(colour == m_Colour))
        m_Colour = colour;
    m_DirtyBits |= kDirtyOwnChange | kDirtyColour;
    Record();
}

void CanvasRenderer::SetMaterial(Object* material, Object* texture)
{
    const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    bool changed = false;
    if (materialID != m_Material)
    {
        m_Material = materialID;
        ReleaseStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
        changed = true;
    }
    if (textureID != m_Texture)
    {
        m_Texture = textureID;
        changed = true;
    }
    if (!changed)
        return;
    m_DirtyBits |= kDirtyOwnChange | kDirtyMaterial;
    Record();
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == m_IsMask)
        return;
    m_IsMask = isMask;
    if (isMask)
        CreateStencilMaterials();
    else
        ReleaseStencilMaterials();
    OnTransformChanged(kSiblingOrderChanged);
    m_DirtyBits |= kDirtyOwnChange | kDirtyMaterial;
    Record();
}

void CanvasRenderer::Clear()
{
    SetVerticesStorage(0);
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!(m_Colour == white))
        m_Colour = white;
    if (m_Material != 0)
    {
        m_Material = 0;
        ReleaseStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
    }
    m_Texture = 0;
    m_DirtyBits |= 0x66D;
    Record();
}

int32_t CanvasRenderer::GetAbsoluteDepth() const
{
    return m_PrimaryHandle.IsAttached() ? m_PrimaryHandle.absoluteDepth : -1;
}

void CanvasRenderer::CreateStencilMaterials()
{
    Material* material = ResolveMaterial(m_Material);
    if (material == nullptr)
        return;
    // Looked up each time: the name table starts again with the shader system.
    const int stencil = FastPropertyName::Init("_Stencil");
    const int stencilOp = FastPropertyName::Init("_StencilOp");
    const int readMask = FastPropertyName::Init("_StencilReadMask");
    const int writeMask = FastPropertyName::Init("_StencilWriteMask");
    const int colorMask = FastPropertyName::Init("_ColorMask");
    const bool hasStencil = material->HasProperty(stencil);
    const float stencilValue = hasStencil ? material->GetFloat(stencil) : 0.0f;
    const int s = static_cast<int>(stencilValue);
    const bool hasReadMask = material->HasProperty(readMask);
    const bool hasWriteMask = material->HasProperty(writeMask);
    const bool hasStencilOp = material->HasProperty(stencilOp);

    Material* push = Material::CreateMaterialCopy(*material, 13);
    if (hasStencilOp)
        push->SetFloat(stencilOp, 2.0f);
    if (hasReadMask && hasStencil)
        push->SetFloat(readMask, stencilValue);
    if (hasWriteMask && hasStencil)
        push->SetFloat(writeMask, static_cast<float>(s + 1));
    if (hasStencil)
        push->SetFloat(stencil, static_cast<float>(s | (s + 1)));
    m_StencilPushMaterial = push->GetInstanceID();

    Material* pop = Material::CreateMaterialCopy(*material, 13);
    pop->SetFloat(stencilOp, 1.0f);
    pop->SetFloat(colorMask, 0.0f);
    if (hasReadMask && hasStencil)
        pop->SetFloat(readMask, static_cast<float>(s | (s + 1)));
    if (hasWriteMask && hasStencil)
        pop->SetFloat(writeMask, static_cast<float>(s + 1));
    if (hasStencil)
        pop->SetFloat(stencil, static_cast<float>(s | (s + 1)));
    m_StencilPopMaterial = pop->GetInstanceID();
}

void CanvasRenderer::ReleaseStencilMaterials()
{
    for (int32_t* id : {&m_StencilPushMaterial, &m_StencilPopMaterial})
    {
        if (Material* material = ResolveMaterial(*id))
            DestroyObjectHighLevel(material, true);
        *id = 0;
    }
}

void CanvasRenderer::OnTransformChanged(int32_t mask)
{
    const uint32_t m = static_cast<uint32_t>(mask);
    Canvas* canvas = GetCanvas();
    const auto pixelPerfect = [&canvas]
    {
        return canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorldSpace &&
               canvas->GetPixelPerfect();
    };
    if (m_CanvasMoved)
    {
        m_CanvasMoved = false;
        if ((m & kChangedThroughAncestor) != 0 && !pixelPerfect())
        {
            m_DirtyBits |= kDirtyRect | kDirtyMatrix;
            Record();
            return;
        }
    }
    if ((m & kParentChanged) != 0)
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->RemoveDirtyRenderer(canvas, this);
        canvas = FindCanvas();
        m_Canvas = canvas != nullptr ? canvas->GetInstanceID() : 0;
        if (canvas != nullptr)
        {
            canvas->SetElementsDirty();
            if (m_PrimaryHandle.list != nullptr && m_PrimaryHandle.list != &canvas->GetElementList())
                m_PrimaryHandle.list->elementsDirty = true;
            MarkCanvasChainElementsDirty(canvas);
        }
        else if (m_PrimaryHandle.list != nullptr)
            m_PrimaryHandle.list->elementsDirty = true;
    }
    if ((m & kSiblingOrderChanged) != 0 && m_PrimaryHandle.list != nullptr)
        m_PrimaryHandle.list->elementsDirty = true;
    if ((m & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0 && pixelPerfect())
    {
        if (GameObject* gameObject = GetGameObjectPtr())
        {
            MessageData data;
            gameObject->SendMessage(kOnRectTransformDimensionsChange, data);
        }
    }
    if (m_PrimaryHandle.list != nullptr && m_PrimaryHandle.list->elementsDirty)
        return;
    m_DirtyBits |= kDirtyOwnChange | kDirtyRect | kDirtyMatrix;
    Record();
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    m_DirtyBits |= kDirtyOwnChange | kDirtyGroupAlpha;
    Record();
}

void CanvasRenderer::ApplyToElement(CanvasElement& element, CanvasElementList& list, bool pop, uint16_t bits)
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryTransform() : nullptr;
    if ((bits & kDirtyOrder) != 0)
        element.order = m_PrimaryHandle.elementIndex;
    if ((bits & kDirtyMatrix) != 0)
    {
        const Matrix4x4f localToWorld =
            transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
        MultiplyMatrices3x4(list.worldToCanvas, localToWorld, element.matrix);
    }
    if ((bits & kDirtyVertices) != 0)
    {
        element.vertices = m_VertexCount != 0 ? m_Vertices.data() : nullptr;
        element.vertexCount = m_VertexCount;
    }
    if ((bits & kDirtyBounds) != 0)
    {
        element.bounds = MinMaxAABB();
        for (int32_t i = 0; i < m_VertexCount; ++i)
            element.bounds.Encapsulate(m_Vertices[static_cast<size_t>(i)].position);
    }
    if ((bits & kDirtyRect) != 0)
        element.rect = CarryBoundsToRect(element.bounds, element.matrix);
    if ((bits & kDirtyMaskMode) != 0)
        element.maskMode = pop ? kMaskModePop : (m_IsMask ? kMaskModePush : kMaskModeNormal);
    if ((bits & kDirtyColour) != 0)
        element.colour = m_Colour;
    if ((bits & kDirtyGroupAlpha) != 0)
    {
        Canvas* canvas = GetCanvas();
        Transform* stop = canvas != nullptr && canvas->GetGameObjectPtr() != nullptr
                              ? canvas->GetGameObjectPtr()->QueryTransform()
                              : nullptr;
        element.groupAlpha = GetGroupAlpha(transform, stop, 1.0f);
    }
    if ((bits & kDirtyMaterial) != 0)
    {
        element.material = element.maskMode == kMaskModePop    ? m_StencilPopMaterial
                           : element.maskMode == kMaskModePush ? m_StencilPushMaterial
                                                               : m_Material;
        element.texture = m_Texture;
    }
    if ((bits & kBitsThatDirtyBatches) != 0 ||
        ((bits & (kDirtyRect | kDirtyMatrix)) != 0 && (bits & kDirtyOwnChange) != 0))
        list.batchesDirty = true;
}

void CanvasRenderer::ApplyDirtyFlags()
{
    if (m_DirtyBits == 0 || (!m_PrimaryHandle.IsAttached() && !m_PopHandle.IsAttached()))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if ((gameObject == nullptr || !gameObject->IsActive()) && (m_DirtyBits & kDirtyApplyWhileInactive) == 0)
        return;
    const uint16_t bits = m_DirtyBits;
    for (CanvasElementHandle* handle : {&m_PrimaryHandle, &m_PopHandle})
    {
        CanvasElementList* list = handle->list;
        if (list == nullptr || handle->elementIndex < 0 ||
            static_cast<size_t>(handle->elementIndex) >= list->elements.size())
            continue;
        ApplyToElement(list->elements[static_cast<size_t>(handle->elementIndex)], *list,
                       handle == &m_PopHandle, bits);
    }
    m_DirtyBits = 0;
}

Canvas* CanvasRenderer::RegisterWithCanvas(Canvas* rebuilding, bool popElement)
{
    Canvas* canvas = FindCanvas();
    m_Canvas = canvas != nullptr ? canvas->GetInstanceID() : 0;
    if (canvas != nullptr && canvas == rebuilding)
    {
        canvas->GetElementList().AddElement(popElement ? m_PopHandle : m_PrimaryHandle);
        m_DirtyBits |= 0x5FF;
        Record();
    }
    return canvas;
}

ZEMRA_IMPLEMENT_SERIALIZE(CanvasRenderer)
} // namespace Zemra::UI
