#pragma once
// The behaviour "ClubPanel" on the hall's guild screen: a view over the screen's widgets (elements
// found by name below the screen's root, rows copied from their templates under the lists'
// grids), the guild's controller (ClubPanel.h) behind it, and the screen's buttons wired to it.
// Waking publishes the controller to the hall (HallClubRelay), so the hall's guild button (which
// asks for the guild's data) opens the screen once the reply arrives. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

class ClubDolePanel;
class ClubPanel;
class ReceiveClubPanel;

class ClubPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ClubPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    // The screen and its sub-panels start hidden.
    void Start();
    void OnDestroy();
    // Wires the guild screen's buttons and its admission-rule popup (those the scene has).
    void AddUIEventListener();

    // A button's click handed to the controller's handler of that button.
    template <void (ClubPanel::*Handler)()> void OnClubClick(ZemraEngine::GameObject* go);
};

// The behaviour "ClubTipsPanel" on the shared tip box (made once by the shared panel, kept
// across scenes): "Lb_ClubTips" shows the text, "Btn_CloseClubTips" closes it (ClubTipsPanel.h).
class ClubTipsPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ClubTipsPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    // The box starts hidden.
    void Start();
    void OnDestroy();
    void OnBtn_CloseClubTipsClick(ZemraEngine::GameObject* go);
};

// The behaviours "ClubDolePanel" (the relief fund) and "ReceiveClubPanel" (its yes/no dialog)
// on the shared panels of those names: their widgets found by name below the panel, their
// buttons wired to ClubDolePanel.h's controllers. Outside the hall the relief fund takes its
// replies ("1011", "1012") from the game's event bus, on which it listens while it lives.
class ClubDolePanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ClubDolePanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    // The panel starts hidden.
    void Start();
    void OnDestroy();
    // The event bus's delivery: a server message (its script form boxed in `eventData1`).
    // Never consumes the event.
    [[nodiscard]] bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                                   zrt::Object* eventData3);
    template <void (ClubDolePanel::*Handler)()> void OnDoleClick(ZemraEngine::GameObject* go);
};

class ReceiveClubPanelBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ReceiveClubPanelBehaviour, ZemraEngine::MonoBehaviour)
public:
    void Awake();
    // The dialog starts hidden.
    void Start();
    void OnDestroy();
    template <void (ReceiveClubPanel::*Handler)()> void OnReceiveClick(ZemraEngine::GameObject* go);
};

// Registers the classes; in a run that has no guild state yet (one that registers the classes
// without the guild's start-up) it registers the state's step too.
void RegisterGuildClasses();
// The step "guild state" (level Scripting): makes the guild's state (the live screen, tip box,
// relief fund and dialog with their views and controllers); its clean-up deletes it.
void RegisterGuildStateStartup();
