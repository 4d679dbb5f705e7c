#include "toolkit/Core/Tools/TolkDebug.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkTools.h"

#include <algorithm>

using ZemraEngine::Object;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS(TolkDebug, zrt::kGameAssemblyName, "")
    ZRT_METHOD_NAMED("get_debugRaycast", debugRaycast);
    ZRT_METHOD(set_debugRaycast);
    ZRT_METHOD(CreateInstance);
    ZRT_METHOD(Clear);
    ZRT_METHOD(DrawBounds);
    ZRT_METHOD(OnGUI);
ZRT_END_CLASS()

namespace
{
// The log keeps this many lines plus the newest.
constexpr int32_t kDebugLineLimit = 20;
} // namespace

zrt::List<zrt::String*>* TolkDebug::lines()
{
    return HeldOrMade(GetToolkitCoreState().objects->mLines, [] { return zrt::List<zrt::String*>::New(); });
}

bool TolkDebug::debugRaycast()
{
    return GetToolkitCoreState().mRayDebug;
}

void TolkDebug::set_debugRaycast(bool value)
{
    if (!ZemraEngine::Application::isPlaying())
        return;
    GetToolkitCoreState().mRayDebug = value;
    if (value)
        CreateInstance();
}

void TolkDebug::CreateInstance()
{
    TolkDebug*& overlay = GetToolkitCoreState().objects->debugOverlay;
    if (Object::Alive(overlay))
        return;
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::New("_Tolk Debug");
    overlay = go->AddComponent<TolkDebug>();
    Object::DontDestroyOnLoad(go);
}

void(TolkDebug::LogString)(const std::string& text)
{
    if (!ZemraEngine::Application::isPlaying())
    {
        ZemraEngine::Debug::Log(text);
        return;
    }
    zrt::List<zrt::String*>* log = lines();
    if (log->Count() > kDebugLineLimit)
        log->RemoveAt(0);
    log->Add(zrt::String::New(text));
    CreateInstance();
}

void TolkDebug::Clear()
{
    lines()->Clear();
}

void TolkDebug::DrawBounds(const ZemraEngine::Bounds& b)
{
    const Vector3 c = b.center();
    const Vector3 v0 = b.center() - b.extents();
    const Vector3 v1 = b.center() + b.extents();
    const ZemraEngine::Color red = ZemraEngine::Color::red();
    ZemraEngine::Debug::DrawLine(Vector3(v0.x, v0.y, c.z), Vector3(v1.x, v0.y, c.z), red);
    ZemraEngine::Debug::DrawLine(Vector3(v0.x, v0.y, c.z), Vector3(v0.x, v1.y, c.z), red);
    ZemraEngine::Debug::DrawLine(Vector3(v1.x, v0.y, c.z), Vector3(v1.x, v1.y, c.z), red);
    ZemraEngine::Debug::DrawLine(Vector3(v0.x, v1.y, c.z), Vector3(v1.x, v1.y, c.z), red);
}

void TolkDebug::OnGUI()
{
    zrt::List<zrt::String*>* log = lines();
    if (log->Count() > 0)
    {
        for (int32_t i = 0; i < log->Count(); ++i)
            ZemraEngine::GUILayout::Label((*log)[i]);
        return;
    }
    ZemraEngine::GameObject* hovered = UICamera::hoveredObject();
    if (!debugRaycast() || !Object::Alive(hovered) || !ZemraEngine::Application::isPlaying())
        return;
    std::string path = TolkTools::GetHierarchy(hovered);
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    ZemraEngine::GUILayout::Label(zrt::String::New("Last Hit: " + path));
}
