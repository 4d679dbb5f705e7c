#include "scripting-api/UI/Support/CoroutineTween.h"

#include "scripting-api/UI/UIAssembly.h"
#include "scripting-api/ZemraEngine/Services.h"

namespace ZemraEngine::UI::CoroutineTween
{
ZRT_BEGIN_ENUM(ColorTweenMode, ZemraUI::kUIAssemblyName, "ColorTween")
    ZRT_ENUM_VALUE(All);
    ZRT_ENUM_VALUE(RGB);
    ZRT_ENUM_VALUE(Alpha);
ZRT_END_ENUM()

ZRT_BEGIN_INTERFACE(ITweenValue, ZemraUI::kUIAssemblyName, "ZemraEngine.UI.CoroutineTween")
    ZRT_ABSTRACT_METHOD(TweenValue, void(float));
    ZRT_ABSTRACT_METHOD(get_ignoreTimeScale, bool());
    ZRT_ABSTRACT_METHOD(get_duration, float());
    ZRT_ABSTRACT_METHOD(ValidTarget, bool());
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ColorTweenCallback, ZemraUI::kUIAssemblyName, "ColorTween")
    ZRT_FIELD(m_Targets).Private();
    ZRT_FIELD(m_Functions).Private();
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(ColorTween, ZemraUI::kUIAssemblyName, "ZemraEngine.UI.CoroutineTween")
    ZRT_FIELD(m_Target).Private();
    ZRT_FIELD(m_StartColor).Private();
    ZRT_FIELD(m_TargetColor).Private();
    ZRT_FIELD(m_TweenMode).Private();
    ZRT_FIELD(m_Duration).Private();
    ZRT_FIELD(m_IgnoreTimeScale).Private();
    ZRT_IMPLEMENTS(ITweenValue);
    ZRT_METHOD(TweenValue);
    ZRT_METHOD_NAMED("get_ignoreTimeScale", ignoreTimeScale);
    ZRT_METHOD_NAMED("get_duration", duration);
    ZRT_METHOD(ValidTarget);
    ZRT_METHOD(GetDuration);
    ZRT_METHOD(GetIgnoreTimescale);
ZRT_END_CLASS()

namespace TweenDetail
{
zrt::Class* RunnerDefinition()
{
    static zrt::Class* const s_Definition = zrt::detail::CreateGenericDefinition(
        ZemraUI::kUIAssemblyName, "ZemraEngine.UI.CoroutineTween", "TweenRunner`1",
        zrt::GetCoreClasses().object, int32_t(sizeof(TweenRunner<ColorTween>)));
    return s_Definition;
}

float FrameDelta(bool ignoreTimeScale)
{
    return ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
}
} // namespace TweenDetail

ColorTweenCallback* ColorTweenCallback::New()
{
    ColorTweenCallback* callback = zrt::New<ColorTweenCallback>();
    callback->m_Targets = zrt::List<zrt::Object*>::New();
    callback->m_Functions = zrt::List<int64_t>::New();
    return callback;
}

void ColorTweenCallback::AddListener(Listener listener, zrt::Object* target)
{
    if (listener == nullptr)
        return;
    m_Targets->Add(target);
    m_Functions->Add(int64_t(reinterpret_cast<intptr_t>(listener)));
}

void ColorTweenCallback::Invoke(const Color& color)
{
    for (int32_t i = 0; i < m_Functions->Count(); ++i)
        reinterpret_cast<Listener>(intptr_t((*m_Functions)[i]))((*m_Targets)[i], color);
}

void ColorTween::TweenValue(float percentage) const
{
    if (!ValidTarget())
        return;
    const float t = percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
    Color color = Color::Lerp(m_StartColor, m_TargetColor, t);
    if (m_TweenMode == ColorTweenMode::RGB)
        color.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::Alpha)
    {
        color.r = m_StartColor.r;
        color.g = m_StartColor.g;
        color.b = m_StartColor.b;
    }
    m_Target->Invoke(color);
}

void ColorTween::AddOnChangedCallback(ColorTweenCallback::Listener listener, zrt::Object* target)
{
    if (m_Target == nullptr)
        m_Target = ColorTweenCallback::New();
    m_Target->AddListener(listener, target);
}

void RegisterCoroutineTweenClasses()
{
    zrt::ClassOf<ITweenValue>();
    zrt::RegisterClasses<ColorTweenCallback, ColorTween>();
    zrt::ClassOf<ColorTweenMode>();
}
} // namespace ZemraEngine::UI::CoroutineTween
