#include "scripting-api/UI/Graphics/MaskableGraphic.h"

#include "scripting-api/UI/Graphics/Mask.h"
#include "scripting-api/UI/Graphics/StencilMaterial.h"
#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/InterfaceOperation.h"

#include <algorithm>

namespace ZemraEngine::UI
{
ZRT_BEGIN_INTERFACE(IMaskable, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(ParentMaskStateChanged, void());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(MaskableGraphic, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_CLASS_FLAGS(zrt::kTypeAbstract);
    ZRT_IMPLEMENTS(IMaskable);
    ZRT_FIELD(m_Maskable).Private().NotSerialized();
    ZRT_FIELD(m_MaskMaterial).Private().NotSerialized();
    ZRT_FIELD(m_IncludeForMasking).Private().NotSerialized();
    ZRT_FIELD(m_StencilValue).Private().NotSerialized();
    ZRT_FIELD(m_ShouldRecalculate).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_maskable", maskable);
    ZRT_METHOD(set_maskable);
    ZRT_METHOD(ParentMaskStateChanged);
ZRT_END_CLASS()

namespace
{
// More nested masks than the stencil buffer's 8 bits count as 8.
constexpr int32_t kMaxMaskDepth = 8;

// Whether the transform's game object has a component playing IMask (enabled or not).
bool HasMaskComponent(Transform* t, ComponentListPool::ComponentList* components)
{
    LayoutRebuilder::GetComponentsWithRole(t->gameObject(), zrt::ClassOf<IMask>(), components);
    return components->Count() > 0;
}
} // namespace

void IMaskable::ParentMaskStateChanged(zrt::Object* maskable)
{
    static const InterfaceOperation s_Operation(zrt::ClassOf<IMaskable>(), "ParentMaskStateChanged", 0);
    s_Operation.Call(maskable);
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    SetMaterialDirty();
}

Material* MaskableGraphic::material()
{
    UpdateInternalState();
    if (m_IncludeForMasking)
    {
        if (!ZemraEngine::Object::Alive(m_MaskMaterial))
            m_MaskMaterial = StencilMaterial::Add(Graphic::material(), (1 << m_StencilValue) - 1);
        if (m_MaskMaterial != nullptr)
            return m_MaskMaterial;
    }
    return Graphic::material();
}

void MaskableGraphic::ParentMaskStateChanged()
{
    m_ShouldRecalculate = true;
    SetMaterialDirty();
}

void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    // Given back even while inactive: the next material rebuild takes a copy again.
    ClearMaskMaterial();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    ClearMaskMaterial();
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::ClearMaskMaterial()
{
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

void MaskableGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilForGraphic();
    m_IncludeForMasking = false;
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    for (Transform* t = transform()->parent(); m_Maskable && ZemraEngine::Object::Alive(t); t = t->parent())
    {
        if (HasMaskComponent(t, components))
        {
            m_IncludeForMasking = true;
            break;
        }
    }
    ComponentListPool::Release(components);
    m_ShouldRecalculate = false;
}

int32_t MaskableGraphic::GetStencilForGraphic()
{
    int32_t depth = 0;
    ComponentListPool::ComponentList* masks = ComponentListPool::Get();
    // The graphic's own object is not counted: a mask graphic draws at its parents' level.
    for (Transform* t = transform()->parent(); ZemraEngine::Object::Alive(t); t = t->parent())
    {
        LayoutRebuilder::GetComponentsWithRole(t->gameObject(), zrt::ClassOf<IMask>(), masks);
        for (Component* mask : *masks)
        {
            if (IMask::MaskEnabled(mask))
            {
                depth = std::clamp(depth + 1, 0, kMaxMaskDepth);
                break;
            }
        }
    }
    ComponentListPool::Release(masks);
    return depth;
}

void RegisterMaskableGraphicClasses()
{
    zrt::RegisterClasses<IMaskable, MaskableGraphic>();
}
} // namespace ZemraEngine::UI
