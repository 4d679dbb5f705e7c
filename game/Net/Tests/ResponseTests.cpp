#include "game/Net/Response.h"
#include "game/Net/Tests/GameNetFixture.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using SocketClass::MessageStruct;

namespace
{
// A panel or controller that records the MainIDs it was handed.
struct RecordingHandler : IExtensionResponse
{
    std::vector<int32_t> seen;
    void OnExtensionResponse(const MessageStruct& dataObj) override { seen.push_back(dataObj.MainID); }
};

struct RecordingBus : IEventSink
{
    std::vector<std::string> raised;
    std::vector<std::string> payloads;
    void SendEvent(const std::string& eventName, const MessageStruct& message) override
    {
        raised.push_back(eventName);
        payloads.push_back(message.Data ? std::string(message.Data->begin(), message.Data->end()) : "");
    }
};

class ResponseTest : public GameNetTest
{
protected:
    void SetUp() override
    {
        GameNetTest::SetUp();
        for (size_t i = 0; i < size_t(ResponseHandler::Count); ++i)
            Response::SetHandler(ResponseHandler(i), &m_Handlers[ResponseHandler(i)]);
        Response::SetEventSink(&m_Bus);
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
    }

    void Route(int32_t mainID)
    {
        MessageStruct message;
        message.MainID = mainID;
        message.Data = ByteArray{'h', 'i'};
        Response::OnExtensionResponse(message);
    }

    // Which handlers saw anything, by their enumerator.
    std::vector<ResponseHandler> Reached()
    {
        std::vector<ResponseHandler> reached;
        for (auto& [which, handler] : m_Handlers)
        {
            if (!handler.seen.empty())
                reached.push_back(which);
        }
        return reached;
    }

    std::map<ResponseHandler, RecordingHandler> m_Handlers;
    RecordingBus m_Bus;
    std::string m_Scene;
};

struct RouteCase
{
    const char* scene;
    int32_t mainID;
    std::vector<ResponseHandler> handlers;
    bool raisesEvent;
};

TEST_F(ResponseTest, RoutesByMainIDThenByScene)
{
    using H = ResponseHandler;
    const RouteCase cases[] = {
        // The panels' ranges win over every scene, and raise no event.
        {"2_Hall", 183, {H::VedioPanel}, false},
        {"DiceGame", 187, {H::VedioPanel}, false},
        {"1_Login", 192, {H::BindingPanel}, false},
        {"3_TAVO", 195, {H::BindingPanel}, false},
        // 186 and 188-190 lie between the ranges and go by scene.
        {"3_TAVO", 186, {H::GamePanelController_Phone}, true},
        {"2_Hall", 188, {H::HallPanelController_Phone}, true},
        {"2_Hall", 190, {H::HallPanelController_Phone}, true},
        {"2_Hall", 181, {H::HallPanelController_Phone}, true},
        {"2_Hall", 196, {H::HallPanelController_Phone}, true},
        {"1_Login", 10002, {H::ServerMsg}, false},
        {"0_Awake", 5, {H::ServerMsg}, false},
        {"5_Stone", 300, {H::StoneController_Phone}, true},
        {"6_VURU", 300, {H::FivePanelController_Phone}, true},
        {"4_VUZA", 300, {H::SearchPanelController_Phone}, true},
        {"DiceGame", 186, {}, true},
        // Unknown names, compared exactly.
        {"7_Other", 186, {}, false},
        {"2_hall", 186, {}, false},
        {"", 186, {}, false},
    };
    for (const RouteCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.mainID));
        for (auto& entry : m_Handlers)
            entry.second.seen.clear();
        m_Bus.raised.clear();
        m_Bus.payloads.clear();
        m_Scene = c.scene;
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
        LogCapture log;
        Route(c.mainID);
        EXPECT_EQ(Reached(), c.handlers);
        for (ResponseHandler which : c.handlers)
            EXPECT_EQ(m_Handlers[which].seen, std::vector<int32_t>{c.mainID});
        if (c.raisesEvent)
        {
            EXPECT_EQ(m_Bus.raised, std::vector<std::string>{std::to_string(c.mainID)});
            EXPECT_EQ(m_Bus.payloads, std::vector<std::string>{"hi"});
        }
        else
            EXPECT_TRUE(m_Bus.raised.empty());
        EXPECT_EQ(log.Count(), 0u);
    }
}

// A listener keyed by MainID takes only the name the router writes for it.
TEST(MsgIDTest, EventNamesAndBackOnlyInTheRoutersSpelling)
{
    EXPECT_EQ(EventName(MsgID::EnterBank), "2001");
    const std::pair<const char*, std::optional<MsgID>> cases[] = {
        {"113", MsgID::Points},
        {"10002", MsgID::LoggedInElsewhere},
        {"7", ToMsgID(7)},
        {"-1", ToMsgID(-1)},
        {"0113", std::nullopt},
        {"+113", std::nullopt},
        {" 113", std::nullopt},
        {"113a", std::nullopt},
        {"", std::nullopt},
        {"2147483648", std::nullopt},
        {"QuitDiceGame", std::nullopt},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(MsgIDFromText(text), id) << text;
}

TEST_F(ResponseTest, AbsentHandlerDropsTheMessageWithAnError)
{
    m_Scene = "2_Hall";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    RecordingHandler* video = &m_Handlers[ResponseHandler::VedioPanel];
    Response::RemoveHandler(ResponseHandler::VedioPanel, video);
    RecordingHandler* hall = &m_Handlers[ResponseHandler::HallPanelController_Phone];
    Response::RemoveHandler(ResponseHandler::HallPanelController_Phone, hall);
    {
        LogCapture log;
        Route(184);
        Route(10002);
        EXPECT_TRUE(log.Contains(LogModeError, "message 184 dropped: no VedioPanel"));
        EXPECT_TRUE(log.Contains(LogModeError, "message 10002 dropped: no HallPanelController_Phone"));
    }
    // No event for a hall message whose controller was missing; nothing else saw either one.
    EXPECT_TRUE(m_Bus.raised.empty());
    EXPECT_TRUE(Reached().empty());

    // The panel comes back and the next message is routed normally.
    Response::SetHandler(ResponseHandler::VedioPanel, video);
    Route(184);
    EXPECT_EQ(video->seen, std::vector<int32_t>{184});
}

TEST_F(ResponseTest, OnlyTheRegisteredHandlerRemovesItself)
{
    RecordingHandler later;
    Response::SetHandler(ResponseHandler::ServerMsg, &later);
    // An older object going away after the newer one woke leaves the newer one in place.
    Response::RemoveHandler(ResponseHandler::ServerMsg, &m_Handlers[ResponseHandler::ServerMsg]);
    m_Scene = "1_Login";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    Route(7);
    EXPECT_EQ(later.seen, std::vector<int32_t>{7});
}

TEST_F(ResponseTest, WithoutABusTheControllerStillGetsTheMessage)
{
    Response::SetEventSink(nullptr);
    m_Scene = "3_TAVO";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    Route(186);
    EXPECT_EQ(m_Handlers[ResponseHandler::GamePanelController_Phone].seen, std::vector<int32_t>{186});
}
} // namespace
