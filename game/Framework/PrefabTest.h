#pragma once
// A developer behaviour: number keys of the main keyboard, on release, exercise the bank
// window's dialog, the JSON writer and the table games' lost-connection handling.
//
// The window manager, the login screen, the analytics bridge and the table games' controllers
// are later parts of the game: each registers what these keys reach through the interfaces
// below while it lives, so this behaviour does not depend on them. A key whose target is not
// registered logs an error and does nothing else. Main thread only.

#include "game/Framework/Callback.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

// The open "Win_Bank" window and its shared dialog (keys 1 and 5).
class IPrefabTestBankWindow
{
public:
    // Shows `text` in the dialog with button layout `buttonState` (1: the single Yes button),
    // closing by itself after `durationTime` seconds when that is at least 1; `onYes` runs
    // when the Yes button closes it.
    virtual void ShowDialog(const std::string& text, float durationTime, int32_t buttonState,
                            Callback onYes) = 0;
    // Destroys the window through the window manager.
    virtual void DestroyWindow() = 0;

protected:
    ~IPrefabTestBankWindow() = default;
};

// Back to the login after a lost connection (key 5's dialog button).
class IPrefabTestLoginReturn
{
public:
    // Sets the login screen's class-level "isclearEdit" flag.
    virtual void SetClearEdit() = 0;
    // Reports a failed level to the analytics bridge.
    virtual void FailLevel(const std::string& level) = 0;

protected:
    ~IPrefabTestLoginReturn() = default;
};

// A table game's controller: its lost-connection notice (keys 3, 4 and 6).
class ITableGameConnection
{
public:
    virtual void TestConnection() = 0;

protected:
    ~ITableGameConnection() = default;
};

enum class TableGame
{
    Stone,    // key 3
    FiveSuit, // key 4
    Dice,     // key 6
    Count
};

class PrefabTest : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PrefabTest, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::GameObject* target1 = nullptr;
    ZemraEngine::GameObject* target2 = nullptr;

    void Start() {}
    void OnClick() {}
    void Test();
    void Test2(zrt::String* obj);
    void DiceHandler(zrt::Object* arg);
    void Update();

    // Null removes; Remove... removes only the one still registered.
    static void SetBankWindow(IPrefabTestBankWindow* window);
    static void RemoveBankWindow(IPrefabTestBankWindow* window);
    static void SetLoginReturn(IPrefabTestLoginReturn* loginReturn);
    static void RemoveLoginReturn(IPrefabTestLoginReturn* loginReturn);
    static void SetTableGame(TableGame game, ITableGameConnection* controller);
    static void RemoveTableGame(TableGame game, ITableGameConnection* controller);
    static void Reset();

private:
    void ShowBankDialog(const std::string& text, Callback onYes);
    static void TestTableGame(TableGame game);
};
