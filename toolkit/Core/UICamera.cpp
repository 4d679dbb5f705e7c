#include "toolkit/Core/UICamera.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/TolkDebug.h"
#include "toolkit/Core/TolkTools.h"

using ZemraEngine::Camera;
using ZemraEngine::Object;

ZRT_BEGIN_ENUM(UICamera::EventType, zrt::kGameAssemblyName, "UICamera")
    ZRT_ENUM_VALUE(World_3D);
    ZRT_ENUM_VALUE(UI_3D);
    ZRT_ENUM_VALUE(World_2D);
    ZRT_ENUM_VALUE(UI_2D);
ZRT_END_ENUM()

ZRT_BEGIN_CLASS(UICamera, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<Camera>(zrt_builder);
    ZRT_FIELD(eventType);
    ZRT_FIELD(debug);
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_METHOD_NAMED("get_cachedCamera", cachedCamera);
    ZRT_METHOD(FindCameraForLayer);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Start);
ZRT_END_CLASS()

ZemraEngine::GameObject* UICamera::hoveredObject = nullptr;
BetterList<UICamera*>* UICamera::s_List = nullptr;

BetterList<UICamera*>* UICamera::list()
{
    if (s_List == nullptr)
        s_List = BetterList<UICamera*>::New();
    return s_List;
}

void UICamera::ResetClassState()
{
    s_List = nullptr;
    hoveredObject = nullptr;
}

Camera* UICamera::cachedCamera()
{
    if (!Object::Alive(mCam))
        mCam = camera();
    return mCam;
}

UICamera* UICamera::FindCameraForLayer(int32_t layer)
{
    const int32_t mask = TolkTools::LayerBit(layer);
    BetterList<UICamera*>* cameras = list();
    for (int32_t i = 0; i < cameras->size; ++i)
    {
        UICamera* eventCamera = (*cameras)[i];
        if (!Object::Alive(eventCamera))
            continue;
        Camera* own = eventCamera->cachedCamera();
        if (Object::Alive(own) && (own->cullingMask() & mask) != 0)
            return eventCamera;
    }
    return nullptr;
}

int32_t UICamera::CompareFunc(UICamera* a, UICamera* b)
{
    const float depthA = a->cachedCamera()->depth();
    const float depthB = b->cachedCamera()->depth();
    if (depthA < depthB)
        return 1;
    if (depthA > depthB)
        return -1;
    return 0;
}

void UICamera::OnEnable()
{
    list()->Add(this);
    list()->Sort(&CompareFunc);
}

void UICamera::OnDisable()
{
    list()->Remove(this);
}

void UICamera::Start()
{
    if (ZemraEngine::Application::isPlaying())
        TolkDebug::set_debugRaycast(debug);
}
