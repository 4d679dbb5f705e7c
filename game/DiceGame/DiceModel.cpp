#include "game/DiceGame/DiceModel.h"

#include "game/Framework/GameApp.h"
#include "scripting-api/ZemraEngine/Debug.h"

ZRT_BEGIN_CLASS_NAMED(DiceGame::RoomData, zrt::kGameAssemblyName, "", "RoomData")
    ZRT_FIELD(RoomCode);
    ZRT_FIELD(PlayerType);
    ZRT_FIELD(PassWordRight);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(DiceGame::Model_DHCGame, zrt::kGameAssemblyName, "", "Model_DHCGame")
    ZRT_METHOD(RegisterListener);
    ZRT_METHOD(RemoveListener);
    ZRT_METHOD(HandleEvent);
    ZRT_METHOD(JoinRoomMesgHandler);
ZRT_END_CLASS()

namespace DiceGame
{
void Model_DHCGame::RegisterListener()
{
    (void)EventMgr::Instance()->AddListener(this, MesgID::CreateRoomMesgID);
    (void)EventMgr::Instance()->AddListener(this, MesgID::JoinRoomMesgID);
}

void Model_DHCGame::RemoveListener()
{
    if (!EventMgr::HaveInstance())
        return;
    (void)EventMgr::Instance()->RemoveListener(this, MesgID::CreateRoomMesgID);
    (void)EventMgr::Instance()->RemoveListener(this, MesgID::JoinRoomMesgID);
}

bool Model_DHCGame::HandleEvent(zrt::String* eventName, zrt::Object*, zrt::Object*, zrt::Object*)
{
    if (eventName != nullptr && zrt::String::ToUTF8(eventName) == MesgID::CreateRoomMesgID)
        ZemraEngine::Debug::Log("+++++++++++++++++++++++++++++++++++++++++: Model_DHCGame" +
                                std::string(MesgID::CreateRoomMesgID));
    return false;
}

void Model_DHCGame::JoinRoomMesgHandler(bool enabled)
{
    if (!enabled)
        ZemraEngine::Debug::Log("无法加入房间，请检查房间密码是否正确！");
}

void InstallDiceGameModel()
{
    GameAppServices services;
    services.addGameModel = [] { ModelDataMgr::Instance().AddDataModel<Model_DHCGame>(); };
    services.removeGameModel = [] { ModelDataMgr::Instance().RemoveDataModel<Model_DHCGame>(); };
    SetGameAppServices(services);
}

void ClearDiceGameModel()
{
    SetGameAppServices(GameAppServices());
}
} // namespace DiceGame
