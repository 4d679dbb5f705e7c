// The phone binding panel against the scripted fake game server: the code's countdown, the
// number a confirmed binding binds, the unbinding, the tips and the 113 after every reply.
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyStartup.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
SocketClass::SocketClass* gBindingClient = nullptr;
SocketClass::SocketClass* BindingClient()
{
    return gBindingClient;
}

struct FakeBindingView : IBindingView
{
    std::string PhoneText() const override { return phone; }
    std::string CodeText() const override { return code; }
    void SetPhoneText(const std::string& text) override { phone = text; }
    void SetCodeText(const std::string& text) override { code = text; }
    void SetPhoneEditable(bool value) override { editable = value; }
    void SetTexts(const std::string& sureText, const std::string& tipsText, const std::string& titleText,
                  const std::string& phoneHint) override
    {
        sure = sureText, tips = tipsText, title = titleText;
        if (!phoneHint.empty())
            phoneLabel = phoneHint;
    }
    void SetGetCode(bool enabled, const std::string& label) override
    {
        getCode = enabled, getCodeLabel = label;
    }
    void SetShown(bool value) override { shown = value; }

    std::string phone, code, sure, tips, title, getCodeLabel, phoneLabel;
    bool editable = false, getCode = true, shown = false;
};

class BindingFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The lobby as the player starts it: the live panel is part of its state; the network
        // run's driver stops it.
        RegisterLobbyStartup();
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(LOBBY_SCENARIOS "/binding.scenario", error);
        ASSERT_NE(m_Server, nullptr) << error;
        Response::SetLoadedScene(GameScene::Hall);
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        ASSERT_TRUE(m_Client);
        gBindingClient = m_Client.get();
        JsonEvent::SetLiveClientQuery(&BindingClient);
        ASSERT_TRUE(RunFramesUntil([&] { return m_Connected; }));
        HallClass::str_BindingPhone = "0";
        HallClass::str_BindingPrice = "2000";
        BindingServices services;
        services.showTip = [this](const std::string& text) { m_Tip = text; };
        services.hideTip = [this] { m_Tip.clear(); };
        services.showBindingHint = [this](bool shown) { m_Hint = shown; };
        services.startNewbieGuide = [this] { ++m_GuideStarts; };
        m_Panel = std::make_unique<BindingPanel>(m_View, std::move(services));
        m_Panel->Awake();
    }
    void TearDown() override
    {
        m_Panel.reset();
        JsonEvent::SetLiveClientQuery(nullptr);
        gBindingClient = nullptr;
        m_Client.reset();
        m_Server.reset();
        SceneState::Reset();
    }
    // Frames of 20 ms: the connection's poll, then the panel's Update.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            if (m_Panel)
                m_Panel->Update(0.02f);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    size_t Sent(int32_t mainId) const
    {
        size_t count = 0;
        for (const auto& frame : m_Server->Received())
            count += frame.MainID == mainId ? 1 : 0;
        return count;
    }

    LogCapture m_Log;
    FakeBindingView m_View;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::unique_ptr<BindingPanel> m_Panel;
    bool m_Connected = false;
    std::string m_Tip;
    std::optional<bool> m_Hint;
    int m_GuideStarts = 0;
};

TEST_F(BindingFlowTest, TheConfirmedBindingBindsTheNumberTheCodeWasAskedFor)
{
    m_Panel->UpdateInfo();
    EXPECT_EQ(m_View.sure, "绑定");
    EXPECT_EQ(m_View.title, "绑定手机");
    EXPECT_EQ(m_View.phoneLabel, "请输入手机号");
    EXPECT_NE(m_View.tips.find("[FF0000]2000[-]"), std::string::npos);
    EXPECT_TRUE(m_View.editable);
    EXPECT_EQ(m_Hint, true);

    m_View.phone = "13800000001";
    m_Panel->OnBtn_GetCodeClick();
    // The code went out: the button counts down from 59, once a second.
    ASSERT_TRUE(RunFramesUntil([&] { return m_Panel->SendTime() == 59; }));
    EXPECT_FALSE(m_View.getCode);
    EXPECT_EQ(m_View.getCodeLabel, "重发（59）");
    EXPECT_EQ(HallClass::str_BindingPhone, "0"); // asking for a code binds nothing
    for (int frame = 0; frame < 50; ++frame)
        m_Panel->Update(0.02f);
    EXPECT_EQ(m_View.getCodeLabel, "重发（58）");

    // The player edits the field before confirming: the number asked for is the one bound.
    m_View.phone = "13800000009";
    m_View.code = "123456";
    m_Panel->OnBtn_SureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return HallClass::str_BindingPhone != "0"; }));
    EXPECT_EQ(HallClass::str_BindingPhone, "13800000001");
    EXPECT_EQ(m_View.phone, "13800000001");
    EXPECT_EQ(m_View.code, "");
    EXPECT_EQ(m_Tip, "绑定成功");
    EXPECT_EQ(m_GuideStarts, 0) << "the newbie guide is for players new to the game";
    EXPECT_TRUE(m_View.getCode); // the countdown ended at once
    EXPECT_EQ(m_View.getCodeLabel, "获取验证码");
    EXPECT_EQ(m_Panel->SendTime(), 60);
    EXPECT_EQ(m_View.sure, "解绑");
    // The bound number is shown, not asked for.
    EXPECT_EQ(m_View.phoneLabel, "手机号");
    EXPECT_FALSE(m_View.editable);
    EXPECT_EQ(m_Hint, false);
    // The tip closes 3 s after it showed; every reply was followed by 113.
    for (int frame = 0; frame < 160 && !m_Tip.empty(); ++frame)
        m_Panel->Update(0.02f);
    EXPECT_TRUE(m_Tip.empty());
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) == 3; }));

    // Unbinding: the code for the bound number, then the confirmation empties the number.
    m_Panel->OnBtn_GetCodeClick();
    m_View.code = "654321";
    m_Panel->OnBtn_SureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return HallClass::str_BindingPhone.empty(); }));
    EXPECT_EQ(m_View.phone, "");
    EXPECT_EQ(m_View.sure, "绑定");
    EXPECT_EQ(m_Hint, true);
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) == 5; }));
    const auto frames = m_Server->Received();
    EXPECT_EQ(frames[0].Text(), R"({"PhoneNumber":"13800000001"})");

    // Neither the number nor the code reached the log.
    for (const CapturedLogEntry& entry : m_Log.Entries())
        for (const char* secret : {"13800000001", "123456", "654321"})
            EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
}

// A double tap on 获取验证码 asks for one code (one text message to the phone), and the
// countdown runs once a second from it; a refused request lets the next press ask again, and one
// that is never answered is given up, saying so.
TEST_F(BindingFlowTest, ADoubleTapAsksForOneCode)
{
    m_View.phone = "13800000001";
    m_Panel->OnBtn_GetCodeClick();
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) >= 2; }));
    ASSERT_EQ(Sent(191), 1u);
    EXPECT_EQ(m_View.getCodeLabel, "重发（59）");
    for (int frame = 0; frame < 50; ++frame)
        m_Panel->Update(0.02f);
    EXPECT_EQ(m_View.getCodeLabel, "重发（58）");
    for (int second = 0; second < 58; ++second)
        m_Panel->Update(1.0f);
    ASSERT_TRUE(m_View.getCode);

    m_View.phone = "13800000002";
    m_Panel->OnBtn_GetCodeClick();
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) >= 3; }));
    ASSERT_EQ(Sent(191), 2u);
    EXPECT_EQ(m_Tip, "号码格式错误");
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) >= 4; }));
    EXPECT_EQ(Sent(191), 3u);

    // A number the server never answers for (the tips shown so far closed first).
    m_Panel->Update(4.0f);
    m_View.phone = "13800000003";
    m_Panel->OnBtn_GetCodeClick();
    m_Panel->Update(0.02f);
    m_Panel->OnBtn_GetCodeClick();
    m_Panel->Update(static_cast<float>(kReplyWaitSeconds));
    EXPECT_EQ(m_Tip, kNoReplyText);
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(191) == 5; }));
    m_Panel->Update(static_cast<float>(kReplyWaitSeconds)); // given up again

    // Accepted, but the code never goes out: the button works again later, without that tip.
    m_View.phone = "13800000004";
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Tip == "验证码请求成功"; }));
    m_Panel->OnBtn_GetCodeClick();
    m_Panel->Update(4.0f);
    ASSERT_TRUE(m_Tip.empty());
    m_Panel->Update(static_cast<float>(kReplyWaitSeconds));
    EXPECT_TRUE(m_Tip.empty());
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(191) == 7; }));
    EXPECT_EQ(Sent(191), 7u);
}

// A double tap on 绑定 confirms once; once its result came the next press confirms again, and a
// confirmation never answered is given up, saying so, after which a press sends again.
TEST_F(BindingFlowTest, ADoubleTapConfirmsOnce)
{
    m_View.phone = "13800000001";
    m_View.code = "123456";
    m_Panel->OnBtn_SureClick();
    m_Panel->OnBtn_SureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) >= 1; }));
    EXPECT_EQ(m_Tip, "绑定成功");
    // A second confirmation would have gone out before the 113 that followed the first's result.
    EXPECT_EQ(Sent(192), 1u);

    // Unbinding after the binding's result: its press is sent, once.
    m_View.code = "654321";
    m_Panel->OnBtn_SureClick();
    m_Panel->OnBtn_SureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return HallClass::str_BindingPhone.empty(); }));
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) >= 2; }));
    EXPECT_EQ(Sent(194), 1u);

    // A code the server never answers: given up after the reply's wait, and sent again after.
    m_Panel->Update(4.0f);
    ASSERT_TRUE(m_Tip.empty());
    m_View.code = "000000";
    m_Panel->OnBtn_SureClick();
    m_Panel->Update(0.02f);
    m_Panel->OnBtn_SureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(192) == 2; }));
    EXPECT_TRUE(m_Tip.empty());
    m_Panel->Update(static_cast<float>(kReplyWaitSeconds));
    EXPECT_EQ(m_Tip, kNoReplyText);
    m_Panel->OnBtn_SureClick();
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(192) == 3; }));
}

TEST_F(BindingFlowTest, RefusalsShowTheirTextAndTheCountdownEndsAfter59Seconds)
{
    m_View.phone = "13800000002";
    m_Panel->OnBtn_GetCodeClick();
    ASSERT_TRUE(RunFramesUntil([&] { return m_Tip == "号码格式错误"; }));
    EXPECT_TRUE(m_View.getCode);
    EXPECT_EQ(m_Panel->SendTime(), 60);
    ASSERT_TRUE(RunFramesUntil([&] { return Sent(113) == 1; }));

    // A reply without '%' is ignored; a successful 195 counts down 59 steps, then the button
    // is back.
    SocketClass::MessageStruct message;
    message.MainID = 195;
    message.Data = ByteArray{'0'};
    m_Panel->OnExtensionResponse(message);
    EXPECT_EQ(m_Panel->SendTime(), 60);
    const std::string sent = "0%验证码已发送";
    message.Data = ByteArray(sent.begin(), sent.end());
    m_Panel->OnExtensionResponse(message);
    for (int second = 0; second < 58; ++second)
        m_Panel->Update(1.0f);
    EXPECT_EQ(m_View.getCodeLabel, "重发（1）");
    EXPECT_FALSE(m_View.getCode);
    m_Panel->Update(1.0f);
    EXPECT_TRUE(m_View.getCode);
    EXPECT_EQ(m_View.getCodeLabel, "获取验证码");
    EXPECT_EQ(m_Panel->SendTime(), 60);

    // Two codes sent (the button pressed twice before the first reply): one countdown, started
    // over by the second, still counting one second a second.
    m_Panel->OnExtensionResponse(message);
    m_Panel->Update(1.0f);
    m_Panel->OnExtensionResponse(message);
    for (int second = 0; second < 29; ++second)
        m_Panel->Update(1.0f);
    EXPECT_EQ(m_View.getCodeLabel, "重发（30）");
    EXPECT_FALSE(m_View.getCode);

    // In a game left open for a week the countdown still steps once a second of 20 ms frames (a
    // float clock that far out no longer moves by them).
    m_Panel->Update(7 * 24 * 3600.0f);
    m_Panel->OnExtensionResponse(message);
    for (int frame = 0; frame < 49; ++frame)
        m_Panel->Update(0.02f);
    EXPECT_EQ(m_View.getCodeLabel, "重发（59）");
    m_Panel->Update(0.02f);
    m_Panel->Update(0.02f);
    EXPECT_EQ(m_View.getCodeLabel, "重发（58）");
}
} // namespace
