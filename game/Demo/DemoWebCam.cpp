#include "game/Demo/DemoWebCam.h"

#include "scripting-api/ZemraEngine/Rendering.h"

ZRT_BEGIN_CLASS(DemoWebCam, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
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

void DemoWebCam::Update()
{
    // Loading a level pauses every video texture; the demo keeps its camera playing.
    if (m_Texture != nullptr && !m_Texture->isPlaying())
        m_Texture->Play();
}
