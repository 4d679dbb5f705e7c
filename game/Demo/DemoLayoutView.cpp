#include "game/Demo/DemoLayoutView.h"

#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_CLASS(DemoLayoutView, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

namespace
{
// The toolkit layout's shape, which the UI root fits to the window.
constexpr float kLayoutAspect = 4.0f / 3.0f;

// The viewport for the stored viewport `stored` on a window of `width` x `height` pixels.
ZemraEngine::Rect LayoutViewRect(const ZemraEngine::Rect& stored, float width, float height)
{
    if (width <= 0.0f || height <= 0.0f || width >= kLayoutAspect * height)
        return stored;
    // The layout across the window's width, centred over its height: the place as on a 4:3
    // window of that width.
    const float layoutHeight = width / kLayoutAspect;
    const float bottom = (height - layoutHeight) * 0.5f;
    return ZemraEngine::Rect(stored.m_XMin, (bottom + stored.m_YMin * layoutHeight) / height, stored.m_Width,
                             stored.m_Height * layoutHeight / height);
}
} // namespace

void DemoLayoutView::Awake()
{
    m_Camera = GetComponent<ZemraEngine::Camera>();
    if (m_Camera != nullptr)
        m_Stored = m_Camera->rect();
}

void DemoLayoutView::LateUpdate()
{
    if (!ZemraEngine::Object::Alive(m_Camera))
        return;
    const ZemraEngine::Rect rect =
        LayoutViewRect(m_Stored, float(ZemraEngine::Screen::width()), float(ZemraEngine::Screen::height()));
    const ZemraEngine::Rect now = m_Camera->rect();
    if (now.m_XMin != rect.m_XMin || now.m_YMin != rect.m_YMin || now.m_Width != rect.m_Width ||
        now.m_Height != rect.m_Height)
        m_Camera->set_rect(rect);
}
