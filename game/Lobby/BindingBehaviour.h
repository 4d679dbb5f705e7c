#pragma once
// The behaviour "BindingPanel" on the phone binding panel of the hall (and of the main game):
// finds the panel's widgets when it wakes, wires its buttons and runs the panel's plain code
// (BindingPanel.h) on a repeating invocation every 0.05 s, shown or hidden. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

struct BindingServices;

class BindingPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(BindingPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The panel's widgets; empty while no panel lives.
    struct BindingPanelElement
    {
        ZemraEngine::GameObject* Go_BindingPanel = nullptr;
        ZemraEngine::GameObject* Btn_GetCode = nullptr;
        ZemraEngine::GameObject* Label_GetCode = nullptr;
        ZemraEngine::GameObject* Btn_Close = nullptr;
        ZemraEngine::GameObject* Btn_Sure = nullptr;
        ZemraEngine::GameObject* Input_PhoneNum = nullptr;
        ZemraEngine::GameObject* Input_SecurityCode = nullptr;
        ZemraEngine::GameObject* Label_Tips = nullptr;
    };
    static BindingPanelElement& BindingUI();

    void Awake();
    // The panel starts hidden.
    void Start();
    // One step of the panel's clock: the scaled time since the last step.
    void Tick();
    void OnDestroy();
    void OnBtn_GetCodeClick(ZemraEngine::GameObject* go);
    void OnBtn_SureClick(ZemraEngine::GameObject* go);
    void OnBtn_CloseClick(ZemraEngine::GameObject* go);

    // The hall's bind button: the panel shown with the texts of the binding state.
    static void OpenFromHall();
    // The panel shown as it stands (the main game's newbie guide offers the binding); false
    // when the scene has no panel.
    [[nodiscard]] static bool Show();
    // The texts of the binding state (the hall's configuration changed it).
    static void UpdateInfo();
    // What the main game lends the panel in "3_TAVO": its tip panel and its newbie guide. The
    // main game fills them while it lives and empties them when it goes.
    static void SetMainGameHooks(BindingServices hooks);
    [[nodiscard]] static bool HasMainGameHooks();

private:
    // The scaled game time of the last step.
    float m_LastTick = 0;
};

// Registers the class; in a run without the lobby's state yet it registers its step too.
void RegisterBindingClasses();
