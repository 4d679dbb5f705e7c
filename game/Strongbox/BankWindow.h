#pragma once
// The strongbox window in the player: the script window "Win_Bank" under the window manager,
// its four panels made from the prefabs "UI/Bank/Skin1/Panel_Bank*" and the window's own tips
// dialog, behind the window's controller (Win_Bank.h) through a view over those widgets. One
// strongbox window lives at a time; its controller stays until the next opening, so that a
// control that closes the window never outlives its own call. Main thread only.

#include "game/Framework/UIBaseWindow.h"

#include <string>

// The window: its panels' prefabs lie under "UI/Bank/Skin1/".
class BankWindow : public Client::UIScript::UIBaseWindow
{
    ZRT_CLASS(BankWindow, Client::UIScript::UIBaseWindow)
public:
    void OnCreate(const std::string& winName) override;
    // Stopped by the window manager, also when another owner takes every window down (a scene's
    // end): the strongbox then forgets it, so nothing reaches the window once it is gone.
    void OnStop() override;
};

// The panels: each wires a click listener on all of its children (matched by name), and the
// keypad makes its keys "1" to "12" from its template "KeyBoard/Sprite" (CreateNumBtn).
class Panel_BankDeposit : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_BankDeposit, Client::UIScript::UIPanel)
public:
    void Construct(Client::UIScript::UIBaseWindow* window, const std::string& path) override;
    void OnChildClick(ZemraEngine::GameObject* go);
    void OnInputChanged();
};

class Panel_BankDrawMoney : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_BankDrawMoney, Client::UIScript::UIPanel)
public:
    void Construct(Client::UIScript::UIBaseWindow* window, const std::string& path) override;
    void OnChildClick(ZemraEngine::GameObject* go);
    void OnInputChanged();
};

class Panel_BankInputNum : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_BankInputNum, Client::UIScript::UIPanel)
public:
    void Construct(Client::UIScript::UIBaseWindow* window, const std::string& path) override;
    void OnChildClick(ZemraEngine::GameObject* go);
    void OnInputChanged();
    void OnDeletePress(ZemraEngine::GameObject* go, bool pressed);
    // The keys "1" to "12" from the template; 10 reads "万", 11 "0", 12 "确定".
    void CreateNumBtn();
};

class Panel_BankModifyCode : public Client::UIScript::UIPanel
{
    ZRT_CLASS(Panel_BankModifyCode, Client::UIScript::UIPanel)
public:
    void Construct(Client::UIScript::UIBaseWindow* window, const std::string& path) override;
    void OnChildClick(ZemraEngine::GameObject* go);
    void OnInputChanged();
};

// The hall's strongbox button: every window goes, the strongbox opens on its deposit panel.
void OpenStrongboxFromHall();
// From a game: the draw panel alone, beside the windows already open.
void OpenStrongboxFromGame();
// Whether a strongbox window is open now.
[[nodiscard]] bool IsStrongboxOpen();

// Registers the classes; in a run without the strongbox's state yet it registers its step too.
void RegisterBankWindowClasses();
// The step "strongbox state" (level Scripting): makes the strongbox's state (the open window
// with its controller and view, the remembered password's guard); its clean-up deletes it
// and forgets the remembered password.
void RegisterStrongboxStateStartup();
// Once a frame: the window's own clock (the keypad's held delete), by the frame's time.
void UpdateBankWindow();
// Once a frame with the loaded scene's name: the running state's password guard
// (BankPasswordGuard); nothing outside a run.
void GuardBankPassword(const std::string& sceneName);
