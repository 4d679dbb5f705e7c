#include "scripting-api/UI/Graphics/Mask.h"

#include "scripting-api/UI/Events/EventData.h"
#include "scripting-api/UI/Graphics/MaskableGraphic.h"
#include "scripting-api/UI/Support/SetPropertyUtility.h"
#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/InterfaceOperation.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_INTERFACE(IMask, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ABSTRACT_METHOD(MaskEnabled, bool());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Mask, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_IMPLEMENTS(IGraphicEnabledDisabled);
    ZRT_IMPLEMENTS(IMask);
    ZRT_IMPLEMENTS(ICanvasRaycastFilter);
    ZRT_IMPLEMENTS(IMaterialModifier);
    ZRT_FIELD(m_ShowMaskGraphic).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_RenderMaterial).Private().NotSerialized();
    ZRT_FIELD(m_Graphic).Private().NotSerialized();
    ZRT_FIELD(m_RectTransform).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_graphic", graphic);
    ZRT_METHOD_NAMED("get_rectTransform", rectTransform);
    ZRT_METHOD_NAMED("get_showMaskGraphic", showMaskGraphic);
    ZRT_METHOD(set_showMaskGraphic);
    ZRT_METHOD(MaskEnabled);
    ZRT_METHOD(OnSiblingGraphicEnabledDisabled);
    ZRT_METHOD(IsRaycastLocationValid);
    ZRT_METHOD(GetModifiedMaterial);
ZRT_END_CLASS()

namespace
{
// "_ColorMask" values: every colour channel written, or none (the stencil alone).
constexpr int32_t kColorMaskAll = 15;
constexpr int32_t kColorMaskNone = 0;
} // namespace

bool IMask::MaskEnabled(zrt::Object* mask)
{
    static const InterfaceOperation s_Operation(zrt::ClassOf<IMask>(), "MaskEnabled", 0);
    return s_Operation.CallFor<bool>(mask);
}

Graphic* Mask::graphic()
{
    if (!ZemraEngine::Object::Alive(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

RectTransform* Mask::rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (Graphic* own = graphic(); ZemraEngine::Object::Alive(own))
        own->SetMaterialDirty();
}

bool Mask::MaskEnabled()
{
    return IsActive() && ZemraEngine::Object::Alive(graphic());
}

void Mask::OnSiblingGraphicEnabledDisabled()
{
    NotifyMaskStateChanged();
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    // A mask that is not active clips nothing below it, so it limits no hits either.
    if (!IsActive())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, eventCamera);
}

Material* Mask::GetModifiedMaterial(Material* baseMaterial)
{
    ClearCachedMaterial();
    // Without a base material (no default one yet) there is nothing to copy.
    if (!IsActive() || !ZemraEngine::Object::Alive(baseMaterial))
        return baseMaterial;
    m_RenderMaterial = Material::New(baseMaterial);
    m_RenderMaterial->set_name("Mask  (" + baseMaterial->name() + ")");
    m_RenderMaterial->set_hideFlags(int32_t(HideFlags::HideAndDontSave));
    if (m_RenderMaterial->HasProperty("_ColorMask"))
        m_RenderMaterial->SetInt("_ColorMask", m_ShowMaskGraphic ? kColorMaskAll : kColorMaskNone);
    else
        Debug::LogWarning("Material " + EventSystems::EventText::Of(baseMaterial) +
                              " doesn't have color mask",
                          baseMaterial);
    return m_RenderMaterial;
}

void Mask::NotifyMaskStateChanged()
{
    if (Graphic* own = graphic(); ZemraEngine::Object::Alive(own))
    {
        if (CanvasRenderer* renderer = own->canvasRenderer(); ZemraEngine::Object::Alive(renderer))
            renderer->set_isMask(IsActive());
        own->SetMaterialDirty();
    }
    ComponentListPool::ComponentList* components = ComponentListPool::Get();
    GetComponentsInChildren<Component>(components);
    GameObject* own = gameObject();
    for (Component* component : *components)
    {
        if (component == nullptr || component->gameObject() == own)
            continue;
        if (component->GetClass()->IsSubclassOf(zrt::ClassOf<IMaskable>()))
            IMaskable::ParentMaskStateChanged(component);
    }
    ComponentListPool::Release(components);
}

void Mask::ClearCachedMaterial()
{
    if (ZemraEngine::Object::Alive(m_RenderMaterial))
        Misc::DestroyImmediate(m_RenderMaterial);
    m_RenderMaterial = nullptr;
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    ClearCachedMaterial();
    NotifyMaskStateChanged();
}

void RegisterMaskClasses()
{
    zrt::RegisterClasses<IMask, Mask>();
}
} // namespace ZemraEngine::UI
