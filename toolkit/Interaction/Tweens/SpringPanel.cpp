#include "toolkit/Interaction/Tweens/SpringPanel.h"

#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

using ZemraEngine::Object;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS_NAMED(SpringPanel::OnFinished, zrt::kGameAssemblyName, "SpringPanel", "OnFinished")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SpringPanel, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(springPanel, current);
    ZRT_FIELD(target);
    ZRT_FIELD(strength);
    ZRT_FIELD(onFinished);
    ZRT_FIELD(mPanel).Private().NotSerialized();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mDrag).Private().NotSerialized();
    ZRT_METHOD(Begin);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(AdvanceTowardsPosition);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(SpringPanel, springPanel, current)

SpringPanel* SpringPanel::Begin(ZemraEngine::GameObject* go, const Vector3& pos, float strength)
{
    SpringPanel* sp = go->GetComponent<SpringPanel>();
    if (!Object::Alive(sp))
        sp = go->AddComponent<SpringPanel>();
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
    sp->set_enabled(true);
    return sp;
}

void SpringPanel::Start()
{
    mPanel = GetComponent<UIPanel>();
    mDrag = GetComponent<UIScrollView>();
    mTrans = transform();
}

void SpringPanel::Update()
{
    AdvanceTowardsPosition();
}

void SpringPanel::AdvanceTowardsPosition()
{
    if (!Object::Alive(mTrans))
        Start();
    const float dt = RealTime::deltaTime();
    MoveTo(Vector3::Lerp(mTrans->localPosition(), target, TolkMath::SpringLerp(strength, dt)));
}

void SpringPanel::Land()
{
    if (!Object::Alive(mTrans))
        Start();
    MoveTo(target);
}

void SpringPanel::MoveTo(Vector3 after)
{
    const Vector3 before = mTrans->localPosition();
    bool finished = false;
    if ((after - target).sqrMagnitude() < 0.01f)
    {
        after = target;
        set_enabled(false);
        finished = true;
    }
    mTrans->set_localPosition(after);
    if (Object::Alive(mPanel))
    {
        const Vector3 moved = after - before;
        const Vector2 co = mPanel->clipOffset();
        mPanel->set_clipOffset(Vector2(co.x - moved.x, co.y - moved.y));
    }
    if (Object::Alive(mDrag))
        mDrag->UpdateScrollbars(false);
    if (finished && onFinished != nullptr)
    {
        current() = this;
        // A script error in a handler passes on, but not with this spring still named.
        struct Reset
        {
            ~Reset() { current() = nullptr; }
        } reset;
        onFinished->Invoke();
    }
}
