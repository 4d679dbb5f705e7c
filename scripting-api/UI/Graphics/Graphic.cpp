#include "scripting-api/UI/Graphics/Graphic.h"

#include "scripting-api/UI/Graphics/GraphicRegistry.h"
#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/ScriptingUIState.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/InterfaceOperation.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_INTERFACE(IVertexModifier, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(ModifyVertices, void(VertexList*));
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(IMaterialModifier, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(GetModifiedMaterial, Material * (Material*));
ZRT_END_CLASS()

ZRT_BEGIN_INTERFACE(IGraphicEnabledDisabled, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(OnSiblingGraphicEnabledDisabled, void());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Graphic, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_IMPLEMENTS(ICanvasElement);
    ZRT_FIELD(m_Material).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Color).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_RectTransform).Private().NotSerialized();
    ZRT_FIELD(m_CanvasRender).Private().NotSerialized();
    ZRT_FIELD(m_Canvas).Private().NotSerialized();
    ZRT_FIELD(m_VertsDirty).Private().NotSerialized();
    ZRT_FIELD(m_MaterialDirty).Private().NotSerialized();
    ZRT_FIELD(m_OnDirtyLayoutCallback).Protected().NotSerialized();
    ZRT_FIELD(m_OnDirtyVertsCallback).Protected().NotSerialized();
    ZRT_FIELD(m_OnDirtyMaterialCallback).Protected().NotSerialized();
    ZRT_FIELD(m_ColorTweenRunner).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_defaultGraphicMaterial", defaultGraphicMaterial);
    ZRT_METHOD_NAMED("get_color", color);
    ZRT_METHOD(set_color);
    ZRT_METHOD(SetAllDirty);
    ZRT_METHOD(SetLayoutDirty);
    ZRT_METHOD(SetVerticesDirty);
    ZRT_METHOD(SetMaterialDirty);
    ZRT_METHOD_NAMED("get_defaultMaterial", defaultMaterial);
    ZRT_METHOD_NAMED("get_material", material);
    ZRT_METHOD(set_material);
    ZRT_METHOD_NAMED("get_materialForRendering", materialForRendering);
    ZRT_METHOD_NAMED("get_mainTexture", mainTexture);
    ZRT_METHOD(Rebuild);
    ZRT_METHOD(UpdateGeometry).Private();
    ZRT_METHOD(UpdateMaterial).Private();
    ZRT_METHOD(OnFillVBO).Private();
    ZRT_METHOD(SetNativeSize);
    ZRT_METHOD(Raycast);
    ZRT_METHOD_NAMED("get_rectTransform", rectTransform);
    ZRT_METHOD_NAMED("get_canvas", canvas);
    ZRT_METHOD_NAMED("get_canvasRenderer", canvasRenderer);
    ZRT_METHOD_NAMED("get_depth", depth);
    ZRT_METHOD_NAMED("get_transform", transform);
    ZRT_METHOD(GetPixelAdjustedRect);
    ZRT_METHOD(PixelAdjustPoint);
    ZRT_METHOD_OVERLOAD(CrossFadeColor, void(Color, float, bool, bool));
    ZRT_METHOD_OVERLOAD(CrossFadeColor, void(Color, float, bool, bool, bool));
    ZRT_METHOD(CrossFadeAlpha);
    ZRT_METHOD(CreateColorFromAlpha);
    ZRT_METHOD(RegisterDirtyLayoutCallback);
    ZRT_METHOD(UnregisterDirtyLayoutCallback);
    ZRT_METHOD(RegisterDirtyVerticesCallback);
    ZRT_METHOD(UnregisterDirtyVerticesCallback);
    ZRT_METHOD(RegisterDirtyMaterialCallback);
    ZRT_METHOD(UnregisterDirtyMaterialCallback);
ZRT_END_CLASS()

namespace
{
// Room a vertex list is handed out with: a few quads' worth, so most graphics never grow it.
constexpr int32_t kVertexListCapacity = 300;

void RaiseVertexListCapacity(VertexList* list)
{
    if (list->Capacity() < kVertexListCapacity)
        list->set_Capacity(kVertexListCapacity);
}

void EmptyVertexList(VertexList* list)
{
    list->Clear();
}

void SetRendererColor(zrt::Object* renderer, const Color& color)
{
    static_cast<CanvasRenderer*>(renderer)->SetColor(color);
}

// The components of the graphic's game object that play the role, in component order.
ComponentListPool::ComponentList* ComponentsWithRole(Graphic* graphic, zrt::Class* role)
{
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    LayoutRebuilder::GetComponentsWithRole(graphic->gameObject(), role, components);
    return components;
}
} // namespace

// ---- The roles' operations ----

void IVertexModifier::ModifyVertices(zrt::Object* modifier, VertexList* verts)
{
    static const InterfaceOperation s_Operation(zrt::ClassOf<IVertexModifier>(), "ModifyVertices", 1);
    void* args[] = {verts};
    s_Operation.Call(modifier, args);
}

Material* IMaterialModifier::GetModifiedMaterial(zrt::Object* modifier, Material* baseMaterial)
{
    static const InterfaceOperation s_Operation(zrt::ClassOf<IMaterialModifier>(), "GetModifiedMaterial", 1);
    void* args[] = {baseMaterial};
    return static_cast<Material*>(s_Operation.Call(modifier, args));
}

void IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled(zrt::Object* listener)
{
    static const InterfaceOperation s_Operation(zrt::ClassOf<IGraphicEnabledDisabled>(),
                                                "OnSiblingGraphicEnabledDisabled", 0);
    s_Operation.Call(listener);
}

// ---- Graphic: shared state ----

Material* Graphic::defaultGraphicMaterial()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (!ZemraEngine::Object::Alive(state.defaultGraphicMaterial))
        state.defaultGraphicMaterial = Canvas::GetDefaultCanvasMaterial();
    return state.defaultGraphicMaterial;
}

ObjectPool<VertexList*>* Graphic::vboPool()
{
    ScriptingUIState& state = GetScriptingUIState();
    if (state.vertexListPool == nullptr)
        state.vertexListPool = ObjectPool<VertexList*>::New(&RaiseVertexListCapacity, &EmptyVertexList);
    return state.vertexListPool;
}

// ---- Properties ----

void Graphic::set_color(Color value)
{
    if (SetPropertyUtility::SetColor(m_Color, value))
        SetVerticesDirty();
}

Material* Graphic::material()
{
    return ZemraEngine::Object::Alive(m_Material) ? m_Material : defaultMaterial();
}

void Graphic::set_material(Material* value)
{
    if (ZemraEngine::Object::Equals(m_Material, value))
        return;
    m_Material = value;
    SetMaterialDirty();
}

Material* Graphic::materialForRendering()
{
    Material* current = material();
    ComponentListPool::ComponentList* modifiers = ComponentsWithRole(this, zrt::ClassOf<IMaterialModifier>());
    for (int32_t i = 0; i < modifiers->Count(); ++i)
        current = IMaterialModifier::GetModifiedMaterial((*modifiers)[i], current);
    ComponentListPool::Release(modifiers);
    return current;
}

Texture* Graphic::mainTexture()
{
    return GetScriptingUIState().whiteTexture;
}

RectTransform* Graphic::rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Canvas* Graphic::canvas()
{
    if (!ZemraEngine::Object::Alive(m_Canvas))
        CacheCanvas();
    return m_Canvas;
}

CanvasRenderer* Graphic::canvasRenderer()
{
    if (!ZemraEngine::Object::Alive(m_CanvasRender))
        m_CanvasRender = GetComponent<CanvasRenderer>();
    return m_CanvasRender;
}

int32_t Graphic::depth()
{
    CanvasRenderer* renderer = canvasRenderer();
    zrt::RaiseIfNull(renderer);
    return renderer->absoluteDepth();
}

void Graphic::CacheCanvas()
{
    CanvasListPool::List* canvases = CanvasListPool::Get();
    gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    // None found: the previous canvas stays cached.
    if (canvases->Count() > 0)
        m_Canvas = (*canvases)[0];
    CanvasListPool::Release(canvases);
}

// ---- Dirty marking and rebuilding ----

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    if (m_OnDirtyLayoutCallback != nullptr)
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyVertsCallback != nullptr)
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyMaterialCallback != nullptr)
        m_OnDirtyMaterialCallback->Invoke();
}

void Graphic::Rebuild(CanvasUpdate update)
{
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateGeometry()
{
    VertexList* vbo = vboPool()->Get();
    RectTransform* rect = rectTransform();
    if (ZemraEngine::Object::Alive(rect))
    {
        const Rect area = rect->rect();
        if (area.width() >= 0.0f && area.height() >= 0.0f)
            OnFillVBO(vbo);
    }
    // The modifiers run on an empty list too.
    ComponentListPool::ComponentList* modifiers = ComponentsWithRole(this, zrt::ClassOf<IVertexModifier>());
    for (int32_t i = 0; i < modifiers->Count(); ++i)
        IVertexModifier::ModifyVertices((*modifiers)[i], vbo);
    ComponentListPool::Release(modifiers);

    CanvasRenderer* renderer = canvasRenderer();
    zrt::RaiseIfNull(renderer);
    renderer->SetVertices(vbo);
    vboPool()->Release(vbo);
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    CanvasRenderer* renderer = canvasRenderer();
    zrt::RaiseIfNull(renderer);
    renderer->SetMaterial(materialForRendering(), mainTexture());
}

void Graphic::OnFillVBO(VertexList* vbo)
{
    const Rect r = GetPixelAdjustedRect();
    AddQuad(vbo, TemplateVertex(), r.position(), Vector2(r.x() + r.width(), r.y() + r.height()),
            Vector2(0, 0), Vector2(1, 1));
}

UIVertex Graphic::TemplateVertex() const
{
    UIVertex vert = UIVertex::simpleVert();
    vert.color = Color32(m_Color);
    return vert;
}

void Graphic::AddQuad(VertexList* vbo, UIVertex vert, const Vector2& posMin, const Vector2& posMax,
                      const Vector2& uvMin, const Vector2& uvMax)
{
    const auto add = [&](float x, float y, float u, float v)
    {
        vert.position = Vector3(x, y, 0.0f);
        vert.uv0 = Vector2(u, v);
        vbo->Add(vert);
    };
    add(posMin.x, posMin.y, uvMin.x, uvMin.y);
    add(posMin.x, posMax.y, uvMin.x, uvMax.y);
    add(posMax.x, posMax.y, uvMax.x, uvMax.y);
    add(posMax.x, posMin.y, uvMax.x, uvMin.y);
}

// ---- Behaviour messages ----

void Graphic::OnEnable()
{
    ScriptingUIState& state = GetScriptingUIState();
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    if (!ZemraEngine::Object::Alive(state.whiteTexture))
        state.whiteTexture = Texture2D::whiteTexture();
    SetAllDirty();
    SendGraphicEnabledDisabled();
}

void Graphic::OnDisable()
{
    GraphicRegistry::UnregisterGraphicForCanvas(canvas(), this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    CanvasRenderer* renderer = canvasRenderer();
    if (ZemraEngine::Object::Alive(renderer))
        renderer->Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    SendGraphicEnabledDisabled();
}

void Graphic::SendGraphicEnabledDisabled()
{
    ComponentListPool::ComponentList* listeners =
        ComponentsWithRole(this, zrt::ClassOf<IGraphicEnabledDisabled>());
    for (int32_t i = 0; i < listeners->Count(); ++i)
        IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled((*listeners)[i]);
    ComponentListPool::Release(listeners);
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!gameObject()->activeInHierarchy())
        return;
    // A size set by the layout itself needs no new layout pass.
    const bool inLayout = CanvasUpdateRegistry::IsRebuildingLayout();
    SetVerticesDirty();
    if (!inLayout)
        SetLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    GraphicRegistry::UnregisterGraphicForCanvas(canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    SetAllDirty();
}

void Graphic::OnDidApplyAnimationProperties()
{
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    if (!IsActive())
        return;
    Canvas* previous = m_Canvas;
    CacheCanvas();
    if (!ZemraEngine::Object::Equals(previous, m_Canvas))
    {
        GraphicRegistry::UnregisterGraphicForCanvas(previous, this);
        GraphicRegistry::RegisterGraphicForCanvas(canvas(), this);
    }
}

// ---- Hit tests and pixel adjustment ----

bool Graphic::Raycast(Vector2 sp, Camera* eventCamera)
{
    Transform* t = transform();
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    bool ignoreParentGroups = false;
    bool valid = true;
    while (valid && ZemraEngine::Object::Alive(t))
    {
        t->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->Count(); ++i)
        {
            Component* component = (*components)[i];
            if (!ICanvasRaycastFilter::Implements(component))
                continue;
            if (auto* group = zrt::Cast<CanvasGroup>(component))
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->ignoreParentGroups();
            }
            if (!ICanvasRaycastFilter::IsRaycastLocationValid(component, sp, eventCamera))
            {
                valid = false;
                break;
            }
        }
        t = t->parent();
    }
    ComponentListPool::Release(components);
    return valid;
}

Rect Graphic::GetPixelAdjustedRect()
{
    RectTransform* rect = rectTransform();
    Canvas* own = canvas();
    if (!ZemraEngine::Object::Alive(own) || !own->pixelPerfect())
    {
        zrt::RaiseIfNull(rect);
        return rect->rect();
    }
    return RectTransformUtility::PixelAdjustRect(rect, own);
}

Vector2 Graphic::PixelAdjustPoint(Vector2 point)
{
    Canvas* own = canvas();
    if (!ZemraEngine::Object::Alive(own) || !own->pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, transform(), own);
}

// ---- Colour cross-fades ----

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB)
{
    CanvasRenderer* renderer = canvasRenderer();
    if (!ZemraEngine::Object::Alive(renderer) || (!useRGB && !useAlpha))
        return;
    const Color current = renderer->GetColor();
    if (current.Equals(targetColor))
        return;

    using CoroutineTween::ColorTweenMode;
    const ColorTweenMode mode = useRGB && useAlpha ? ColorTweenMode::All
                                : useRGB           ? ColorTweenMode::RGB
                                                   : ColorTweenMode::Alpha;
    CoroutineTween::ColorTween tween;
    tween.set_duration(duration);
    tween.set_startColor(current);
    tween.set_targetColor(targetColor);
    tween.AddOnChangedCallback(&SetRendererColor, renderer);
    tween.set_ignoreTimeScale(ignoreTimeScale);
    tween.set_tweenMode(mode);
    if (m_ColorTweenRunner == nullptr)
    {
        m_ColorTweenRunner = ColorTweenRunner::New();
        m_ColorTweenRunner->Init(this);
    }
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

// ---- Dirty callbacks ----

void Graphic::RegisterDirtyLayoutCallback(Events::ZemraAction* action)
{
    m_OnDirtyLayoutCallback = Events::ZemraAction::Combine(m_OnDirtyLayoutCallback, action);
}

void Graphic::UnregisterDirtyLayoutCallback(Events::ZemraAction* action)
{
    m_OnDirtyLayoutCallback = Events::ZemraAction::Remove(m_OnDirtyLayoutCallback, action);
}

void Graphic::RegisterDirtyVerticesCallback(Events::ZemraAction* action)
{
    m_OnDirtyVertsCallback = Events::ZemraAction::Combine(m_OnDirtyVertsCallback, action);
}

void Graphic::UnregisterDirtyVerticesCallback(Events::ZemraAction* action)
{
    m_OnDirtyVertsCallback = Events::ZemraAction::Remove(m_OnDirtyVertsCallback, action);
}

void Graphic::RegisterDirtyMaterialCallback(Events::ZemraAction* action)
{
    m_OnDirtyMaterialCallback = Events::ZemraAction::Combine(m_OnDirtyMaterialCallback, action);
}

void Graphic::UnregisterDirtyMaterialCallback(Events::ZemraAction* action)
{
    m_OnDirtyMaterialCallback = Events::ZemraAction::Remove(m_OnDirtyMaterialCallback, action);
}

void RegisterGraphicClasses()
{
    zrt::RegisterClasses<IVertexModifier, IMaterialModifier, IGraphicEnabledDisabled, Graphic>();
}
} // namespace ZemraEngine::UI
