#include "game/Framework/Panel_DialogBox.h"

#include "game/Framework/CallbackHolder.h"
#include "game/Framework/GameObjectExtend.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

namespace DiceGame
{
ZRT_BEGIN_CLASS_NAMED(Panel_DialogBox::UIInfo, zrt::kGameAssemblyName, "DiceGame.Panel_DialogBox", "UIInfo")
    ZRT_FIELD(Label_Title);
    ZRT_FIELD(Label_Content);
    ZRT_FIELD(Btn_Cancle);
    ZRT_FIELD(Btn_Yes);
    ZRT_FIELD(Btn_OK);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Panel_DialogBox, zrt::kGameAssemblyName, "DiceGame")
    ZRT_FIELD(mArgCallback).Private();
    ZRT_FIELD(mArg).Private();
    ZRT_FIELD(uiInfo);
    ZRT_METHOD(OnBtn_TipsSureClick);
    ZRT_METHOD(OnBtn_YesClick);
    ZRT_METHOD(OnBtn_TipsCancelClick);
    ZRT_METHOD(ClosePanel);
ZRT_END_CLASS()

namespace
{
const char* const kDefaultCancel = "取消";
const char* const kDefaultConfirm = "确定";

void SetCaption(ZemraEngine::GameObject* button, zrt::String* caption, const char* fallback)
{
    if (!ZemraEngine::Object::Alive(button))
        return;
    ZemraEngine::Transform* label = button->transform()->Find("Label");
    if (!ZemraEngine::Object::Alive(label))
        return;
    if (UILabel* widget = label->gameObject()->GetComponent<UILabel>(); ZemraEngine::Object::Alive(widget))
        widget->set_text(caption != nullptr && caption->Length() > 0 ? caption : zrt::String::New(fallback));
}

void SetShown(ZemraEngine::GameObject* button, bool shown)
{
    if (ZemraEngine::Object::Alive(button))
        button->SetActive(shown);
}
} // namespace

void Panel_DialogBox::Construct(Client::UIScript::UIBaseWindow* window, const std::string& path)
{
    uiInfo = zrt::New<UIInfo>();
    UIPanel::Construct(window, path);
    GameObjectExtend::AssignAssetsInChildren(_view, uiInfo);
    auto* click = UIEventListener::VoidDelegate::Bind<&Panel_DialogBox::OnButtonClick>(this);
    GameObjectExtend::SetOnClickListener(_view, click);
    Hide();
}

void Panel_DialogBox::SetTipsPanel(zrt::String* labelTitle, zrt::String* labelContent, float durationTime,
                                   int32_t ButtonState, ArgCallback callback, zrt::Object* arg,
                                   zrt::String* cancleBtn, zrt::String* okBtn, zrt::String* yesBtn)
{
    Show();
    SetCaption(uiInfo->Btn_Cancle, cancleBtn, kDefaultCancel);
    SetCaption(uiInfo->Btn_OK, okBtn, kDefaultConfirm);
    SetCaption(uiInfo->Btn_Yes, yesBtn, kDefaultConfirm);
    mArgCallback = ArgCallbackHolder::New(std::move(callback));
    mArg = arg;
    SetShown(uiInfo->Btn_OK, ButtonState == 2);
    SetShown(uiInfo->Btn_Cancle, ButtonState == 2);
    SetShown(uiInfo->Btn_Yes, ButtonState == 1);
    GameObjectExtend::CatchPressesBeside(_view, ButtonState == 1 || ButtonState == 2);
    if (labelTitle != nullptr && uiInfo->Label_Title != nullptr)
        uiInfo->Label_Title->set_text(zrt::String::ToUTF8(labelTitle));
    if (labelContent != nullptr && uiInfo->Label_Content != nullptr)
        uiInfo->Label_Content->set_text(zrt::String::ToUTF8(labelContent));
    if (durationTime >= 1.0f)
    {
        if (TimerMgr* timers = TimerMgr::Instance())
            timers->AddTimer(durationTime, GAME_CALLBACK(this, ClosePanel), &mCloseTimer);
    }
}

void Panel_DialogBox::Show()
{
    UIPanel::Show();
    SetPanelDepth();
    CancelAutoClose();
}

void Panel_DialogBox::Hide()
{
    UIPanel::Hide();
    CancelAutoClose();
}

void Panel_DialogBox::Destroy()
{
    UIPanel::Destroy();
    CancelAutoClose();
    // The callback may hold its target alive; a destroyed dialog runs it no more.
    mArgCallback = nullptr;
    mArg = nullptr;
}

void Panel_DialogBox::OnBtn_TipsSureClick()
{
    RunCallback();
    Hide();
}

void Panel_DialogBox::OnBtn_YesClick()
{
    RunCallback();
    Hide();
}

void Panel_DialogBox::OnBtn_TipsCancelClick()
{
    Hide();
}

void Panel_DialogBox::ClosePanel()
{
    Hide();
    RunCallback();
}

void Panel_DialogBox::OnButtonClick(ZemraEngine::GameObject* button)
{
    if (!ZemraEngine::Object::Alive(button))
        return;
    const std::string name = button->name();
    if (name == "Btn_OK")
        OnBtn_TipsSureClick();
    else if (name == "Btn_Cancle")
        Hide();
    else if (name == "Btn_Yes")
        OnBtn_YesClick();
}

namespace
{
bool ButtonShown(ZemraEngine::GameObject* button)
{
    return ZemraEngine::Object::Alive(button) && button->activeSelf();
}
} // namespace

bool Panel_DialogBox::AnswerBackKey()
{
    if (!IsShow())
        return false;
    if (ButtonShown(uiInfo->Btn_Cancle))
    {
        OnBtn_TipsCancelClick();
        return true;
    }
    return ButtonShown(uiInfo->Btn_Yes);
}

bool Panel_DialogBox::ShowsNotice()
{
    return IsShow() && uiInfo != nullptr && ButtonShown(uiInfo->Btn_Yes);
}

void Panel_DialogBox::CancelAutoClose()
{
    if (TimerMgr::HaveInstance())
        mCloseTimer.Cancel();
}

void Panel_DialogBox::RunCallback()
{
    ArgCallbackHolder::Invoke(mArgCallback, mArg);
}
} // namespace DiceGame
