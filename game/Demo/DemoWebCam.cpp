#include "game/Demo/DemoWebCam.h"

#include "scripting-api/ZemraEngine/Rendering.h"

ZRT_BEGIN_CLASS(DemoWebCam, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
ZRT_END_CLASS()

void DemoWebCam::Start()
{
    ZemraEngine::Renderer* renderer = gameObject()->GetComponent<ZemraEngine::Renderer>();
    if (renderer == nullptr)
        return;
    m_Texture = ZemraEngine::WebCamTexture::New();
    m_Texture->Play();
    renderer->material()->set_mainTexture(m_Texture);
}
