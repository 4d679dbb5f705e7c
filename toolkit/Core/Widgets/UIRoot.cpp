#include "toolkit/Core/Widgets/UIRoot.h"

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "toolkit/Core/Cameras/UIOrthoCamera.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkTools.h"

#include <cmath>

using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Vector2;

ZRT_BEGIN_ENUM(UIRoot::Scaling, zrt::kGameAssemblyName, "UIRoot")
    ZRT_ENUM_VALUE(Flexible);
    ZRT_ENUM_VALUE(Constrained);
    ZRT_ENUM_VALUE(ConstrainedOnMobiles);
ZRT_END_ENUM()

ZRT_BEGIN_ENUM(UIRoot::Constraint, zrt::kGameAssemblyName, "UIRoot")
    ZRT_ENUM_VALUE(Fit);
    ZRT_ENUM_VALUE(Fill);
    ZRT_ENUM_VALUE(FitWidth);
    ZRT_ENUM_VALUE(FitHeight);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UIRoot, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(scalingStyle);
    ZRT_FIELD(manualWidth);
    ZRT_FIELD(manualHeight);
    ZRT_FIELD(minimumHeight);
    ZRT_FIELD(maximumHeight);
    ZRT_FIELD(fitWidth);
    ZRT_FIELD(fitHeight);
    ZRT_FIELD(adjustByDPI);
    ZRT_FIELD(shrinkPortraitUI);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_constraint", constraint);
    ZRT_METHOD_NAMED("get_activeScaling", activeScaling);
    ZRT_METHOD_NAMED("get_activeHeight", activeHeight);
    ZRT_METHOD_NAMED("get_pixelSizeAdjustment", pixelSizeAdjustment);
    ZRT_METHOD_OVERLOAD(GetPixelSizeAdjustment, float(int32_t));
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UISnapshotPoint, zrt::kGameAssemblyName, "")
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(isOrthographic);
    ZRT_FIELD(nearClip);
    ZRT_FIELD(farClip);
    ZRT_FIELD(fieldOfView);
    ZRT_FIELD(orthoSize);
    ZRT_FIELD(thumbnail);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

zrt::List<UIRoot*>* UIRoot::list()
{
    return HeldOrMade(GetToolkitCoreState().objects->roots, [] { return zrt::List<UIRoot*>::New(); });
}

UIRoot::Constraint UIRoot::constraint()
{
    if (fitWidth)
        return fitHeight ? Constraint::Fit : Constraint::FitWidth;
    return fitHeight ? Constraint::FitHeight : Constraint::Fill;
}

UIRoot::Scaling UIRoot::activeScaling()
{
    return scalingStyle == Scaling::ConstrainedOnMobiles ? Scaling::Constrained : scalingStyle;
}

int32_t UIRoot::activeHeight()
{
    const Vector2 screen = TolkTools::screenSize();
    if (activeScaling() == Scaling::Flexible)
    {
        float w = screen.x, h = screen.y;
        const float aspect = w / h;
        if (h < float(minimumHeight))
        {
            h = float(minimumHeight);
            w = h * aspect;
        }
        else if (h > float(maximumHeight))
        {
            h = float(maximumHeight);
            w = h * aspect;
        }
        // The limits apply before the shrink.
        if (shrinkPortraitUI && h > w)
            h /= aspect;
        const int32_t height = Mathf::RoundToInt(h);
        return adjustByDPI ? TolkMath::AdjustByDPI(float(height)) : height;
    }
    const Constraint fit = constraint();
    if (fit == Constraint::FitHeight)
        return manualHeight;
    const float aspect = screen.x / screen.y;
    const float designAspect = float(manualWidth) / float(manualHeight);
    const int32_t wide = Mathf::RoundToInt(float(manualWidth) / aspect);
    switch (fit)
    {
    case Constraint::FitWidth:
        return wide;
    case Constraint::Fit:
        return designAspect > aspect ? wide : manualHeight;
    default:
        return designAspect < aspect ? wide : manualHeight;
    }
}

float UIRoot::pixelSizeAdjustment()
{
    const int32_t height = Mathf::RoundToInt(TolkTools::screenSize().y);
    return height == -1 ? 1.0f : GetPixelSizeAdjustment(height);
}

float UIRoot::GetPixelSizeAdjustment(int32_t height)
{
    height = std::max(2, height);
    if (activeScaling() == Scaling::Constrained)
        return float(activeHeight()) / float(height);
    if (height < minimumHeight)
        return float(minimumHeight) / float(height);
    if (height > maximumHeight)
        return float(maximumHeight) / float(height);
    return 1.0f;
}

float UIRoot::GetPixelSizeAdjustment(ZemraEngine::GameObject* go)
{
    UIRoot* root = TolkTools::FindInParents<UIRoot>(go);
    return root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
}

void UIRoot::Broadcast(const std::string& funcName)
{
    zrt::List<UIRoot*>* roots = list();
    for (int32_t i = 0; i < roots->Count(); ++i)
    {
        UIRoot* root = (*roots)[i];
        if (Object::Alive(root))
            root->BroadcastMessage(funcName, ZemraEngine::SendMessageOptions::DontRequireReceiver);
    }
}

void UIRoot::Broadcast(const std::string& funcName, zrt::Object* param)
{
    if (param == nullptr)
    {
        ZemraEngine::Debug::LogError(
            "SendMessage is bugged when you try to pass 'null' in the parameter field. "
            "It behaves as if no parameter was specified.");
        return;
    }
    zrt::List<UIRoot*>* roots = list();
    for (int32_t i = 0; i < roots->Count(); ++i)
    {
        UIRoot* root = (*roots)[i];
        if (Object::Alive(root))
            root->BroadcastMessage(funcName, param, ZemraEngine::SendMessageOptions::DontRequireReceiver);
    }
}

void UIRoot::Awake()
{
    mTrans = transform();
}

void UIRoot::OnEnable()
{
    list()->Add(this);
}

void UIRoot::OnDisable()
{
    (void)list()->Remove(this);
}

void UIRoot::Start()
{
    UIOrthoCamera* orthographic = GetComponentInChildren<UIOrthoCamera>();
    if (!Object::Alive(orthographic))
    {
        Update();
        return;
    }
    ZemraEngine::Debug::LogWarning("UIRoot should not be active at the same time as UIOrthoCamera. Disabling "
                                   "UIOrthoCamera.",
                                   orthographic);
    ZemraEngine::Camera* camera = orthographic->gameObject()->GetComponent<ZemraEngine::Camera>();
    orthographic->set_enabled(false);
    if (Object::Alive(camera))
        camera->set_orthographicSize(1.0f);
}

void UIRoot::Update()
{
    if (!Object::Alive(mTrans))
        return;
    const float height = float(activeHeight());
    if (height <= 0.0f)
        return;
    const float size = 2.0f / height;
    const ZemraEngine::Vector3 scale = mTrans->localScale();
    if (!(std::fabs(scale.x - size) <= Mathf::Epsilon) || !(std::fabs(scale.y - size) <= Mathf::Epsilon) ||
        !(std::fabs(scale.z - size) <= Mathf::Epsilon))
        mTrans->set_localScale(ZemraEngine::Vector3(size, size, size));
}

void UISnapshotPoint::Start()
{
    if (tag() != "EditorOnly")
        set_tag("EditorOnly");
}
