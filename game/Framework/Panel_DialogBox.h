#pragma once
// The shared message and confirmation dialog of the dice game, the bank panels and the game
// controllers: a title, a text, one of three button layouts, an optional auto-close and a
// callback with its argument. A window obtains it as one of its panels, usually with the path
// "Common/", and fills it with SetTipsPanel; each use replaces the previous one's texts,
// callback and buttons. A new dialog is hidden. Main thread only.
//
// Button layouts: 0 none, 1 the single Yes button, 2 OK and Cancel; any other value none.
// A dialog with buttons waits for its answer: a press beside its card ends on the dialog (its
// collider spans the screen) and reaches nothing under it. A tip without buttons takes only
// the presses on its card, so the screen beside it stays in use.

#include "game/Framework/Callback.h"
#include "game/Framework/TimerMgr.h"
#include "game/Framework/UIBaseWindow.h"
#include "game/Framework/UIItem.h"

class ArgCallbackHolder;

namespace DiceGame
{
class Panel_DialogBox : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_DialogBox, Client::UIScript::UIPanel)
public:
    // The prefab's children carry exactly these names.
    class UIInfo : public zrt::Object
    {
        ZRT_CLASS(UIInfo, zrt::Object)
    public:
        Client::UIScript::UIItem* Label_Title;
        Client::UIScript::UIItem* Label_Content;
        // Each button's child "Label" carries its caption.
        ZemraEngine::GameObject* Btn_Cancle;
        ZemraEngine::GameObject* Btn_Yes;
        ZemraEngine::GameObject* Btn_OK;
    };

    ArgCallbackHolder* mArgCallback;
    zrt::Object* mArg;
    UIInfo* uiInfo;
    // This dialog's pending auto-close.
    TimerHandle mCloseTimer;

    void Construct(Client::UIScript::UIBaseWindow* window, const std::string& path) override;

    // Shows the dialog. A null title or text keeps what the previous use showed; a null or
    // empty caption gives the default ("取消" for Cancel, "确定" for OK and Yes). With
    // `durationTime` of at least 1 s (scaled game time) the dialog closes itself then: hidden
    // first, then the callback.
    void SetTipsPanel(zrt::String* labelTitle, zrt::String* labelContent, float durationTime,
                      int32_t ButtonState, ArgCallback callback, zrt::Object* arg,
                      zrt::String* cancleBtn = nullptr, zrt::String* okBtn = nullptr,
                      zrt::String* yesBtn = nullptr);

    // Each also cancels this dialog's pending auto-close (only this dialog's: another
    // dialog's notice still closes by itself). Show takes the top depth layer again.
    void Show() override;
    void Hide() override;
    void Destroy() override;

    // OK and Yes: the callback, then hidden. Cancel: hidden only.
    void OnBtn_TipsSureClick();
    void OnBtn_YesClick();
    void OnBtn_TipsCancelClick();
    // The auto-close: hidden, then the callback.
    void ClosePanel();
    // The buttons' click handler, by the clicked object's name; other names are ignored.
    void OnButtonClick(ZemraEngine::GameObject* button);
    // The device's back key on the shown dialog: a question (OK and Cancel) is cancelled, a
    // notice (Yes alone) stays until its own button is pressed. False when the dialog is hidden
    // or a tip without buttons, so that the key may serve the screen under it.
    [[nodiscard]] bool AnswerBackKey();
    // Shown as a notice (Yes alone), which waits for its own button.
    [[nodiscard]] bool ShowsNotice();

private:
    void CancelAutoClose();
    void RunCallback();
};
} // namespace DiceGame
