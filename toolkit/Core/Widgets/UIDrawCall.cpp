#include "toolkit/Core/Widgets/UIDrawCall.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"

#include <cmath>

using ZemraEngine::GameObject;
using ZemraEngine::Material;
using ZemraEngine::Object;
using ZemraEngine::Shader;
using ZemraEngine::Texture;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

ZRT_BEGIN_ENUM(UIDrawCall::Clipping, zrt::kGameAssemblyName, "UIDrawCall")
    ZRT_ENUM_VALUE(None);
    ZRT_ENUM_VALUE(SoftClip);
    ZRT_ENUM_VALUE(ConstrainButDontClip);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS_NAMED(UIDrawCall::OnRenderCallback, zrt::kGameAssemblyName, "UIDrawCall", "OnRenderCallback")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UIDrawCall, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(widgetCount).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(depthStart).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(depthEnd).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(manager).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(panel).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(alwaysOnScreen).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(verts).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(norms).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(tans).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(uvs).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(cols).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(mMaterial).Private().NotSerialized();
    ZRT_FIELD(mTexture).Private().NotSerialized();
    ZRT_FIELD(mShader).Private().NotSerialized();
    ZRT_FIELD(mClipCount).Private().NotSerialized();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mMesh).Private().NotSerialized();
    ZRT_FIELD(mFilter).Private().NotSerialized();
    ZRT_FIELD(mRenderer).Private().NotSerialized();
    ZRT_FIELD(mDynamicMat).Private().NotSerialized();
    ZRT_FIELD(mIndices).Private().NotSerialized();
    ZRT_FIELD(mRebuildMat).Private().NotSerialized();
    ZRT_FIELD(mLegacyShader).Private().NotSerialized();
    ZRT_FIELD(mRenderQueue).Private().NotSerialized();
    ZRT_FIELD(mTriangles).Private().NotSerialized();
    ZRT_FIELD(isDirty).Attribute<ZemraEngine::HideInInspector>().NotSerialized();
    ZRT_FIELD(mUploads).Private().NotSerialized();
    ZRT_FIELD(mKeptValid).Private().NotSerialized();
    ZRT_FIELD(mPositionsPatched).Private().NotSerialized();
    ZRT_FIELD(onRender).NotSerialized();
    ZRT_METHOD_NAMED("get_list", list);
    ZRT_METHOD_NAMED("get_activeList", activeList);
    ZRT_METHOD_NAMED("get_inactiveList", inactiveList);
    ZRT_STATIC_METHOD_OVERLOAD(Create, UIDrawCall * (UIPanel*, Material*, Texture*, Shader*));
    ZRT_STATIC_METHOD_OVERLOAD(Create, UIDrawCall * (zrt::String*, UIPanel*, Material*, Texture*, Shader*));
    ZRT_METHOD(Destroy);
    ZRT_METHOD(ClearAll);
    ZRT_METHOD(ReleaseInactive);
    ZRT_METHOD(ReleaseAll);
    ZRT_METHOD(Count);
    ZRT_METHOD_NAMED("get_renderQueue", renderQueue);
    ZRT_METHOD(set_renderQueue);
    ZRT_METHOD_NAMED("get_sortingOrder", sortingOrder);
    ZRT_METHOD(set_sortingOrder);
    ZRT_METHOD_NAMED("get_finalRenderQueue", finalRenderQueue);
    ZRT_METHOD_NAMED("get_cachedTransform", cachedTransform);
    ZRT_METHOD_NAMED("get_baseMaterial", baseMaterial);
    ZRT_METHOD(set_baseMaterial);
    ZRT_METHOD_NAMED("get_dynamicMaterial", dynamicMaterial);
    ZRT_METHOD_NAMED("get_mainTexture", mainTexture);
    ZRT_METHOD(set_mainTexture);
    ZRT_METHOD_NAMED("get_shader", shader);
    ZRT_METHOD(set_shader);
    ZRT_METHOD_NAMED("get_triangles", triangles);
    ZRT_METHOD_NAMED("get_isClipped", isClipped);
    ZRT_METHOD(UpdateGeometry);
    ZRT_METHOD(OnWillRenderObject);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(GenerateCachedIndexBuffer);
ZRT_END_CLASS()

namespace
{
// DontSave for the meshes; DontSave and NotEditable for the material instances.
constexpr int32_t kMeshHideFlags = 4;
constexpr int32_t kMaterialHideFlags = 12;
// A batch must stay below this many vertices (the mesh's 16-bit indices, with room to spare).
constexpr int32_t kMaxVertices = 65000;

zrt::Array<int32_t>* PropertyIDs(std::initializer_list<const char*> names)
{
    zrt::Array<int32_t>* ids = zrt::Array<int32_t>::New(int32_t(names.size()));
    int32_t i = 0;
    for (const char* name : names)
        (*ids)[i++] = Shader::PropertyToID(name);
    return ids;
}

// The renderer's only shared material.
void ShareOnly(ZemraEngine::Renderer* renderer, Material* material)
{
    zrt::Array<Material*>* materials = zrt::Array<Material*>::New(1);
    (*materials)[0] = material;
    renderer->set_sharedMaterials(materials);
}

// The shader name without the parts an earlier variant added: a clip-count suffix (" 1" to
// " 9"), "Hidden/" and " (SoftClip)"; text shaders by their unlit name.
std::string BaseShaderName(std::string name)
{
    for (size_t at; (at = name.find("GUI/Text Shader")) != std::string::npos;)
        name.replace(at, 15, "Unlit/Text");
    if (name.size() > 2 && name[name.size() - 2] == ' ' && name.back() >= '1' && name.back() <= '9')
        name.resize(name.size() - 2);
    if (name.rfind("Hidden/", 0) == 0)
        name.erase(0, 7);
    for (size_t at; (at = name.find(" (SoftClip)")) != std::string::npos;)
        name.erase(at, 11);
    return name;
}

// (1000, 1000), or the clip rectangle's half size over the softness on an axis that has one.
Vector2 Sharpness(const Vector4& cr, const Vector2& soft)
{
    return Vector2(soft.x > 0.0f ? cr.z / soft.x : 1000.0f, soft.y > 0.0f ? cr.w / soft.y : 1000.0f);
}
} // namespace

// ---- Pools ----

BetterList<UIDrawCall*>* UIDrawCall::activeList()
{
    return HeldOrMade(GetToolkitCoreState().objects->mActiveList,
                      [] { return BetterList<UIDrawCall*>::New(); });
}

BetterList<UIDrawCall*>* UIDrawCall::inactiveList()
{
    return HeldOrMade(GetToolkitCoreState().objects->mInactiveList,
                      [] { return BetterList<UIDrawCall*>::New(); });
}

UIDrawCall* UIDrawCall::Create(UIPanel* panel, Material* mat, Texture* tex, Shader* shader)
{
    return Create(nullptr, panel, mat, tex, shader);
}

UIDrawCall* UIDrawCall::Create(zrt::String* name, UIPanel* pan, Material* mat, Texture* tex, Shader* shader)
{
    UIDrawCall* dc = Create(name);
    dc->gameObject()->set_layer(pan->cachedGameObject()->layer());
    dc->set_baseMaterial(mat);
    dc->set_mainTexture(tex);
    dc->set_shader(shader);
    dc->set_renderQueue(pan->startingRenderQueue);
    dc->set_sortingOrder(pan->sortingOrder());
    dc->manager = pan;
    return dc;
}

UIDrawCall* UIDrawCall::Create(zrt::String* name)
{
    const std::string text = name != nullptr ? zrt::String::ToUTF8(name) : std::string();
    if (inactiveList()->size > 0)
    {
        // The one parked last comes back first; activating it rebuilds its material.
        UIDrawCall* dc = inactiveList()->Pop();
        activeList()->Add(dc);
        if (name != nullptr)
            dc->gameObject()->set_name(text);
        TolkTools::SetActive(dc->gameObject(), true);
        return dc;
    }
    GameObject* go = GameObject::New(text);
    Object::DontDestroyOnLoad(go);
    UIDrawCall* dc = go->AddComponent<UIDrawCall>();
    activeList()->Add(dc);
    return dc;
}

void UIDrawCall::Destroy(UIDrawCall* dc)
{
    if (!Object::Alive(dc))
        return;
    dc->onRender = nullptr;
    // Whoever uses it next writes it anew.
    ++dc->mUploads;
    dc->mKeptValid = false;
    dc->mPositionsPatched = false;
    if (ZemraEngine::Application::isPlaying())
    {
        if (activeList()->Remove(dc))
        {
            TolkTools::SetActive(dc->gameObject(), false);
            inactiveList()->Add(dc);
        }
        return;
    }
    (void)activeList()->Remove(dc);
    TolkTools::DestroyImmediate(dc->gameObject());
}

void UIDrawCall::ClearAll()
{
    const bool playing = ZemraEngine::Application::isPlaying();
    BetterList<UIDrawCall*>* active = activeList();
    for (int32_t i = active->size; i > 0;)
    {
        UIDrawCall* dc = (*active)[--i];
        if (!Object::Alive(dc))
            continue;
        if (playing)
            TolkTools::SetActive(dc->gameObject(), false);
        else
            TolkTools::DestroyImmediate(dc->gameObject());
    }
    active->Clear();
}

void UIDrawCall::ReleaseInactive()
{
    BetterList<UIDrawCall*>* parked = inactiveList();
    for (int32_t i = parked->size; i > 0;)
    {
        UIDrawCall* dc = (*parked)[--i];
        if (Object::Alive(dc))
            TolkTools::DestroyImmediate(dc->gameObject());
    }
    parked->Clear();
}

void UIDrawCall::ReleaseAll()
{
    ClearAll();
    ReleaseInactive();
}

int32_t UIDrawCall::Count(UIPanel* panel)
{
    int32_t count = 0;
    for (UIDrawCall* dc : *activeList())
        if (Object::Equals(dc->manager, panel))
            ++count;
    return count;
}

// ---- Properties ----

void UIDrawCall::set_renderQueue(int32_t value)
{
    if (mRenderQueue == value)
        return;
    mRenderQueue = value;
    if (Object::Alive(mDynamicMat))
        mDynamicMat->set_renderQueue(value);
}

int32_t UIDrawCall::sortingOrder()
{
    return Object::Alive(mRenderer) ? mRenderer->sortingOrder() : 0;
}

void UIDrawCall::set_sortingOrder(int32_t value)
{
    if (Object::Alive(mRenderer) && mRenderer->sortingOrder() != value)
        mRenderer->set_sortingOrder(value);
}

int32_t UIDrawCall::finalRenderQueue()
{
    return Object::Alive(mDynamicMat) ? mDynamicMat->renderQueue() : mRenderQueue;
}

ZemraEngine::Transform* UIDrawCall::cachedTransform()
{
    if (!Object::Alive(mTrans))
        mTrans = transform();
    return mTrans;
}

void UIDrawCall::set_baseMaterial(Material* value)
{
    if (Object::Equals(mMaterial, value))
        return;
    mMaterial = value;
    mRebuildMat = true;
}

void UIDrawCall::set_mainTexture(Texture* value)
{
    mTexture = value;
    if (Object::Alive(mDynamicMat))
        mDynamicMat->set_mainTexture(value);
}

void UIDrawCall::set_shader(Shader* value)
{
    if (Object::Equals(mShader, value))
        return;
    mShader = value;
    mRebuildMat = true;
}

int32_t UIDrawCall::triangles()
{
    return Object::Alive(mMesh) ? mTriangles : 0;
}

// ---- Material instance ----

void UIDrawCall::CreateMaterial()
{
    mLegacyShader = false;
    mClipCount = Object::Alive(panel) ? panel->clipCount() : 0;

    std::string name = "Unlit/Transparent Colored";
    if (Object::Alive(mShader))
        name = mShader->name();
    else if (Object::Alive(mMaterial) && Object::Alive(mMaterial->shader()))
        name = mMaterial->shader()->name();
    name = BaseShaderName(std::move(name));

    if (mClipCount != 0)
    {
        const std::string count = std::to_string(mClipCount);
        set_shader(Shader::Find("Hidden/" + name + " " + count));
        if (!Object::Alive(mShader))
            set_shader(Shader::Find(name + " " + count));
        if (!Object::Alive(mShader) && mClipCount == 1)
        {
            mLegacyShader = true;
            set_shader(Shader::Find(name + " (SoftClip)"));
        }
    }
    else
        set_shader(Shader::Find(name));

    if (Object::Alive(mMaterial))
    {
        mDynamicMat = Material::New(mMaterial);
        mDynamicMat->set_name("[Tolk] " + mMaterial->name());
        mDynamicMat->set_hideFlags(kMaterialHideFlags);
        mDynamicMat->CopyPropertiesFromMaterial(mMaterial);
        zrt::Array<zrt::String*>* keywords = mMaterial->shaderKeywords();
        for (int32_t i = 0; keywords != nullptr && i < keywords->Length(); ++i)
            mDynamicMat->EnableKeyword(zrt::String::ToUTF8((*keywords)[i]));
        if (Object::Alive(mShader))
            mDynamicMat->set_shader(mShader);
        else if (mClipCount != 0)
            ZemraEngine::Debug::LogError(name + " shader doesn't have a clipped shader version for " +
                                         std::to_string(mClipCount) + " clip regions");
    }
    else if (Object::Alive(mShader))
    {
        mDynamicMat = Material::New(mShader);
        mDynamicMat->set_name("[Tolk] " + mShader->name());
        mDynamicMat->set_hideFlags(kMaterialHideFlags);
    }
    else
    {
        // Without a base material the shader is required; nothing of this draw call is drawn
        // until it exists.
        mDynamicMat = nullptr;
        ZemraEngine::Debug::LogError("The shader \"" + name + "\" of a draw call was not found", this);
    }
}

Material* UIDrawCall::RebuildMaterial()
{
    TolkTools::DestroyImmediate(mDynamicMat);
    CreateMaterial();
    if (Object::Alive(mDynamicMat))
    {
        mDynamicMat->set_renderQueue(mRenderQueue);
        if (Object::Alive(mTexture))
            mDynamicMat->set_mainTexture(mTexture);
    }
    if (Object::Alive(mRenderer))
        ShareOnly(mRenderer, mDynamicMat);
    return mDynamicMat;
}

void UIDrawCall::UpdateMaterials()
{
    const int32_t clipCount = Object::Alive(panel) ? panel->clipCount() : 0;
    if (mRebuildMat || !Object::Alive(mDynamicMat) || mClipCount != clipCount)
    {
        RebuildMaterial();
        mRebuildMat = false;
    }
    else if (Object::Alive(mRenderer) && !Object::Equals(mRenderer->sharedMaterial(), mDynamicMat))
        ShareOnly(mRenderer, mDynamicMat);
}

// ---- Upload ----

void UIDrawCall::UpdateGeometry(int32_t count)
{
    widgetCount = count;
    ++mUploads;
    mKeptValid = false;
    mPositionsPatched = false;
    const int32_t n = verts->size;
    if (n > 0 && n == uvs->size && n % 4 == 0 && n == cols->size)
    {
        if (!Object::Alive(mFilter))
            mFilter = GetComponent<ZemraEngine::MeshFilter>();
        if (!Object::Alive(mFilter))
            mFilter = gameObject()->AddComponent<ZemraEngine::MeshFilter>();

        if (n < kMaxVertices)
            UploadMesh(n);
        else
        {
            mTriangles = 0;
            if (Object::Alive(mMesh))
                mMesh->Clear();
            ZemraEngine::Debug::LogError("Too many vertices on one panel: " + std::to_string(n));
        }

        if (!Object::Alive(mRenderer))
            mRenderer = GetComponent<ZemraEngine::MeshRenderer>();
        if (!Object::Alive(mRenderer))
            mRenderer = gameObject()->AddComponent<ZemraEngine::MeshRenderer>();
        UpdateMaterials();
    }
    else
    {
        // The draw call's own mesh, the one its filter holds: asking the filter would make a
        // copy of it.
        if (Object::Alive(mMesh))
            mMesh->Clear();
        ZemraEngine::Debug::LogError("UIWidgets must fill the buffer with 4 vertices per quad. Found " +
                                     std::to_string(n));
    }
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    norms->Clear();
    tans->Clear();
}

void UIDrawCall::UploadMesh(int32_t n)
{
    const int32_t indexCount = (n >> 1) * 3;
    bool setIndices = mIndices == nullptr || mIndices->Length() != indexCount;
    if (!Object::Alive(mMesh))
    {
        mMesh = ZemraEngine::Mesh::New();
        mMesh->set_hideFlags(kMeshHideFlags);
        mMesh->set_name(Object::Alive(mMaterial) ? "[Tolk] " + mMaterial->name() : "[Tolk] Mesh");
        mMesh->MarkDynamic();
        setIndices = true;
    }
    // The streams' storage goes to the mesh without a copy while it is consistent, not
    // too large and not more than twice the used part; otherwise it is trimmed.
    const int32_t capacity = verts->buffer->Length();
    bool trim = uvs->buffer->Length() != capacity || cols->buffer->Length() != capacity ||
                (norms->buffer != nullptr && norms->buffer->Length() != capacity) ||
                (tans->buffer != nullptr && tans->buffer->Length() != capacity);
    if (!trim && Object::Alive(panel) && panel->renderQueue != UIPanel::RenderQueue::Automatic)
        trim = mMesh->vertexCount() != capacity;
    if (!trim && (n << 1) < capacity)
        trim = true;
    mTriangles = n >> 1;

    if (trim || capacity > kMaxVertices)
    {
        if (trim || mMesh->vertexCount() != n)
        {
            mMesh->Clear();
            setIndices = true;
        }
        mMesh->set_vertices(verts->ToArray());
        mMesh->set_uv(uvs->ToArray());
        mMesh->set_colors32(cols->ToArray());
        mMesh->set_normals(norms->ToArray());
        mMesh->set_tangents(tans->ToArray());
    }
    else
    {
        // The slots beyond the used part go along; no index refers to them.
        if (mMesh->vertexCount() != capacity)
        {
            mMesh->Clear();
            setIndices = true;
        }
        mMesh->set_vertices(verts->buffer);
        mMesh->set_uv(uvs->buffer);
        mMesh->set_colors32(cols->buffer);
        mMesh->set_normals(norms->buffer);
        mMesh->set_tangents(tans->buffer);
    }
    if (setIndices)
    {
        mIndices = GenerateCachedIndexBuffer(n, indexCount);
        mMesh->set_triangles(mIndices);
    }
    if (trim || !alwaysOnScreen)
        mMesh->RecalculateBounds();
    mFilter->set_mesh(mMesh);
    mKeptValid = true;
}

bool UIDrawCall::UploadPatchedPositions()
{
    mPositionsPatched = false;
    // The storage given to the mesh, whole: the mesh holds as many vertices as it has slots.
    if (!mKeptValid || !Object::Alive(mMesh) || verts->buffer == nullptr ||
        mMesh->vertexCount() != verts->buffer->Length())
        return false;
    mMesh->set_vertices(verts->buffer);
    if (!alwaysOnScreen)
        mMesh->RecalculateBounds();
    return true;
}

zrt::Array<int32_t>* UIDrawCall::GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount)
{
    zrt::List<zrt::Array<int32_t>*>* cache =
        HeldOrMade(GetToolkitCoreState().objects->mCache,
                   [] { return zrt::List<zrt::Array<int32_t>*>::New(maxIndexBufferCache); });
    for (int32_t i = 0; i < cache->Count(); ++i)
        if ((*cache)[i]->Length() == indexCount)
            return (*cache)[i];

    zrt::Array<int32_t>* indices = zrt::Array<int32_t>::New(indexCount);
    int32_t* out = indices->begin();
    for (int32_t v = 0, index = 0; v < vertexCount && index + 6 <= indexCount; v += 4)
    {
        out[index++] = v;
        out[index++] = v + 1;
        out[index++] = v + 2;
        out[index++] = v + 2;
        out[index++] = v + 3;
        out[index++] = v;
    }
    if (cache->Count() > maxIndexBufferCache)
        cache->RemoveAt(0);
    cache->Add(indices);
    return indices;
}

// ---- Rendering ----

zrt::Array<int32_t>* UIDrawCall::ClipRange()
{
    // The fourth level is named "_ClipRange4": the clipped shaders are keyed by these names.
    return HeldOrMade(GetToolkitCoreState().objects->clipRangeIDs,
                      [] {
                          return PropertyIDs({"_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange4"});
                      });
}

zrt::Array<int32_t>* UIDrawCall::ClipArgs()
{
    return HeldOrMade(GetToolkitCoreState().objects->clipArgsIDs,
                      [] {
                          return PropertyIDs({"_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3"});
                      });
}

void UIDrawCall::OnWillRenderObject()
{
    UpdateMaterials();
    if (onRender != nullptr)
        onRender->Invoke(Object::Alive(mDynamicMat) ? mDynamicMat : mMaterial);
    if (!Object::Alive(mDynamicMat) || mClipCount == 0)
        return;

    if (mLegacyShader)
    {
        if (!Object::Alive(panel))
            return;
        const Vector4 cr = panel->drawCallClipRange;
        const Vector2 sharpness = Sharpness(cr, panel->clipSoftness());
        mDynamicMat->set_mainTextureOffset(Vector2(-cr.x / cr.z, -cr.y / cr.w));
        mDynamicMat->set_mainTextureScale(Vector2(1.0f / cr.z, 1.0f / cr.w));
        mDynamicMat->SetVector("_ClipSharpness", Vector4(sharpness.x, sharpness.y, 0.0f, 0.0f));
        return;
    }

    int32_t level = 0;
    for (UIPanel* p = panel; Object::Alive(p); p = p->parentPanel())
    {
        if (!p->hasClipping())
            continue;
        Vector4 cr = p->drawCallClipRange;
        float angle = 0.0f;
        if (!Object::Equals(p, panel))
        {
            // The outer rectangle in this panel's space: moved, and turned about z only.
            const Vector3 pos =
                p->cachedTransform()->InverseTransformPoint(panel->cachedTransform()->position());
            cr.x -= pos.x;
            cr.y -= pos.y;
            const Vector3 outer = p->cachedTransform()->rotation().eulerAngles();
            const Vector3 inner = panel->cachedTransform()->rotation().eulerAngles();
            const Vector3 diff(TolkMath::WrapAngle(outer.x - inner.x), TolkMath::WrapAngle(outer.y - inner.y),
                               TolkMath::WrapAngle(outer.z - inner.z));
            if (std::fabs(diff.x) > 0.001f || std::fabs(diff.y) > 0.001f)
                ZemraEngine::Debug::LogWarning(
                    "Panel can only be clipped properly if X and Y rotation is left at 0", panel);
            angle = diff.z;
        }
        SetClipping(level++, cr, p->clipSoftness(), angle);
    }
}

void UIDrawCall::SetClipping(int32_t index, const Vector4& cr, const Vector2& soft, float angle)
{
    // Degrees to radians, turned the other way.
    const float a = angle * -0.017453292f;
    const Vector2 sharpness = Sharpness(cr, soft);
    // Levels beyond the fourth are not passed.
    if (index >= ClipRange()->Length())
        return;
    mDynamicMat->SetVector((*ClipRange())[index],
                           Vector4(-cr.x / cr.z, -cr.y / cr.w, 1.0f / cr.z, 1.0f / cr.w));
    mDynamicMat->SetVector((*ClipArgs())[index], Vector4(sharpness.x, sharpness.y, std::sin(a), std::cos(a)));
}

// ---- Life cycle ----

void UIDrawCall::OnEnable()
{
    mRebuildMat = true;
}

void UIDrawCall::OnDisable()
{
    panel = nullptr;
    depthStart = INT32_MAX;
    depthEnd = INT32_MIN;
    manager = nullptr;
    mMaterial = nullptr;
    mTexture = nullptr;
    if (Object::Alive(mRenderer))
        mRenderer->set_sharedMaterials(zrt::Array<Material*>::New(0));
    TolkTools::DestroyImmediate(mDynamicMat);
    mDynamicMat = nullptr;
}

void UIDrawCall::OnDestroy()
{
    TolkTools::DestroyImmediate(mMesh);
    mMesh = nullptr;
}
