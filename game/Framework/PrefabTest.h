#pragma once
// A developer behaviour: number keys of the main keyboard, on release, exercise the bank
// window's dialog, the JSON writer and the table games' lost-connection handling.
//
// Keys 1 and 5 show the shared dialog of the open window of class "Win_Bank" (found through
// the window manager). The login screen, the analytics bridge and the table games'
// controllers are later parts of the game: each registers what these keys reach through the
// interfaces below while it lives, so this behaviour does not depend on them. A key whose
// target is missing logs an error and does nothing else. Main thread only.

#include "game/Framework/Callback.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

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

// The connection test of a table game whose running controller is published through the static
// accessor `Instance` (null while none runs): it runs the controller's TestConnection, or logs
// that `game` is not running.
template <class Controller, Controller*& (*Instance)()>
class RunningGameConnection final : public ITableGameConnection
{
public:
    explicit RunningGameConnection(const char* game) : m_Game(game) {}
    void TestConnection() override;

private:
    const char* m_Game;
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
    // Also resets target1's position tween to its beginning.
    void Test();
    void Test2(zrt::String* obj);
    void DiceHandler(zrt::Object* arg);
    void Update();

    // Null removes; Remove... removes only the one still registered.
    static void SetLoginReturn(IPrefabTestLoginReturn* loginReturn);
    static void RemoveLoginReturn(IPrefabTestLoginReturn* loginReturn);
    static void SetTableGame(TableGame game, ITableGameConnection* controller);
    static void RemoveTableGame(TableGame game, ITableGameConnection* controller);
    [[nodiscard]] static bool HasLoginReturn();
    [[nodiscard]] static bool HasTableGame(TableGame game);
    // "PrefabTest: the GAME is not running" to the error log.
    static void ReportNotRunning(const char* game);

private:
    // The dialog of the open "Win_Bank" window with `text` and the Yes button, which runs
    // `onYes` with that window.
    static void ShowBankDialog(const std::string& text, ArgCallback onYes);
    static void TestTableGame(TableGame game);
    // What is registered now; null when nothing is (or the game is not running).
    static IPrefabTestLoginReturn* LoginReturn();
    static ITableGameConnection* TableGameOf(TableGame game);
};

template <class Controller, Controller*& (*Instance)()>
void RunningGameConnection<Controller, Instance>::TestConnection()
{
    if (Controller* running = Instance())
        running->TestConnection();
    else
        PrefabTest::ReportNotRunning(m_Game);
}
