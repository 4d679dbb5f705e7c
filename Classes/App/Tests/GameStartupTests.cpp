// The game's start-up in the player: the network objects made at the first frame, the shell's
// send-messages reaching them, and server messages raised on the event bus.

#include "game/Framework/EventMgr.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/Response.h"
#include "game/Net/SocketWork.h"
#include "game/NetScripts/NetBehaviours.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/Startup/GameStartup.h"
#include "testing/game-framework/FrameworkFixture.h"

#include "Runtime/iPhone/ScriptSendMessageTarget.h"
#include "Runtime/iPhone/SendMessageQueue.h"
#include "base/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int32_t>& Heard()
{
    static std::vector<int32_t> heard;
    return heard;
}

class MainIDListener : public zrt::Object
{
    ZRT_CLASS(MainIDListener, zrt::Object)
public:
    bool HandleEvent(zrt::String*, zrt::Object* eventData1, zrt::Object*, zrt::Object*)
    {
        if (eventData1 != nullptr && eventData1->GetClass() == zrt::ClassOf<ScriptMessageStruct>())
            Heard().push_back(zrt::Unbox<ScriptMessageStruct>(eventData1).MainID);
        return false;
    }
};
} // namespace

ZRT_BEGIN_CLASS(MainIDListener, zrt::kGameAssemblyName, "")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

namespace
{
class GameStartupTest : public FrameworkTest
{
protected:
    // The game's start-up and, as the player adds it, the shell's send-messages to the scripts.
    void RegisterStartup() override
    {
        RegisterGameStartup();
        StartupDriver::Register(StartupLevel::Shell, "shell send-messages", &InstallScriptSendMessageTarget,
                                &RemoveScriptSendMessageTarget);
    }
    void SetUp() override
    {
        Heard().clear();
        FrameworkTest::SetUp();
        zrt::RegisterClasses<MainIDListener>();
    }
};

template <class T> bool Carries(const char* objectName)
{
    ZemraEngine::GameObject* holder = ZemraEngine::GameObject::Find(objectName);
    return ZemraEngine::Object::Alive(holder) && ZemraEngine::Object::Alive(holder->GetComponent<T>());
}

TEST_F(GameStartupTest, NetworkObjectsExistAfterTheFirstFrameAndTheShellReachesThem)
{
    EXPECT_TRUE(Carries<ServerClassBehaviour>("ServerClass"));
    EXPECT_TRUE(Carries<AndroidEventBehaviour>("AndroidEvent"));
    EXPECT_TRUE(Carries<SocketWorkBehaviour>("SocketWork"));
    EXPECT_NE(ServerClassBehaviour::serverClass(), nullptr);
    EXPECT_NE(SocketWorkBehaviour::socketWork(), nullptr);

    ZemraSendMessage("AndroidEvent", "GetWay", "2");
    LogCapture log;
    Frame();
    EXPECT_EQ(GameInfoForConfig::ShowWay(), 2);
    EXPECT_TRUE(log.ContainsText("ShowWay == 2"));
}

TEST_F(GameStartupTest, MessagesOfTheGamesAreRaisedOnTheEventBus)
{
    (void)EventMgr::Instance()->AddListener(zrt::New<MainIDListener>(), "2001");
    Response::SetLoadedScene(GameScene::DiceGame);
    SocketClass::MessageStruct message;
    message.MainID = 2001;
    Response::OnExtensionResponse(message);
    EXPECT_EQ(Heard(), std::vector<int32_t>{2001});
}

// The router keys its scenes by the level that loaded last, not by the scene that was set.
TEST_F(GameStartupTest, ALevelLoadTellsTheRouterItsScene)
{
    Response::SetLoadedScene(GameScene::Hall);
    ZemraEngine::Application::LoadLevel(0);
    Frames(2);
    const std::string level = zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName());
    ASSERT_NE(level, "2_Hall");
    EXPECT_EQ(Response::LoadedScene(), SceneOfLevel(level));
}

} // namespace
