#include "toolkit/Core/Cameras/UIOrthoCamera.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_CLASS(UIOrthoCamera, zrt::kGameAssemblyName, "")
    ZemraEngine::RequireComponent::On<ZemraEngine::Camera>(zrt_builder);
    ZRT_CLASS_ATTRIBUTE(ZemraEngine::ExecuteInEditMode);
    ZRT_FIELD(mCam).Private().NotSerialized();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void UIOrthoCamera::Start()
{
    mCam = GetComponent<ZemraEngine::Camera>();
    mTrans = transform();
    mCam->set_orthographic(true);
}

void UIOrthoCamera::Update()
{
    const ZemraEngine::Rect viewport = mCam->rect();
    const float screenHeight = float(ZemraEngine::Screen::height());
    const float y0 = viewport.yMin() * screenHeight;
    const float y1 = viewport.yMax() * screenHeight;
    const float size = (y1 - y0) * 0.5f * mTrans->lossyScale().y;
    if (!ZemraEngine::Mathf::Approximately(size, mCam->orthographicSize()))
        mCam->set_orthographicSize(size);
}
