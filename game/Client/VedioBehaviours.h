#pragma once
// The video panel's engine face: "VedioPanel" on the main game's panel object finds its widgets
// by their paths below it, hooks its buttons and runs the panel's plain code (VedioPanel.h)
// with those widgets as its view; "MyVedioInfo" and "PublicVedioInfo" on the entries it clones
// hook the entries' buttons to their rows. The main game reaches the panel through
// VedioPanelBehaviour::This (its video button opens it with InitOpenVedioPanel) and fills
// SetMainGameHooks. Main thread only.

#include "game/Client/VedioPanel.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

class VedioPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(VedioPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    static VedioPanelBehaviour*& This();

    // Publishes the behaviour, finds the widgets (UI_InitScene), hooks the buttons
    // (AddButtonEnvent) and starts the panel's plain code, which hides the panel.
    void Awake();
    void Start();
    void OnDestroy();
    void InitOpenVedioPanel();
    void UI_InitScene();
    void AddButtonEnvent();

    void OnTg_MyVedioClick(ZemraEngine::GameObject* go);
    void OnTg_PublicVedioClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseVedioClick(ZemraEngine::GameObject* go);
    void OnBtn_SendClick(ZemraEngine::GameObject* go);
    void OnBtn_LoadMoreCommentClick(ZemraEngine::GameObject* go);
    void OnBtn_LoadMorePublicVedioClick(ZemraEngine::GameObject* go);

    // The panel's plain code while the behaviour lives; null otherwise.
    static VedioPanel* Panel();
    // What the panel reaches of the main game (its close, tips, upload panel and slot).
    static void SetMainGameHooks(VedioPanelHooks hooks);
    [[nodiscard]] static bool HasMainGameHooks();

    // The widgets, found by their paths in UI_InitScene.
    struct VedioPanelElement
    {
        ZemraEngine::GameObject* Go_VedioPanel = nullptr;
        ZemraEngine::GameObject* PublicVedio = nullptr;
        ZemraEngine::GameObject* PublicVedioPanel = nullptr;
        ZemraEngine::GameObject* Tg_PublicVedioInfo = nullptr;
        ZemraEngine::GameObject* MyVedio = nullptr;
        ZemraEngine::GameObject* MyVedioPanel = nullptr;
        ZemraEngine::GameObject* Tg_MyVedioInfo = nullptr;
        ZemraEngine::GameObject* Btn_LoadMorePublicVedio = nullptr;
        ZemraEngine::GameObject* Input_Comment = nullptr;
        ZemraEngine::GameObject* CommentPanel = nullptr;
        ZemraEngine::GameObject* Lb_CommentLabel = nullptr;
        ZemraEngine::GameObject* Tg_MyVedio = nullptr;
        ZemraEngine::GameObject* Tg_PublicVedio = nullptr;
        ZemraEngine::GameObject* Btn_CloseVedio = nullptr;
        ZemraEngine::GameObject* Btn_Send = nullptr;
        ZemraEngine::GameObject* Btn_LoadMoreComment = nullptr;
        ZemraEngine::GameObject* Label_ShareVedioByPeople = nullptr;
        ZemraEngine::GameObject* Label_VedioCommentTips = nullptr;
    };
    VedioPanelElement VedioUI;
};

// An own recording's entry: its play, delete and upload buttons.
class MyVedioInfoBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(MyVedioInfoBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    void OnBtn_PlayVedioClick(ZemraEngine::GameObject* go);
    void OnBtn_UpLoadingClick(ZemraEngine::GameObject* go);
    void OnBtn_DeleteClick(ZemraEngine::GameObject* go);
};

// A public video's entry: its play button.
class PublicVedioInfoBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PublicVedioInfoBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    void OnBtn_PlayVedioClick(ZemraEngine::GameObject* go);
};

// Registers the classes; in a run without the client's state yet it registers its step too.
void RegisterVedioClasses();
// The step "client state" (level Scripting): makes the client's state (the main game's hooks,
// the live panel's view and plain code); its clean-up forgets the live panel and deletes it.
void RegisterClientStateStartup();
