#include "toolkit/Core/Cameras/UIViewport.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"

using ZemraEngine::Object;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS(UIViewport, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<ZemraEngine::Camera>(zrt_builder);
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(sourceCamera);
    ZRT_FIELD(topLeft);
    ZRT_FIELD(bottomRight);
    ZRT_FIELD(fullSize);
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

void UIViewport::Start()
{
    mCam = GetComponent<ZemraEngine::Camera>();
    if (!Object::Alive(sourceCamera))
        sourceCamera = ZemraEngine::Camera::main();
}

void UIViewport::LateUpdate()
{
    if (!Object::Alive(topLeft) || !Object::Alive(bottomRight) || !Object::Alive(sourceCamera))
        return;
    const Vector3 tl = sourceCamera->WorldToScreenPoint(topLeft->position());
    const Vector3 br = sourceCamera->WorldToScreenPoint(bottomRight->position());
    const float screenWidth = float(ZemraEngine::Screen::width());
    const float screenHeight = float(ZemraEngine::Screen::height());
    const ZemraEngine::Rect rect(tl.x / screenWidth, br.y / screenHeight, (br.x - tl.x) / screenWidth,
                                 (tl.y - br.y) / screenHeight);
    const float size = fullSize * rect.height();
    if (rect != mCam->rect())
        mCam->set_rect(rect);
    if (mCam->orthographicSize() != size)
        mCam->set_orthographicSize(size);
}
