#include "toolkit/Interaction/Examples/ExampleBehaviours.h"

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Downloads.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UITexture.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Text/UITextList.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Tools/TolkStrings.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

#include <string>

using ZemraEngine::CallableFromData;
using ZemraEngine::Color;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Quaternion;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

ZRT_BEGIN_CLASS(LagPosition, zrt::kGameAssemblyName, "")
    ZRT_FIELD(speed).Attribute<CallableFromData>();
    ZRT_FIELD(ignoreTimeScale).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mRelative).Private().NotSerialized();
    ZRT_FIELD(mAbsolute).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnRepositionEnd);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(LagRotation, zrt::kGameAssemblyName, "")
    ZRT_FIELD(speed).Attribute<CallableFromData>();
    ZRT_FIELD(ignoreTimeScale).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mRelative).Private().NotSerialized();
    ZRT_FIELD(mAbsolute).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnRepositionEnd);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(LookAtTarget, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target).Attribute<CallableFromData>();
    ZRT_FIELD(speed).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Spin, zrt::kGameAssemblyName, "")
    ZRT_FIELD(rotationsPerSecond).Attribute<CallableFromData>();
    ZRT_FIELD(ignoreTimeScale).Attribute<CallableFromData>();
    ZRT_FIELD(mRb).Private().NotSerialized();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(FixedUpdate);
    ZRT_METHOD(ApplyDelta);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SpinWithMouse, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target).Attribute<CallableFromData>();
    ZRT_FIELD(speed).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDrag);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PanWithMouse, zrt::kGameAssemblyName, "")
    ZRT_FIELD(degrees).Attribute<CallableFromData>();
    ZRT_FIELD(range).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mStart).Private().NotSerialized();
    ZRT_FIELD(mRot).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(WindowAutoYaw, zrt::kGameAssemblyName, "")
    ZRT_FIELD(uiCamera).Attribute<CallableFromData>();
    ZRT_FIELD(yawAmount).Attribute<CallableFromData>();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(WindowDragTilt, zrt::kGameAssemblyName, "")
    ZRT_FIELD(degrees).Attribute<CallableFromData>();
    ZRT_FIELD(mLastPos).Private().NotSerialized();
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mAngle).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(UISliderColors, zrt::kGameAssemblyName, "")
    ZRT_FIELD(sprite).Attribute<CallableFromData>();
    ZRT_FIELD(colors).Attribute<CallableFromData>();
    ZRT_FIELD(mBar).Private().NotSerialized();
    ZRT_FIELD(mSprite).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SetColorOnSelection, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mWidget).Private().NotSerialized();
    ZRT_METHOD(SetSpriteBySelection);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Tutorial5, zrt::kGameAssemblyName, "")
    ZRT_METHOD(SetDurationToCurrentProgress);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(LoadLevelOnClick, zrt::kGameAssemblyName, "")
    ZRT_FIELD(levelName).Attribute<CallableFromData>();
    ZRT_METHOD(OnClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(EnvelopContent, zrt::kGameAssemblyName, "")
    ZRT_FIELD(targetRoot).Attribute<CallableFromData>();
    ZRT_FIELD(padLeft).Attribute<CallableFromData>();
    ZRT_FIELD(padRight).Attribute<CallableFromData>();
    ZRT_FIELD(padBottom).Attribute<CallableFromData>();
    ZRT_FIELD(padTop).Attribute<CallableFromData>();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Execute);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ChatInput, zrt::kGameAssemblyName, "")
    ZRT_FIELD(textList).Attribute<CallableFromData>();
    ZRT_FIELD(fillWithDummyData).Attribute<CallableFromData>();
    ZRT_FIELD(mInput).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnSubmit);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(LanguageSelection, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mList).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnChange);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DownloadTexture, zrt::kGameAssemblyName, "")
    ZRT_FIELD(url).Attribute<CallableFromData>();
    ZRT_FIELD(pixelPerfect).Attribute<CallableFromData>();
    ZRT_FIELD(mTex).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(OpenURLOnClick, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(PlayIdleAnimations, zrt::kGameAssemblyName, "")
    ZRT_FIELD(mAnim).Private().NotSerialized();
    ZRT_FIELD(mIdle).Private().NotSerialized();
    ZRT_FIELD(mBreaks).Private().NotSerialized();
    ZRT_FIELD(mNextBreak).Private().NotSerialized();
    ZRT_FIELD(mLastIndex).Private().NotSerialized();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ExampleDragDropItem, zrt::kGameAssemblyName, "")
    ZRT_FIELD(prefab).Attribute<CallableFromData>();
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(ExampleDragDropSurface, zrt::kGameAssemblyName, "")
    ZRT_FIELD(rotatePlacedObject).Attribute<CallableFromData>();
ZRT_END_CLASS()

namespace
{
float ExampleFrameTime(bool ignoreTimeScale)
{
    return ignoreTimeScale ? RealTime::deltaTime() : ZemraEngine::Time::deltaTime();
}
} // namespace

void LagPosition::OnEnable()
{
    mTrans = transform();
    mAbsolute = mTrans->position();
    mRelative = mTrans->localPosition();
}

void LagPosition::Update()
{
    Interpolate(ExampleFrameTime(ignoreTimeScale));
}

void LagPosition::OnRepositionEnd()
{
    Interpolate(1000.0f);
}

void LagPosition::Interpolate(float delta)
{
    ZemraEngine::Transform* parent = mTrans->parent();
    if (!Object::Alive(parent))
        return;
    const Vector3 target = parent->position() + parent->rotation() * mRelative;
    mAbsolute.x = Mathf::Lerp(mAbsolute.x, target.x, Mathf::Clamp01(delta * speed.x));
    mAbsolute.y = Mathf::Lerp(mAbsolute.y, target.y, Mathf::Clamp01(delta * speed.y));
    mAbsolute.z = Mathf::Lerp(mAbsolute.z, target.z, Mathf::Clamp01(delta * speed.z));
    mTrans->set_position(mAbsolute);
}

void LagRotation::OnEnable()
{
    mTrans = transform();
    mRelative = mTrans->localRotation();
    mAbsolute = mTrans->rotation();
}

void LagRotation::Update()
{
    Interpolate(ExampleFrameTime(ignoreTimeScale));
}

void LagRotation::OnRepositionEnd()
{
    Interpolate(1000.0f);
}

void LagRotation::Interpolate(float delta)
{
    ZemraEngine::Transform* parent = mTrans->parent();
    if (!Object::Alive(parent))
        return;
    mAbsolute = Quaternion::Slerp(mAbsolute, parent->rotation() * mRelative, Mathf::Clamp01(delta * speed));
    mTrans->set_rotation(mAbsolute);
}

void LookAtTarget::Start()
{
    mTrans = transform();
}

void LookAtTarget::LateUpdate()
{
    if (!Object::Alive(target))
        return;
    const Vector3 dir = target->position() - mTrans->position();
    if (dir.magnitude() > 0.001f)
    {
        const Quaternion look = Quaternion::LookRotation(dir);
        mTrans->set_rotation(Quaternion::Slerp(mTrans->rotation(), look,
                                               Mathf::Clamp01(speed * ZemraEngine::Time::deltaTime())));
    }
}

void Spin::Start()
{
    mTrans = transform();
    mRb = GetComponent<ZemraEngine::Rigidbody>();
}

void Spin::Update()
{
    if (!Object::Alive(mRb))
        ApplyDelta(ExampleFrameTime(ignoreTimeScale));
}

void Spin::FixedUpdate()
{
    if (Object::Alive(mRb))
        ApplyDelta(ZemraEngine::Time::deltaTime());
}

void Spin::ApplyDelta(float delta)
{
    const Quaternion r = Quaternion::Euler(rotationsPerSecond * (delta * 360.0f));
    if (Object::Alive(mRb))
        mRb->MoveRotation(mRb->rotation() * r);
    else
        mTrans->set_rotation(mTrans->rotation() * r);
}

void SpinWithMouse::Start()
{
    mTrans = transform();
}

void SpinWithMouse::OnDrag(Vector2 delta)
{
    // A spin is no click.
    UICamera::currentTouch()->clickNotification = UICamera::ClickNotification::None;
    ZemraEngine::Transform* t = Object::Alive(target) ? target : mTrans;
    t->set_localRotation(Quaternion::Euler(0.0f, -0.5f * delta.x * speed, 0.0f) * t->localRotation());
}

void PanWithMouse::Start()
{
    mTrans = transform();
    mStart = mTrans->localRotation();
}

void PanWithMouse::Update()
{
    const float delta = RealTime::deltaTime();
    const Vector3 pos = ZemraEngine::Input::mousePosition();
    const float halfWidth = float(ZemraEngine::Screen::width()) * 0.5f;
    const float halfHeight = float(ZemraEngine::Screen::height()) * 0.5f;
    if (range < 0.1f)
        range = 0.1f;
    const float x = Mathf::Clamp((pos.x - halfWidth) / halfWidth / range, -1.0f, 1.0f);
    const float y = Mathf::Clamp((pos.y - halfHeight) / halfHeight / range, -1.0f, 1.0f);
    mRot = Vector2::Lerp(mRot, Vector2(x, y), delta * 5.0f);
    mTrans->set_localRotation(mStart * Quaternion::Euler(-mRot.y * degrees.y, mRot.x * degrees.x, 0.0f));
}

void WindowAutoYaw::OnEnable()
{
    if (!Object::Alive(uiCamera))
        uiCamera = TolkTools::FindCameraForLayer(gameObject()->layer());
    mTrans = transform();
}

void WindowAutoYaw::OnDisable()
{
    mTrans->set_localRotation(Quaternion::identity());
}

void WindowAutoYaw::Update()
{
    if (!Object::Alive(uiCamera))
        return;
    const Vector3 pos = uiCamera->WorldToViewportPoint(mTrans->position());
    mTrans->set_localRotation(Quaternion::Euler(0.0f, (pos.x * 2.0f - 1.0f) * yawAmount, 0.0f));
}

void WindowDragTilt::OnEnable()
{
    mTrans = transform();
    mLastPos = mTrans->position();
}

void WindowDragTilt::Update()
{
    const Vector3 pos = mTrans->position();
    mAngle += (pos - mLastPos).x * degrees;
    mLastPos = pos;
    mAngle = TolkMath::SpringLerp(mAngle, 0.0f, 20.0f, ZemraEngine::Time::deltaTime());
    mTrans->set_localRotation(Quaternion::Euler(0.0f, 0.0f, -mAngle));
}

zrt::Array<Color>* UISliderColors::DefaultColors()
{
    zrt::Array<Color>* colors = zrt::Array<Color>::New(3);
    (*colors)[0] = Color::red();
    (*colors)[1] = Color::yellow();
    (*colors)[2] = Color::green();
    return colors;
}

void UISliderColors::Start()
{
    mBar = GetComponent<UIProgressBar>();
    mSprite = GetComponent<UIBasicSprite>();
    Update();
}

void UISliderColors::Update()
{
    if (!Object::Alive(sprite) || colors == nullptr || colors->Length() == 0)
        return;
    float value = 0.0f;
    if (Object::Alive(mBar))
        value = mBar->value();
    else if (Object::Alive(mSprite))
        value = mSprite->fillAmount();
    else
        return;
    const int32_t count = colors->Length();
    const float place = value * float(count - 1);
    const int32_t i = Mathf::FloorToInt(place);
    Color c = (*colors)[0];
    if (i >= 0)
    {
        if (i + 1 < count)
            c = Color::Lerp((*colors)[i], (*colors)[i + 1], place - float(i));
        else
            c = (*colors)[count - 1];
    }
    c.a = sprite->color().a;
    sprite->set_color(c);
}

void SetColorOnSelection::SetSpriteBySelection()
{
    if (!Object::Alive(UIPopupList::current()))
        return;
    if (!Object::Alive(mWidget))
        mWidget = GetComponent<UIWidget>();
    if (!Object::Alive(mWidget))
        return;
    static constexpr struct
    {
        const char* name;
        Color (*color)();
    } kNamedColors[] = {{"White", &Color::white},    {"Red", &Color::red},       {"Green", &Color::green},
                        {"Blue", &Color::blue},      {"Yellow", &Color::yellow}, {"Cyan", &Color::cyan},
                        {"Magenta", &Color::magenta}};
    const std::string value = zrt::String::ToUTF8(UIPopupList::current()->value());
    for (const auto& named : kNamedColors)
    {
        if (value == named.name)
        {
            mWidget->set_color(named.color());
            return;
        }
    }
}

void Tutorial5::SetDurationToCurrentProgress()
{
    if (!Object::Alive(UIProgressBar::current()))
        return;
    const float value = UIProgressBar::current()->value();
    for (UITweener* tween : gameObject()->GetComponentsInChildren<UITweener>())
        tween->duration = 2.0f + (0.5f - 2.0f) * value;
}

void LoadLevelOnClick::OnClick()
{
    if (!TolkStrings::IsNullOrEmpty(levelName))
        ZemraEngine::Application::LoadLevel(levelName);
}

void EnvelopContent::Start()
{
    mStarted = true;
    Execute();
}

void EnvelopContent::OnEnable()
{
    if (mStarted)
        Execute();
}

void EnvelopContent::Execute()
{
    if (targetRoot == transform())
    {
        ZemraEngine::Debug::LogError("Target Root object cannot be the same object that has Envelop Content. "
                                     "Make it a sibling instead.",
                                     this);
        return;
    }
    if (Object::Alive(targetRoot) && TolkTools::IsChild(targetRoot, transform()))
    {
        ZemraEngine::Debug::LogError(
            "Target Root object should not be a parent of Envelop Content. Make it a sibling instead.", this);
        return;
    }
    UIWidget* widget = GetComponent<UIWidget>();
    if (!Object::Alive(targetRoot) || !Object::Alive(widget))
        return;
    const ZemraEngine::Bounds b = TolkMath::CalculateRelativeWidgetBounds(transform()->parent(), targetRoot);
    const float x = b.min().x + float(padLeft);
    const float y = b.min().y + float(padBottom);
    widget->SetRect(x, y, b.max().x + float(padRight) - x, b.max().y + float(padTop) - y);
    BroadcastMessage("UpdateAnchors", ZemraEngine::SendMessageOptions::DontRequireReceiver);
}

void ChatInput::Start()
{
    mInput = GetComponent<UIInput>();
    if (Object::Alive(mInput) && Object::Alive(mInput->label))
        mInput->label->set_maxLineCount(1);
    if (!fillWithDummyData || !Object::Alive(textList))
        return;
    for (int32_t i = 0; i < 30; ++i)
    {
        const std::string line = std::string(i % 2 == 0 ? "[FFFFFF]" : "[AAAAAA]") +
                                 "This is an example paragraph for the text list, testing line " +
                                 std::to_string(i) + "[-]";
        textList->Add(zrt::String::New(line));
    }
}

void ChatInput::OnSubmit()
{
    if (!Object::Alive(textList) || !Object::Alive(mInput))
        return;
    zrt::String* text = TolkText::StripSymbols(mInput->value());
    if (TolkStrings::IsNullOrEmpty(text))
        return;
    textList->Add(text);
    mInput->set_value(zrt::String::New(""));
    mInput->set_isSelected(false);
}

void LanguageSelection::Start()
{
    mList = GetComponent<UIPopupList>();
    if (!Object::Alive(mList))
        return;
    const std::vector<std::string>& languages = Localization::knownLanguages();
    if (!languages.empty())
    {
        mList->items->Clear();
        for (const std::string& language : languages)
            mList->items->Add(zrt::String::New(language));
        mList->set_value(zrt::String::New(Localization::language()));
    }
    EventDelegate::Add(mList->onChange, EventDelegate::Callback::New(this, "OnChange"));
}

void LanguageSelection::OnChange()
{
    if (Object::Alive(UIPopupList::current()))
        Localization::set_language(zrt::String::ToUTF8(UIPopupList::current()->value()));
}

void DownloadTexture::Start()
{
    StartCoroutine(Download());
}

zrt::Enumerator DownloadTexture::Download()
{
    ZemraEngine::WWW* www = ZemraEngine::WWW::New(zrt::String::ToUTF8(url));
    while (!www->isDone())
        co_yield nullptr;
    mTex = www->texture();
    if (Object::Alive(mTex))
    {
        UITexture* ut = GetComponent<UITexture>();
        if (Object::Alive(ut))
        {
            ut->set_mainTexture(mTex);
            if (pixelPerfect)
                ut->MakePixelPerfect();
        }
    }
    www->Dispose();
}

void DownloadTexture::OnDestroy()
{
    if (Object::Alive(mTex))
        Object::Destroy(mTex);
}

void OpenURLOnClick::OnClick()
{
    UILabel* lbl = GetComponent<UILabel>();
    if (!Object::Alive(lbl))
        return;
    zrt::String* link = lbl->GetUrlAtPosition(UICamera::lastWorldPosition());
    if (!TolkStrings::IsNullOrEmpty(link))
        ZemraEngine::Application::OpenURL(link);
}

void PlayIdleAnimations::Start()
{
    mAnim = gameObject()->GetComponentInChildren<ZemraEngine::Animation>();
    if (!Object::Alive(mAnim))
    {
        ZemraEngine::Debug::LogWarning(TolkTools::GetHierarchy(gameObject()) + " has no Animation component");
        Object::Destroy(this);
        return;
    }
    const int32_t count = mAnim->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ZemraEngine::AnimationState* state = mAnim->GetStateAtIndex(i);
        const std::string name = state->name();
        if (name == "idle")
        {
            state->set_layer(0);
            mIdle = state->clip();
            (void)mAnim->Play(name);
        }
        else if (name.starts_with("idle"))
        {
            state->set_layer(1);
            mBreaks->Add(state->clip());
        }
    }
    if (mBreaks->Count() == 0)
        Object::Destroy(this);
}

void PlayIdleAnimations::Update()
{
    const float now = ZemraEngine::Time::time();
    if (mNextBreak >= now)
        return;
    const int32_t count = mBreaks->Count();
    ZemraEngine::AnimationClip* clip = nullptr;
    if (count == 1)
    {
        clip = (*mBreaks)[0];
        mNextBreak = now + clip->length() + ZemraEngine::Random::Range(5.0f, 15.0f);
    }
    else
    {
        // Drawn from all but one, then moved past the last pick: never the same twice in a row.
        int32_t index = ZemraEngine::Random::Range(0, count - 1);
        if (index == mLastIndex)
        {
            ++index;
            if (index >= count)
                index = 0;
        }
        mLastIndex = index;
        clip = (*mBreaks)[index];
        mNextBreak = now + clip->length() + ZemraEngine::Random::Range(2.0f, 8.0f);
    }
    mAnim->CrossFade(clip->name());
}

void ExampleDragDropItem::OnDragDropRelease(ZemraEngine::GameObject* surface)
{
    ExampleDragDropSurface* dds =
        Object::Alive(surface) ? surface->GetComponent<ExampleDragDropSurface>() : nullptr;
    if (!Object::Alive(dds))
    {
        UIDragDropItem::OnDragDropRelease(surface);
        return;
    }
    ZemraEngine::GameObject* child = TolkTools::AddChild(surface, prefab);
    ZemraEngine::Transform* trans = child->transform();
    trans->set_localScale(surface->transform()->localScale());
    trans->set_position(UICamera::lastWorldPosition());
    if (dds->rotatePlacedObject)
        trans->set_rotation(Quaternion::LookRotation(UICamera::lastHit().normal()) *
                            Quaternion::Euler(90.0f, 0.0f, 0.0f));
    Object::Destroy(gameObject());
}
