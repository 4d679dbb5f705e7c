#include "toolkit/Interaction/Tweens/SpringPosition.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

ZRT_BEGIN_CLASS_NAMED(SpringPosition::OnFinished, zrt::kGameAssemblyName, "SpringPosition", "OnFinished")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SpringPosition, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(springPosition, current);
    ZRT_FIELD(target);
    ZRT_FIELD(strength);
    ZRT_FIELD(worldSpace);
    ZRT_FIELD(ignoreTimeScale);
    ZRT_FIELD(updateScrollView);
    ZRT_FIELD(onFinished);
    ZRT_FIELD(eventReceiver);
    ZRT_FIELD(callWhenFinished);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mThreshold).Private().NotSerialized();
    ZRT_FIELD(mSv).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(NotifyListeners);
    ZRT_METHOD(Begin);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(SpringPosition, springPosition, current)

void SpringPosition::Start()
{
    mTrans = transform();
    if (updateScrollView)
        mSv = TolkTools::FindInParents<UIScrollView>(gameObject());
}

void SpringPosition::Update()
{
    if (!ZemraEngine::Object::Alive(mTrans))
        mTrans = transform();
    const float delta =
        ignoreTimeScale ? ZemraEngine::Time::unscaledDeltaTime() : ZemraEngine::Time::deltaTime();
    const ZemraEngine::Vector3 now = worldSpace ? mTrans->position() : mTrans->localPosition();
    if (mThreshold == 0.0f)
        mThreshold = (target - now).sqrMagnitude() * (worldSpace ? 0.001f : 0.00001f);
    ZemraEngine::Vector3 next =
        ZemraEngine::Vector3::Lerp(now, target, TolkMath::SpringLerp(strength, delta));
    const bool arrived = mThreshold >= (target - next).sqrMagnitude();
    if (arrived)
        next = target;
    if (worldSpace)
        mTrans->set_position(next);
    else
        mTrans->set_localPosition(next);
    if (arrived)
    {
        NotifyListeners();
        set_enabled(false);
    }
    if (ZemraEngine::Object::Alive(mSv))
        mSv->UpdateScrollbars(true);
}

void SpringPosition::NotifyListeners()
{
    current() = this;
    // A script error in a handler passes on, but not with this spring still named.
    struct Reset
    {
        ~Reset() { current() = nullptr; }
    } reset;
    if (onFinished != nullptr)
        onFinished->Invoke();
    if (ZemraEngine::Object::Alive(eventReceiver) && !TolkStrings::IsNullOrEmpty(callWhenFinished))
        eventReceiver->SendMessage(zrt::String::ToUTF8(callWhenFinished), this,
                                   ZemraEngine::SendMessageOptions::DontRequireReceiver);
}

SpringPosition* SpringPosition::Begin(ZemraEngine::GameObject* go, const ZemraEngine::Vector3& pos,
                                      float strength)
{
    SpringPosition* sp = go->GetComponent<SpringPosition>();
    if (!ZemraEngine::Object::Alive(sp))
        sp = go->AddComponent<SpringPosition>();
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
    if (!sp->enabled())
    {
        sp->mThreshold = 0.0f;
        sp->set_enabled(true);
    }
    return sp;
}
