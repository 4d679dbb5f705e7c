#include "scripting-api/UI/Layout/CanvasScaler.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace ZemraEngine::UI
{
ZRT_BEGIN_ENUM(CanvasScaler::ScaleMode, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(ConstantPixelSize);
    ZRT_ENUM_VALUE(ScaleWithScreenSize);
    ZRT_ENUM_VALUE(ConstantPhysicalSize);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(CanvasScaler::ScreenMatchMode, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(MatchWidthOrHeight);
    ZRT_ENUM_VALUE(Expand);
    ZRT_ENUM_VALUE(Shrink);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(CanvasScaler::Unit, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_ENUM_VALUE(Centimeters);
    ZRT_ENUM_VALUE(Millimeters);
    ZRT_ENUM_VALUE(Inches);
    ZRT_ENUM_VALUE(Points);
    ZRT_ENUM_VALUE(Picas);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(CanvasScaler, ZemraUI::kUIAssemblyName, ZemraUI::kUINamespace)
    ZRT_FIELD(m_UiScaleMode).Private().Attribute<SerializeField>();
    ZRT_FIELD(m_ReferencePixelsPerUnit).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ScaleFactor).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ReferenceResolution).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_ScreenMatchMode).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_MatchWidthOrHeight).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_PhysicalUnit).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_FallbackScreenDPI).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_DefaultSpriteDPI).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_DynamicPixelsPerUnit).Protected().Attribute<SerializeField>();
    ZRT_FIELD(m_Canvas).Private().NotSerialized();
    ZRT_FIELD(m_PrevScaleFactor).Private().NotSerialized();
    ZRT_FIELD(m_PrevReferencePixelsPerUnit).Private().NotSerialized();
    ZRT_FIELD(kLogBase).Private();
    ZRT_METHOD_NAMED("get_uiScaleMode", uiScaleMode);
    ZRT_METHOD(set_uiScaleMode);
    ZRT_METHOD_NAMED("get_referencePixelsPerUnit", referencePixelsPerUnit);
    ZRT_METHOD(set_referencePixelsPerUnit);
    ZRT_METHOD_NAMED("get_scaleFactor", scaleFactor);
    ZRT_METHOD(set_scaleFactor);
    ZRT_METHOD_NAMED("get_referenceResolution", referenceResolution);
    ZRT_METHOD(set_referenceResolution);
    ZRT_METHOD_NAMED("get_screenMatchMode", screenMatchMode);
    ZRT_METHOD(set_screenMatchMode);
    ZRT_METHOD_NAMED("get_matchWidthOrHeight", matchWidthOrHeight);
    ZRT_METHOD(set_matchWidthOrHeight);
    ZRT_METHOD_NAMED("get_physicalUnit", physicalUnit);
    ZRT_METHOD(set_physicalUnit);
    ZRT_METHOD_NAMED("get_fallbackScreenDPI", fallbackScreenDPI);
    ZRT_METHOD(set_fallbackScreenDPI);
    ZRT_METHOD_NAMED("get_defaultSpriteDPI", defaultSpriteDPI);
    ZRT_METHOD(set_defaultSpriteDPI);
    ZRT_METHOD_NAMED("get_dynamicPixelsPerUnit", dynamicPixelsPerUnit);
    ZRT_METHOD(set_dynamicPixelsPerUnit);
    ZRT_METHOD(Update);
    ZRT_METHOD(Handle);
    ZRT_METHOD(HandleWorldCanvas);
    ZRT_METHOD(HandleConstantPixelSize);
    ZRT_METHOD(HandleScaleWithScreenSize);
    ZRT_METHOD(HandleConstantPhysicalSize);
    ZRT_METHOD(SetScaleFactor);
    ZRT_METHOD(SetReferencePixelsPerUnit);
ZRT_END_CLASS()

namespace
{
// Render mode of a world-space canvas.
constexpr int32_t kWorldSpace = 2;

// Divisions of an inch of each unit; 1 for a stored value of another kind.
float UnitsPerInch(CanvasScaler::Unit unit)
{
    switch (unit)
    {
    case CanvasScaler::Unit::Centimeters:
        return 2.54f;
    case CanvasScaler::Unit::Millimeters:
        return 25.4f;
    case CanvasScaler::Unit::Inches:
        return 1.0f;
    case CanvasScaler::Unit::Points:
        return 72.0f;
    case CanvasScaler::Unit::Picas:
        return 6.0f;
    }
    return 1.0f;
}
} // namespace

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Update()
{
    Handle();
}

void CanvasScaler::Handle()
{
    if (!ZemraEngine::Object::Alive(m_Canvas) || !m_Canvas->isRootCanvas())
        return;
    if (m_Canvas->renderMode() == kWorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        HandleConstantPixelSize();
        break;
    case ScaleMode::ScaleWithScreenSize:
        HandleScaleWithScreenSize();
        break;
    case ScaleMode::ConstantPhysicalSize:
        HandleConstantPhysicalSize();
        break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    const Vector2 screenSize{float(Screen::width()), float(Screen::height())};
    float scaleFactor = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Mixed on a log scale: halfway between a ratio of 2 and of 1 is sqrt(2), not 1.5.
        const float logWidth = Mathf::Log(screenSize.x / m_ReferenceResolution.x, kLogBase);
        const float logHeight = Mathf::Log(screenSize.y / m_ReferenceResolution.y, kLogBase);
        const float logWeightedAverage = Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight);
        scaleFactor = Mathf::Pow(kLogBase, logWeightedAverage);
        break;
    }
    case ScreenMatchMode::Expand:
        scaleFactor =
            Mathf::Min(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        scaleFactor =
            Mathf::Max(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    default:
        // A stored mode of another value leaves the canvas as it is.
        return;
    }
    SetScaleFactor(scaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    const float currentDpi = Screen::dpi();
    const float dpi = currentDpi == 0.0f ? m_FallbackScreenDPI : currentDpi;
    const float targetDpi = UnitsPerInch(m_PhysicalUnit);
    SetScaleFactor(dpi / targetDpi);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * targetDpi / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    if (scaleFactor == m_PrevScaleFactor || !ZemraEngine::Object::Alive(m_Canvas))
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit || !ZemraEngine::Object::Alive(m_Canvas))
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}

void RegisterCanvasScalerClasses()
{
    zrt::RegisterClasses<CanvasScaler>();
    zrt::ClassOf<CanvasScaler::ScaleMode>();
    zrt::ClassOf<CanvasScaler::ScreenMatchMode>();
    zrt::ClassOf<CanvasScaler::Unit>();
}
} // namespace ZemraEngine::UI
