#include "Runtime/UI/CanvasBatching.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Zemra::UI
{
namespace
{
struct BatchGroup
{
    std::vector<int> members;
    int maxOrder = 0;
    Rectf rect;
    bool closed = false;
};

bool CanvasRectsOverlap(const Rectf& a, const Rectf& b)
{
    return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
}

Rectf CanvasRectUnion(const Rectf& a, const Rectf& b)
{
    const float minX = std::min(a.x, b.x);
    const float minY = std::min(a.y, b.y);
    const float maxX = std::max(a.x + a.width, b.x + b.width);
    const float maxY = std::max(a.y + a.height, b.y + b.height);
    Rectf out;
    out.x = minX;
    out.y = minY;
    out.width = maxX - minX;
    out.height = maxY - minY;
    return out;
}

bool SameMaterialAndTexture(const CanvasElement& a, const CanvasElement& b)
{
    return a.material == b.material && a.texture == b.texture;
}

// Whether element i must draw after group g (false: it may draw before or with it).
bool GroupConflictDepth(const CanvasElement* elements, int i, const BatchGroup& group)
{
    const CanvasElement& element = elements[i];
    if (i < group.maxOrder)
        return false;
    if (!CanvasRectsOverlap(element.rect, group.rect))
        return false;
    if (!group.closed && !group.members.empty())
    {
        const int first = group.members.front();
        if (first == i || (SameMaterialAndTexture(elements[first], element) && !element.nestedCanvas))
            return false;
    }
    for (int member : group.members)
        if (CanvasRectsOverlap(element.rect, elements[member].rect))
            return true;
    return false;
}

int ComputeElementDepth(const CanvasElement* elements, int i, const std::vector<BatchGroup>& groups)
{
    if (!IsDrawableElement(elements[i]))
        return -1;
    for (size_t g = groups.size(); g-- > 0;)
    {
        if (g + 1 == groups.size() && !groups[g].closed)
            continue;
        if (GroupConflictDepth(elements, i, groups[g]))
            return groups[g].maxOrder + 1;
    }
    return 0;
}

// Clamped to 0..1 (NaN as 0), times 255, rounded.
uint8_t ColourByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

struct ElementOrderPair
{
    int index;
    int depth;
};
} // namespace

bool IsDrawableElement(const CanvasElement& element)
{
    return element.nestedCanvas || (element.vertexCount != 0 && element.material != 0);
}

float CanvasGammaToLinear(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

int SortCanvasElements(const CanvasElement* elements, int count, CanvasElement* output)
{
    std::vector<ElementOrderPair> pairs(static_cast<size_t>(count));
    std::vector<BatchGroup> groups;
    for (int i = 0; i < count; ++i)
        pairs[static_cast<size_t>(i)] = ElementOrderPair{i, -1};

    int i = 0;
    while (i < count)
    {
        const int depth = ComputeElementDepth(elements, i, groups);
        pairs[static_cast<size_t>(i)].depth = depth;
        const CanvasElement& first = elements[i];
        if (depth == -1)
        {
            ++i;
            continue;
        }
        BatchGroup& group = groups.emplace_back();
        group.members.push_back(i);
        group.maxOrder = first.order;
        if (first.nestedCanvas)
        {
            // Stands for a whole canvas: covers everything.
            group.rect.x = -1.7014117e38f;
            group.rect.y = -1.7014117e38f;
            group.rect.width = std::numeric_limits<float>::max();
            group.rect.height = std::numeric_limits<float>::max();
            ++i;
            continue;
        }
        group.rect = first.rect;
        int k = i + 1;
        for (; k < count; ++k)
        {
            BatchGroup& open = groups.back();
            if (open.closed && open.members.size() == 8)
                break;
            const CanvasElement& next = elements[k];
            if (!SameMaterialAndTexture(next, first) || next.nestedCanvas)
            {
                if (open.members.size() >= 8)
                    break;
                open.closed = true;
            }
            int nextDepth = ComputeElementDepth(elements, k, groups);
            if (nextDepth != -1)
            {
                BatchGroup& target = groups.back();
                // The search skips the group being filled, so an earlier member this element
                // covers may have come out deeper (a handle over its track, the track deeper
                // for what lies under its other end): never draw beneath it.
                for (int member : target.members)
                    if (CanvasRectsOverlap(next.rect, elements[member].rect))
                        nextDepth = std::max(nextDepth, pairs[static_cast<size_t>(member)].depth);
            }
            pairs[static_cast<size_t>(k)].depth = nextDepth;
            if (nextDepth != -1)
            {
                BatchGroup& target = groups.back();
                target.members.push_back(k);
                target.maxOrder = std::max(target.maxOrder, next.order);
                target.rect = CanvasRectUnion(target.rect, next.rect);
            }
        }
        i = k;
    }

    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const ElementOrderPair& a, const ElementOrderPair& b)
                     { return a.depth != b.depth ? a.depth < b.depth : a.index < b.index; });
    int kept = 0;
    for (const ElementOrderPair& pair : pairs)
        if (pair.depth != -1)
            output[kept++] = elements[pair.index];
    return kept;
}

std::vector<SubBatch> BuildSubBatches(const CanvasElement* sorted, int count)
{
    std::vector<SubBatch> subBatches;
    int i = 0;
    while (i < count)
    {
        SubBatch sub;
        sub.firstElement = &sorted[i];
        if (sorted[i].nestedCanvas)
        {
            sub.elementCount = 1;
            sub.drawable = false;
            subBatches.push_back(sub);
            ++i;
            continue;
        }
        sub.drawable = true;
        int j = i;
        while (j < count && !sorted[j].nestedCanvas && SameMaterialAndTexture(sorted[j], sorted[i]))
        {
            sub.vertexCount += sorted[j].vertexCount;
            ++j;
        }
        sub.elementCount = j - i;
        subBatches.push_back(sub);
        i = j;
    }
    return subBatches;
}

CanvasBatch::CanvasBatch() = default;
CanvasBatch::~CanvasBatch() = default;
CanvasBatch::CanvasBatch(CanvasBatch&&) noexcept = default;
CanvasBatch& CanvasBatch::operator=(CanvasBatch&&) noexcept = default;

Mesh* CanvasBatch::GetMesh() const
{
    Object* object = mesh != 0 ? PPtrToObject(mesh) : nullptr;
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Mesh)) ? static_cast<Mesh*>(object)
                                                                            : nullptr;
}

void CanvasBatch::EnsureMesh()
{
    if (GetMesh() != nullptr)
        return;
    Mesh* created = CreateObjectFromCode<Mesh>();
    created->SetHideFlags(13);
    created->SetName("BatchedMesh");
    created->MarkDynamic();
    mesh = created->GetInstanceID();
}

namespace
{
// The element's matrix with its first column's length divided out, for its directions.
Matrix4x4f DirectionMatrixOf(const Matrix4x4f& m)
{
    Matrix4x4f n = m;
    const float columnLength = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    if (columnLength > 1e-6f)
        for (int c = 0; c < 16; ++c)
            n[c] = m[c] / columnLength;
    return n;
}

// The element's colour, its red, green and blue in linear space when the project's colours are.
ColorRGBAf ElementTint(ColorRGBAf tint, bool linear)
{
    if (linear)
    {
        tint.r = CanvasGammaToLinear(tint.r);
        tint.g = CanvasGammaToLinear(tint.g);
        tint.b = CanvasGammaToLinear(tint.b);
    }
    return tint;
}

// A vertex's colour tinted by its element's, its alpha times `a`.
ColorRGBA32 VertexColour(const ColorRGBA32& colour, const ColorRGBAf& tint, float a, bool linear)
{
    float r = colour.r / 255.0f;
    float g = colour.g / 255.0f;
    float b = colour.b / 255.0f;
    if (linear)
    {
        r = CanvasGammaToLinear(r);
        g = CanvasGammaToLinear(g);
        b = CanvasGammaToLinear(b);
    }
    ColorRGBA32 out;
    out.r = ColourByte(tint.r * r);
    out.g = ColourByte(tint.g * g);
    out.b = ColourByte(tint.b * b);
    out.a = ColourByte(a * (colour.a / 255.0f));
    return out;
}

// The box around the vertices; an empty one at the origin without any.
AABB BoundsOf(const MinMaxAABB& whole)
{
    return whole.IsValid() ? AABB((whole.m_Min + whole.m_Max) * 0.5f, (whole.m_Max - whole.m_Min) * 0.5f)
                           : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Two triangles for each of the quads from vertex `firstVertex` on.
void AppendQuadIndices(std::vector<uint16_t>& list, size_t firstVertex, size_t quads)
{
    list.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q)
    {
        const auto base = static_cast<uint16_t>(firstVertex + q * 4);
        for (uint16_t offset : {0, 1, 2, 2, 3, 0})
            list.push_back(static_cast<uint16_t>(base + offset));
    }
}
} // namespace

void CanvasBatch::FillMesh(const SubBatch* subBatches, int count, float alpha)
{
    Mesh* target = GetMesh();
    int64_t total = 0;
    for (int s = 0; s < count; ++s)
        total += subBatches[s].vertexCount;
    if (total > kCanvasMaxVertices)
    {
        char message[128];
        std::snprintf(message, sizeof(message), kCanvasTooManyVerticesError, kCanvasMaxVertices);
        ErrorString(message);
    }
    else if (target != nullptr)
    {
        const auto vertexTotal = static_cast<size_t>(total);
        std::vector<Vector3f> positions(vertexTotal);
        std::vector<Vector3f> normals(vertexTotal);
        std::vector<ColorRGBA32> colours(vertexTotal);
        std::vector<Vector2f> uv0(vertexTotal);
        std::vector<Vector2f> uv1(vertexTotal);
        std::vector<Vector4f> tangents(vertexTotal);
        std::vector<std::vector<uint16_t>> indices(static_cast<size_t>(count));

        const bool linear = GetActiveColorSpace() == 1;
        // Whole 1/255 steps; the alpha is a product of values in 0..1 (kept there for the cast).
        const float steps = std::floor(std::min(std::max(alpha, 0.0f), 1.0f) * 255.0f + 0.5f);
        const float canvasAlpha = static_cast<float>(static_cast<int>(steps) % 256) / 255.0f;
        MinMaxAABB whole;
        size_t v = 0;
        for (int s = 0; s < count; ++s)
        {
            const SubBatch& sub = subBatches[s];
            const size_t firstVertex = v;
            if (sub.drawable)
                for (int e = 0; e < sub.elementCount; ++e)
                {
                    const CanvasElement& element = sub.firstElement[e];
                    const Matrix4x4f& m = element.matrix;
                    const Matrix4x4f n = DirectionMatrixOf(m);
                    const ColorRGBAf tint = ElementTint(element.colour, linear);
                    const float a = element.colour.a * canvasAlpha * element.groupAlpha;
                    for (int i = 0; i < element.vertexCount && element.vertices != nullptr; ++i, ++v)
                    {
                        const UIVertex& in = element.vertices[i];
                        positions[v] = m.MultiplyPoint3(in.position);
                        normals[v] = n.MultiplyVector3(in.normal);
                        const Vector3f t =
                            n.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
                        tangents[v] = Vector4f(t.x, t.y, t.z, in.tangent.w);
                        uv0[v] = in.uv0;
                        uv1[v] = in.uv1;
                        colours[v] = VertexColour(in.color, tint, a, linear);
                        whole.Encapsulate(positions[v]);
                    }
                }
            AppendQuadIndices(indices[static_cast<size_t>(s)], firstVertex, (v - firstVertex) / 4);
        }
        const auto n = static_cast<uint32_t>(v);
        if (n != 0)
        {
            target->SetVertices(positions.data(), n);
            target->SetNormals(normals.data(), n);
            target->SetColors(colours.data(), n);
            target->SetUv(0, uv0.data(), n);
            target->SetUv(1, uv1.data(), n);
            target->SetTangents(tangents.data(), n);
        }
        target->SetSubMeshCount(static_cast<uint32_t>(count), false);
        for (int s = 0; s < count; ++s)
        {
            const std::vector<uint16_t>& list = indices[static_cast<size_t>(s)];
            (void)target->SetIndices(list.data(), static_cast<uint32_t>(list.size()),
                                     static_cast<uint32_t>(s), kPrimitiveTriangles, kIndices16Bit);
        }
        target->SetBounds(BoundsOf(whole));
    }

    // Looked up each time: the name table starts again with the shader system.
    const int mainTex = FastPropertyName::Init("_MainTex");
    materials.assign(static_cast<size_t>(count), 0);
    propertyBlocks.clear();
    propertyBlocks.resize(static_cast<size_t>(count));
    nestedSlots.assign(static_cast<size_t>(count), false);
    for (int s = 0; s < count; ++s)
    {
        const SubBatch& sub = subBatches[s];
        nestedSlots[static_cast<size_t>(s)] = !sub.drawable;
        if (!sub.drawable)
            continue;
        materials[static_cast<size_t>(s)] = sub.firstElement->material;
        Object* texture = sub.firstElement->texture != 0 ? PPtrToObject(sub.firstElement->texture) : nullptr;
        if (texture != nullptr && texture->IsDerivedFromClassID(ClassID(Texture)))
        {
            auto& block = propertyBlocks[static_cast<size_t>(s)];
            block = std::make_unique<RendererPropertyBlock>();
            auto* typed = static_cast<Texture*>(texture);
            block->AddTexture(mainTex, typed->GetDimension(), static_cast<uint32_t>(typed->GetTextureID()));
        }
    }
}

void ClearCanvasBatches(std::map<int, CanvasBatch>& batches)
{
    for (auto& [index, batch] : batches)
    {
        (void)index;
        if (Mesh* mesh = batch.GetMesh())
            DestroyObjectHighLevel(mesh, true);
        batch.mesh = 0;
        batch.materials.clear();
        batch.propertyBlocks.clear();
        batch.nestedSlots.clear();
    }
}

void FillCanvasBatches(const CanvasElement* elements, int count, std::map<int, CanvasBatch>& batches,
                       float alpha)
{
    ClearCanvasBatches(batches);
    std::vector<CanvasElement> sorted(static_cast<size_t>(count));
    const int kept = count != 0 ? SortCanvasElements(elements, count, sorted.data()) : 0;
    const std::vector<SubBatch> subBatches = BuildSubBatches(sorted.data(), kept);

    int b = 0;
    batches[b].EnsureMesh();
    int64_t sum = 0;
    size_t first = 0;
    for (size_t i = 0; i < subBatches.size(); ++i)
    {
        sum += subBatches[i].vertexCount;
        if (sum > kCanvasMaxVertices)
        {
            batches[b].FillMesh(subBatches.data() + first, static_cast<int>(i - first), alpha);
            ++b;
            batches[b].EnsureMesh();
            sum = subBatches[i].vertexCount;
            first = i;
        }
    }
    if (!subBatches.empty())
        batches[b].FillMesh(subBatches.data() + first, static_cast<int>(subBatches.size() - first), alpha);
}

float Canvas::GetCanvasAlpha()
{
    Transform* transform = GetTransformPtr();
    if (m_ParentCanvas != nullptr)
        return GetGroupAlpha(transform, m_ParentCanvas->GetTransformPtr(), m_ParentCanvas->GetCanvasAlpha());
    return GetGroupAlpha(transform, nullptr, 1.0f);
}

bool Canvas::UpdateBatches()
{
    const float alpha = GetCanvasAlpha();
    if (m_ElementList.elementsDirty)
        RebuildElements();
    if (CanvasManager* manager = GetCanvasManager())
        manager->ProcessDirtyRenderers(this);
    if (m_ElementList.batchesDirty)
    {
        FillCanvasBatches(m_ElementList.elements.data(),
                          alpha > 0.0f ? static_cast<int>(m_ElementList.elements.size()) : 0, m_Batches,
                          alpha);
        m_ElementList.batchesDirty = false;
        SetBoundsDirtyUpChain();
    }
    int subBatches = 0;
    for (auto& [index, batch] : m_Batches)
    {
        (void)index;
        subBatches += batch.GetSubBatchCount();
    }
    return subBatches > 0;
}

namespace
{
void CollectCanvasRenderers(Transform& transform, std::vector<CanvasRenderer*>& out)
{
    if (CanvasRenderer* renderer = QueryCanvasRenderer(transform))
        out.push_back(renderer);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectCanvasRenderers(*child, out);
}

bool IsStrictAncestor(const Transform* ancestor, const Transform* transform)
{
    for (const Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr;
         t = t->GetParent())
        if (t == ancestor)
            return true;
    return false;
}

Transform* RendererTransform(const CanvasRenderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}
} // namespace

void Canvas::RebuildElements()
{
    if (!m_ElementList.elementsDirty)
        return;
    std::vector<CanvasRenderer*> renderers;
    if (Transform* transform = GetTransformPtr())
        CollectCanvasRenderers(*transform, renderers);
    m_ElementList.Clear();
    for (Canvas* nested : m_NestedCanvases)
        nested->m_Slot = -1.0f;

    std::vector<CanvasRenderer*> masks;
    int placeholders = 0;
    for (CanvasRenderer* renderer : renderers)
    {
        Transform* rendererTransform = RendererTransform(*renderer);
        while (!masks.empty())
        {
            CanvasRenderer* top = masks.back();
            if (IsStrictAncestor(RendererTransform(*top), rendererTransform))
                break;
            top->RegisterWithCanvas(this, true);
            masks.pop_back();
        }
        if (renderer->GetIsMask())
            masks.push_back(renderer);
        Canvas* owner = renderer->RegisterWithCanvas(this, false);
        if (owner == nullptr || owner == this)
            continue;
        Canvas* nested = owner;
        while (nested->m_ParentCanvas != nullptr && nested->m_ParentCanvas != this)
            nested = nested->m_ParentCanvas;
        // Only a canvas that is nested here stands in this list.
        if (nested->m_ParentCanvas != this || nested->m_Slot != -1.0f ||
            nested->GetRectTransform() == nullptr)
            continue;
        FillNestedCanvasElement(*nested);
        nested->m_Slot = static_cast<float>(placeholders++);
    }
    while (!masks.empty())
    {
        masks.back()->RegisterWithCanvas(this, true);
        masks.pop_back();
    }
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &Canvas::CompareNested);
    AssignAbsoluteDepths();
    m_ElementList.batchesDirty = true;
    m_ElementList.elementsDirty = false;
}

void Canvas::FillNestedCanvasElement(Canvas& nested)
{
    RectTransform* rt = nested.GetRectTransform();
    CanvasElement element;
    element.nestedCanvas = true;
    MultiplyMatrices3x4(m_ElementList.worldToCanvas, rt->GetLocalToWorldMatrix(), element.matrix);
    const Rectf area = rt->GetRect();
    element.bounds = MinMaxAABB(
        Vector3f(std::min(area.x, area.x + area.width), std::min(area.y, area.y + area.height), 0.0f),
        Vector3f(std::max(area.x, area.x + area.width), std::max(area.y, area.y + area.height), 0.0f));
    element.rect = CarryBoundsToRect(element.bounds, element.matrix);
    m_ElementList.elements.push_back(element);
}

bool Canvas::CompareNested(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kRenderModeScreenSpaceOverlay &&
        a->m_CachedSortingLayerValue != b->m_CachedSortingLayerValue)
        return a->m_CachedSortingLayerValue < b->m_CachedSortingLayerValue;
    if (a->m_SortingOrder != b->m_SortingOrder)
        return a->m_SortingOrder < b->m_SortingOrder;
    if (a->m_Slot == -1.0f)
        return false;
    return a->m_Slot < b->m_Slot || b->m_Slot == -1.0f;
}

void Canvas::AssignAbsoluteDepths()
{
    Canvas* start = this;
    while (start->m_ParentCanvas != nullptr && !start->m_OverrideSorting)
        start = start->m_ParentCanvas;
    int32_t counter = 0;
    start->NumberDepths(counter);
}

void Canvas::NumberDepths(int32_t& counter)
{
    size_t k = 0;
    int32_t p = 0;
    for (CanvasElementHandle* handle : m_ElementList.handles)
    {
        if (handle == nullptr)
        {
            ++p;
            continue;
        }
        while (p < handle->elementIndex && k < m_NestedCanvases.size())
        {
            m_NestedCanvases[k++]->NumberDepths(counter);
            ++p;
        }
        handle->absoluteDepth = counter++;
        ++p;
    }
    for (; k < m_NestedCanvases.size(); ++k)
        m_NestedCanvases[k]->NumberDepths(counter);
}
} // namespace Zemra::UI
