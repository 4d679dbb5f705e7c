#pragma once
// The colour tween of the graphics and controls, and the runner that steps it once a frame as a
// coroutine of a host behaviour (namespace ZemraEngine.UI.CoroutineTween). A tween lerps from its
// start colour to its target colour over its duration (scaled or unscaled time), all channels,
// only the colour channels (alpha kept at the start's) or only alpha, and hands each value to
// its listeners. Starting a tween on a runner stops the one it was running; on an inactive host
// the tween jumps to its end at once. Main thread only.

#include "scripting-api/UI/Support/GenericClasses.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

namespace ZemraEngine::UI::CoroutineTween
{
enum class ColorTweenMode : int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};
ZRT_ENUM(ColorTweenMode);

// What a tween runner steps: a value type implementing it lists it with ZRT_IMPLEMENTS and
// registers TweenValue(float), get_ignoreTimeScale, get_duration and ValidTarget.
struct ITweenValue
{
    ZRT_INTERFACE(ITweenValue)
};

// The listeners of a colour tween: functions with the object they act on, run in the order added.
class ColorTweenCallback : public zrt::Object
{
    ZRT_CLASS(ColorTweenCallback, zrt::Object)
public:
    using Listener = void (*)(zrt::Object* target, const Color& color);

    zrt::List<zrt::Object*>* m_Targets = nullptr;
    zrt::List<int64_t>* m_Functions = nullptr;

    static ColorTweenCallback* New();
    void AddListener(Listener listener, zrt::Object* target);
    void Invoke(const Color& color);
};

struct ColorTween
{
    ZRT_STRUCT(ColorTween)

    ColorTweenCallback* m_Target = nullptr;
    Color m_StartColor{};
    Color m_TargetColor{};
    ColorTweenMode m_TweenMode = ColorTweenMode::All;
    float m_Duration = 0.0f;
    bool m_IgnoreTimeScale = false;

    Color startColor() const { return m_StartColor; }
    void set_startColor(const Color& value) { m_StartColor = value; }
    Color targetColor() const { return m_TargetColor; }
    void set_targetColor(const Color& value) { m_TargetColor = value; }
    ColorTweenMode tweenMode() const { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    [[nodiscard]] bool ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() const { return m_Duration; }
    [[nodiscard]] bool GetIgnoreTimescale() const { return m_IgnoreTimeScale; }

    // The colour at the percentage (clamped to 0..1) to the listeners; nothing without any.
    void TweenValue(float percentage) const;
    [[nodiscard]] bool ValidTarget() const { return m_Target != nullptr; }
    void AddOnChangedCallback(ColorTweenCallback::Listener listener, zrt::Object* target);
};

namespace TweenDetail
{
zrt::Class* RunnerDefinition();
constexpr const char* kNoContainer = "Coroutine container not configured... did you forget to call Init?";
float FrameDelta(bool ignoreTimeScale);
} // namespace TweenDetail

// Runs one tween of T (a tween value type: TweenValue, ValidTarget, duration, ignoreTimeScale) at a
// time on its host behaviour (script class "TweenRunner`1").
template <class T> class TweenRunner : public zrt::Object
{
public:
    using Super = zrt::Object;
    using ZrtSelf = TweenRunner;
    static zrt::Class* StaticClass()
    {
        return GenericClassOf<TweenRunner>(ScriptingUIGenericClasses(), TweenDetail::RunnerDefinition(),
                                           zrt::ClassOf<T>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<TweenRunner>& builder)
    {
        builder.Field("m_CoroutineContainer", &TweenRunner::m_CoroutineContainer).Private();
        builder.Field("m_Tween", &TweenRunner::m_Tween).Private();
    }

    MonoBehaviour* m_CoroutineContainer = nullptr;
    zrt::Object* m_Tween = nullptr;

    static TweenRunner* New() { return zrt::New<TweenRunner>(); }

    // The tween coroutine: one step at once, then one per frame; the end value after the loop.
    ZRT_COROUTINE_IN_HEADER static zrt::Enumerator Start(T tweenInfo)
    {
        if (!tweenInfo.ValidTarget())
            co_return;
        float elapsed = 0.0f;
        while (elapsed < tweenInfo.duration())
        {
            elapsed += TweenDetail::FrameDelta(tweenInfo.ignoreTimeScale());
            const float percentage = elapsed / tweenInfo.duration();
            tweenInfo.TweenValue(percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage));
            co_yield nullptr;
        }
        tweenInfo.TweenValue(1.0f);
    }

    void Init(MonoBehaviour* coroutineContainer) { m_CoroutineContainer = coroutineContainer; }

    void StartTween(T info)
    {
        if (!ZemraEngine::Object::Alive(m_CoroutineContainer))
        {
            Debug::LogWarning(TweenDetail::kNoContainer);
            return;
        }
        if (m_Tween != nullptr)
        {
            m_CoroutineContainer->StopCoroutine(m_Tween);
            m_Tween = nullptr;
        }
        if (!m_CoroutineContainer->gameObject()->activeInHierarchy())
        {
            info.TweenValue(1.0f);
            return;
        }
        m_Tween = Start(info).Get();
        m_CoroutineContainer->StartCoroutine(m_Tween);
    }
};
void RegisterCoroutineTweenClasses();
} // namespace ZemraEngine::UI::CoroutineTween
