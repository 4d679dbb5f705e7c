#include "game/Framework/PrefabTest.h"
#include "game/Framework/FrameworkState.h"

#include "game/Framework/Panel_DialogBox.h"
#include "game/Framework/UIMgr.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <array>
#include <nlohmann/json.hpp>

ZRT_BEGIN_CLASS(PrefabTest, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target1);
    ZRT_FIELD(target2);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(Test);
    ZRT_METHOD(Test2);
    ZRT_METHOD(DiceHandler);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

namespace
{
constexpr int32_t kYesLayout = 1;
constexpr const char* kBankWindowClass = "Win_Bank";

template <class T> void RemoveIfCurrent(T*& slot, T* registered)
{
    if (slot == registered)
        slot = nullptr;
}

void ReportMissing(const char* what)
{
    ZemraEngine::Debug::LogError(std::string("PrefabTest: no ") + what + " is registered");
}

bool Released(ZemraEngine::KeyCode key)
{
    return ZemraEngine::Input::GetKeyUp(key);
}
} // namespace

void PrefabTest::SetLoginReturn(IPrefabTestLoginReturn* loginReturn)
{
    if (FrameworkState* state = GetFrameworkState())
        state->m_LoginReturn = loginReturn;
}

void PrefabTest::RemoveLoginReturn(IPrefabTestLoginReturn* loginReturn)
{
    if (FrameworkState* state = GetFrameworkState())
        RemoveIfCurrent(state->m_LoginReturn, loginReturn);
}

void PrefabTest::SetTableGame(TableGame game, ITableGameConnection* controller)
{
    if (FrameworkState* state = GetFrameworkState())
        state->m_TableGames[size_t(game)] = controller;
}

void PrefabTest::RemoveTableGame(TableGame game, ITableGameConnection* controller)
{
    if (FrameworkState* state = GetFrameworkState())
        RemoveIfCurrent(state->m_TableGames[size_t(game)], controller);
}

bool PrefabTest::HasLoginReturn()
{
    return LoginReturn() != nullptr;
}

bool PrefabTest::HasTableGame(TableGame game)
{
    return TableGameOf(game) != nullptr;
}

IPrefabTestLoginReturn* PrefabTest::LoginReturn()
{
    const FrameworkState* state = GetFrameworkState();
    return state != nullptr ? state->m_LoginReturn : nullptr;
}

ITableGameConnection* PrefabTest::TableGameOf(TableGame game)
{
    const FrameworkState* state = GetFrameworkState();
    return state != nullptr ? state->m_TableGames[size_t(game)] : nullptr;
}

void PrefabTest::ReportNotRunning(const char* game)
{
    ZemraEngine::Debug::LogError(std::string("PrefabTest: the ") + game + " is not running");
}

void PrefabTest::Test()
{
    ZemraEngine::Debug::Log("++++++++++++++++++++++test+++++++++++++++++++++++++++");
    TweenPosition* tween =
        ZemraEngine::Object::Alive(target1) ? target1->GetComponent<TweenPosition>() : nullptr;
    if (ZemraEngine::Object::Alive(tween))
        tween->ResetToBeginning();
    else
        ZemraEngine::Debug::LogError("PrefabTest: target1 has no TweenPosition");
}

void PrefabTest::Test2(zrt::String* obj)
{
    ZemraEngine::Debug::Log("Test2222222222222222222222222" + zrt::String::ToUTF8(obj));
}

void PrefabTest::DiceHandler(zrt::Object*)
{
    ZemraEngine::Debug::Log("+++++++++++++++++++++++++++++: ");
}

void PrefabTest::ShowBankDialog(const std::string& text, ArgCallback onYes)
{
    zrt::Class* bankClass = zrt::FindClass("", kBankWindowClass);
    UIMgr::UIBaseWindow* window =
        bankClass != nullptr ? UIMgr::GetInstance()->ContainsWindow(bankClass->GetTypeObject()) : nullptr;
    if (window == nullptr)
    {
        ZemraEngine::Debug::LogError("PrefabTest: no Win_Bank window is open");
        return;
    }
    // No auto-close: the dialog stays until its button closes it.
    window->GetUIPanel<DiceGame::Panel_DialogBox>()->SetTipsPanel(nullptr, zrt::String::New(text), 0.0f,
                                                                  kYesLayout, std::move(onYes), window);
}

void PrefabTest::TestTableGame(TableGame game)
{
    if (ITableGameConnection* controller = TableGameOf(game))
        controller->TestConnection();
    else
        ReportMissing("table game controller");
}

void PrefabTest::Update()
{
    using ZemraEngine::KeyCode;
    if (Released(KeyCode::Alpha1))
        ShowBankDialog("11111111111111",
                       [](zrt::Object* window)
                       {
                           // Only while that window is still open.
                           UIMgr* manager = UIMgr::GetInstance();
                           auto* bank = static_cast<UIMgr::UIBaseWindow*>(window);
                           if (manager->HistoryWindow_List->Contains(bank))
                               manager->DestroyWindow(bank);
                       });
    if (Released(KeyCode::Alpha2))
    {
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        reply["ret"] = 0;
        ZemraEngine::Debug::Log(reply.dump());
    }
    if (Released(KeyCode::Alpha3))
        TestTableGame(TableGame::Stone);
    if (Released(KeyCode::Alpha4))
        TestTableGame(TableGame::FiveSuit);
    if (Released(KeyCode::Alpha5))
        ShowBankDialog("您已断线，请重新登陆",
                       [](zrt::Object*)
                       {
                           if (IPrefabTestLoginReturn* loginReturn = LoginReturn())
                           {
                               loginReturn->SetClearEdit();
                               loginReturn->FailLevel("2_Hall");
                           }
                           else
                               ReportMissing("login return");
                           ZemraEngine::Application::LoadLevel(zrt::String::New("1_Login"));
                       });
    if (Released(KeyCode::Alpha6))
        TestTableGame(TableGame::Dice);
}
