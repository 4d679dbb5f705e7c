// The strongbox window against the scripted fake game server: entering, the keypad, deposits,
// draws, the remembered password and the password change. Replies reach the window as the
// event bus delivers them: after the hall's controller, under the MainID's name.
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/StrongboxStartup.h"
#include "game/Strongbox/Win_Bank.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/fake-game-server/GameNetRun.h"
#include "testing/fake-game-server/ScenarioConnection.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace
{
struct BankDialogSeen
{
    IBankView::Dialog form;
    std::string text;
    float seconds;
};

struct FakeBankView : IBankView
{
    using Key = std::pair<BankPanel, std::string>;
    // The balances' prefabs read "0" until something is written into them.
    void MakePanel(BankPanel panel) override
    {
        if (panel == BankPanel::Deposit || panel == BankPanel::DrawMoney)
            for (const char* balance : {"ProtectPoints", "UsedPoints"})
                texts[{panel, balance}] = "0";
    }
    void SetPanelShown(BankPanel panel, bool shown) override { panels[panel] = shown; }
    void DestroyPanel(BankPanel panel) override
    {
        panels.erase(panel);
        std::erase_if(texts, [&](const auto& entry) { return entry.first.first == panel; });
        destroyedPanels.push_back(panel);
    }
    void SetShown(BankPanel panel, const std::string& widget, bool shown) override
    {
        this->shown[{panel, widget}] = shown;
    }
    bool IsShown(BankPanel panel, const std::string& widget) const override
    {
        const auto found = shown.find({panel, widget});
        return found != shown.end() && found->second;
    }
    void SetText(BankPanel panel, const std::string& widget, const std::string& text) override
    {
        texts[{panel, widget}] = text;
    }
    std::string Text(BankPanel panel, const std::string& widget) const override
    {
        const auto found = texts.find({panel, widget});
        return found != texts.end() ? found->second : std::string();
    }
    void SetChecked(bool value) override { checked = value; }
    bool IsChecked() const override { return checked; }
    void SetColliderEnabled(BankPanel panel, const std::string& widget, bool enabled) override
    {
        colliders[{panel, widget}] = enabled;
    }
    void ShowDialog(Dialog form, const std::string& text, float seconds) override
    {
        dialogs.push_back({form, text, seconds});
    }
    void DestroyWindow() override { windowDestroyed = true; }
    std::string CopyBuffer() const override { return copied; }

    bool PanelShown(BankPanel panel) const
    {
        const auto found = panels.find(panel);
        return found != panels.end() && found->second;
    }
    std::string LastDialog() const { return dialogs.empty() ? std::string() : dialogs.back().text; }

    std::map<BankPanel, bool> panels;
    std::map<Key, bool> shown;
    std::map<Key, std::string> texts;
    std::map<Key, bool> colliders;
    std::vector<BankDialogSeen> dialogs;
    std::vector<BankPanel> destroyedPanels;
    bool checked = false;
    bool windowDestroyed = false;
    std::string copied; // the device's copy buffer
};

// The hall as the router needs it: it takes its messages (the strongbox's are not its own).
struct IgnoringHall : IExtensionResponse
{
    void OnExtensionResponse(const SocketClass::MessageStruct&) override {}
};

// The event bus as far as the strongbox listens to it.
struct BankEventSink : IEventSink
{
    void SendEvent(const std::string&, const SocketClass::MessageStruct& message) override
    {
        if (window)
            window->HandleEvent(message);
    }
    Win_Bank* window = nullptr;
};

class StrongboxFlowTest : public ::testing::Test
{
    // First, so the network layer outlives what the test makes.
    GameNetRun m_Net;

protected:
    void SetUp() override
    {
        // The strongbox as the player starts it, and the relief fund the window updates, which
        // is the running guild's; the network run's driver stops both.
        RegisterStrongboxStartup();
        RegisterGuildStateStartup();
        Response::SetLoadedScene(SceneOfLevel(m_Scene));
        Response::SetHandler(ResponseHandler::HallPanelController_Phone, &m_Hall);
        Response::SetHandler(ResponseHandler::GamePanelController_Phone, &m_Hall);
        Response::SetEventSink(&m_Sink);
        UserInfo::str_UserID() = "1001";
        m_Window = std::make_unique<Win_Bank>(m_View);
        m_Sink.window = m_Window.get();
        std::string error;
        // The player's frames at 20 ms each.
        ASSERT_TRUE(m_Connection.Start(std::string(STRONGBOX_SCENARIOS "/") + ScenarioFile(), error,
                                       [this]
                                       {
                                           m_Window->Update(0.02f);
                                           ++m_Frames;
                                       }))
            << error;
        m_Server = &m_Connection.Server();
    }
    virtual const char* ScenarioFile() const { return "strongbox.scenario"; }
    void TearDown() override
    {
        m_Sink.window = nullptr;
        SceneState::Reset();
    }
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        return m_Connection.RunFramesUntil(done);
    }
    std::vector<int32_t> ReceivedIds() const { return m_Connection.ReceivedIds(); }
    static void Receive(int32_t mainId, const std::string& text)
    {
        ScenarioConnection::Receive(mainId, text);
    }
    // Enters from the hall and waits for the balances.
    void EnterFromHall()
    {
        m_Window->ShowDepositPanel();
        ASSERT_TRUE(RunFramesUntil([&] { return Bank::BankPoints == 1234567; }));
    }
    void Press(BankPanel panel, const char* name) { m_Window->OnClick(panel, name); }
    std::string Text(BankPanel panel, const char* widget) const { return m_View.Text(panel, widget); }

    LogCapture m_Log;
    FakeBankView m_View;
    IgnoringHall m_Hall;
    BankEventSink m_Sink;
    std::string m_Scene = "2_Hall";
    std::unique_ptr<Win_Bank> m_Window;
    int m_Frames = 0; // of 20 ms each
    ScenarioConnection m_Connection;
    FakeGameServer::FakeGameServer* m_Server = nullptr;
};

TEST_F(StrongboxFlowTest, EnteringShowsTheBalancesWithSeparators)
{
    EnterFromHall();
    ASSERT_EQ(m_Server->Received().size(), 1u);
    EXPECT_EQ(m_Server->Received()[0].Text(), R"({"userid":"1001"})");
    EXPECT_TRUE(m_View.PanelShown(BankPanel::Deposit));
    EXPECT_EQ(Text(BankPanel::Deposit, "ProtectPoints"), "1,234,567");
    EXPECT_EQ(Text(BankPanel::Deposit, "UsedPoints"), "12,345");
    EXPECT_EQ(Bank::WalletPoints, 12345);
    EXPECT_FALSE(Bank::bLock);
    EXPECT_FALSE(m_View.IsShown(BankPanel::Deposit, "Label_PassError"));
}

TEST_F(StrongboxFlowTest, KeypadCapsAtTheWalletAndClearsWhenDeleteIsHeld)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "Input");
    ASSERT_TRUE(m_View.PanelShown(BankPanel::InputNum));
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多12,345");
    for (const char* key : {"9", "9", "10"})
        Press(BankPanel::InputNum, key);
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "12,345") << "990,000 is capped at the wallet";
    Press(BankPanel::InputNum, "DeleteBtn");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "1,234");

    // Held for 0.8 s: the amount is gone, and the click after the release leaves it empty.
    m_Window->OnDeletePress(true);
    m_Window->Update(0.5f);
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "1,234");
    m_Window->Update(0.31f);
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "");
    m_Window->OnDeletePress(false);
    Press(BankPanel::InputNum, "DeleteBtn");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多12,345");

    // 万 on nothing does nothing; 0 then 5 reads 5; a press released early clears nothing.
    Press(BankPanel::InputNum, "10");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "");
    Press(BankPanel::InputNum, "11");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "0");
    Press(BankPanel::InputNum, "5");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "5");
    m_Window->OnDeletePress(true);
    m_Window->Update(0.5f);
    m_Window->OnDeletePress(false);
    m_Window->Update(1.0f);
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "5");

    // In a game left open for a week the hold is still timed by the frames' 0.02 s (a float
    // clock that far out no longer moves by them).
    m_Window->Update(7 * 24 * 3600.0f);
    m_Window->OnDeletePress(true);
    for (int frame = 0; frame < 39; ++frame)
        m_Window->Update(0.02f);
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "5");
    m_Window->Update(0.02f);
    m_Window->Update(0.02f);
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "");
    m_Window->OnDeletePress(false);
    Press(BankPanel::InputNum, "5");

    // 确定 hands the digits back and the keypad is gone; the next opening makes a new one.
    Press(BankPanel::InputNum, "12");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "5");
    EXPECT_FALSE(m_Window->HasPanel(BankPanel::InputNum));
    EXPECT_EQ(m_View.destroyedPanels, std::vector<BankPanel>{BankPanel::InputNum});

    // 确定 on an empty keypad gives an empty amount.
    Press(BankPanel::Deposit, "Input");
    Press(BankPanel::InputNum, "DeleteBtn");
    Press(BankPanel::InputNum, "12");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "");
}

// The keypad's field also takes a keyboard: what is typed there is held to the keys' rules.
TEST_F(StrongboxFlowTest, AmountTypedIntoTheKeypadIsItsDigitsWithinTheBalance)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "Input");
    auto type = [&](const std::string& text)
    {
        m_View.SetText(BankPanel::InputNum, "Input", text);
        m_Window->OnInputChange(BankPanel::InputNum, "Input");
        return Text(BankPanel::InputNum, "Input");
    };
    const std::pair<const char*, const char*> cases[] = {
        {"12abc你好", "12"}, {"1,2345", "12,345"}, {"99999999", "12,345"}, {"99999999999999999999", "12,345"},
        {"007", "7"},        {"-5", "5"},
    };
    for (const auto& [typed, amount] : cases)
        EXPECT_EQ(type(typed), amount) << typed;
    EXPECT_EQ(type("abc"), "");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多12,345");

    type("99999999");
    Press(BankPanel::InputNum, "12");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "12,345");
}

TEST_F(StrongboxFlowTest, KeypadCapFollowsTheLatestBalanceAndSurvivesOverflow)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "Input");
    // A new enter reply while the keypad is open lowers the wallet: the cap follows.
    Receive(2001, R"({"ret":"1","info":{"bPoint":"9223372036854775807","aPoint":"500","isLock":"0"}})");
    Press(BankPanel::InputNum, "9");
    Press(BankPanel::InputNum, "9");
    Press(BankPanel::InputNum, "9");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "500");
    Press(BankPanel::InputNum, "CloseBtn");
    EXPECT_FALSE(m_Window->HasPanel(BankPanel::InputNum));

    // With the largest balance, nineteen nines and 万 pass 64 bits: the amount is the cap.
    Press(BankPanel::Deposit, "DrawToggle");
    Press(BankPanel::DrawMoney, "InputPoints");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多9,223,372,036,854,775,807");
    for (int i = 0; i < 18; ++i)
        Press(BankPanel::InputNum, "9");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "999,999,999,999,999,999");
    Press(BankPanel::InputNum, "10");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "9,223,372,036,854,775,807");
    Press(BankPanel::InputNum, "12");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPoints/Num"), "9,223,372,036,854,775,807");
}

TEST_F(StrongboxFlowTest, DepositIsSentOnceThenRefreshesThePoints)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "OKBtn");
    EXPECT_EQ(m_View.LastDialog(), "取入点数不能为空");
    EXPECT_EQ(m_View.dialogs.back().seconds, 1);

    m_View.SetText(BankPanel::Deposit, "PassWord", "345");
    Press(BankPanel::Deposit, "OKBtn");
    EXPECT_EQ(m_View.dialogs.back().form, IBankView::Dialog::Confirm);
    EXPECT_EQ(m_View.LastDialog(), "确定存入？");
    m_Window->OnDialogOk();
    EXPECT_TRUE(m_Window->IsTransferPending());
    // While the reply is awaited neither the button nor a second confirm sends again.
    const size_t dialogs = m_View.dialogs.size();
    Press(BankPanel::Deposit, "OKBtn");
    m_Window->OnDialogOk();
    EXPECT_EQ(m_View.dialogs.size(), dialogs);

    ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == "存入成功！"; }));
    ASSERT_TRUE(m_Server->WaitForReceived(3, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{2001, 2003, 113}));
    EXPECT_EQ(m_Server->Received()[1].Text(), R"({"userid":"1001","point":"345"})");
    EXPECT_EQ(Text(BankPanel::Deposit, "ProtectPoints"), "1,234,912");
    EXPECT_EQ(Text(BankPanel::Deposit, "UsedPoints"), "12,000");
    EXPECT_FALSE(m_Window->IsTransferPending());

    // A refused deposit shows its reason for 2 s.
    m_View.SetText(BankPanel::Deposit, "PassWord", "99");
    Press(BankPanel::Deposit, "OKBtn");
    m_Window->OnDialogOk();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == "转入银行点数超过可转上限"; }));
    EXPECT_EQ(m_View.dialogs.back().seconds, 2);
    EXPECT_EQ(Bank::WalletPoints, 12000);
}

// The window closed while a deposit's or a draw's reply is awaited: the transfer goes on at the
// server and its reply finds no window, so the closing asks for the points after it, and the
// scene beneath shows what the transfer left.
TEST_F(StrongboxFlowTest, ClosingWhileATransferIsAwaitedStillRefreshesThePoints)
{
    EnterFromHall();
    // Closed with nothing awaited, it asks for nothing.
    Press(BankPanel::Deposit, "CloseBtn");
    EXPECT_TRUE(m_View.windowDestroyed);
    for (int frame = 0; frame < 10; ++frame)
        m_Window->Update(0.02f);
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{2001}));

    m_View.windowDestroyed = false;
    m_View.SetText(BankPanel::Deposit, "PassWord", "345");
    Press(BankPanel::Deposit, "OKBtn");
    m_Window->OnDialogOk();
    ASSERT_TRUE(m_Window->IsTransferPending());
    Press(BankPanel::Deposit, "CloseBtn");
    EXPECT_TRUE(m_View.windowDestroyed);
    m_Sink.window = nullptr; // its listeners went with it
    ASSERT_TRUE(m_Server->WaitForReceived(3, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{2001, 2003, 113}));
}

TEST_F(StrongboxFlowTest, DrawNeedsAPasswordAndShowsRefusalsUnderIt)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    EXPECT_FALSE(m_View.PanelShown(BankPanel::Deposit));
    EXPECT_TRUE(m_View.PanelShown(BankPanel::DrawMoney));
    // The switch shows what the last reply stored and asks nothing.
    EXPECT_EQ(Text(BankPanel::DrawMoney, "ProtectPoints"), "1,234,567");
    EXPECT_EQ(m_Server->Received().size(), 1u);

    Press(BankPanel::DrawMoney, "AllMoneyBtn");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPoints/Num"), "1,234,567");
    // No password: refused here, nothing asked of the server.
    Press(BankPanel::DrawMoney, "OKBtn");
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"));
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPassWord/Tips"), "密码不能为空");
    EXPECT_TRUE(m_View.dialogs.empty());

    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "wrong-pass");
    m_Window->OnInputChange(BankPanel::DrawMoney, "InputPassWord");
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"));
    Press(BankPanel::DrawMoney, "OKBtn");
    EXPECT_EQ(m_View.LastDialog(), "确定取出?");
    m_Window->OnDialogOk();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"); }));
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPassWord/Tips"), "密码错误");
    EXPECT_EQ(m_Server->Received()[1].Text(),
              R"({"userid":"1001","passwd":"0c3ffd67ca981f47e54938f3aad08e07","point":"1234567"})");
    // The next edit takes the error away.
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "888888");
    m_Window->OnInputChange(BankPanel::DrawMoney, "InputPassWord");
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"));

    // The right password draws; the relief fund's points label takes the new wallet.
    struct Elements : IClubElements
    {
        void SetShown(const std::string&, bool) override {}
        bool IsShown(const std::string&) const override { return false; }
        void SetText(const std::string& element, const std::string& text) override { texts[element] = text; }
        std::string Text(const std::string& element) const override
        {
            return texts.count(element) ? texts.at(element) : std::string();
        }
        void SetEnabled(const std::string&, bool) override {}
        std::map<std::string, std::string> texts;
    } dole;
    ClubDolePanel dolePanel(dole);
    dolePanel.Awake();
    Press(BankPanel::DrawMoney, "OKBtn");
    m_Window->OnDialogOk();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == "取出成功！"; }));
    // All of the strongbox drawn: the balances follow the 1,234,567 points taken out.
    EXPECT_EQ(Text(BankPanel::DrawMoney, "ProtectPoints"), "0");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "UsedPoints"), "1,246,912");
    EXPECT_EQ(dole.texts["Lb_MyPoint"], "1246912");
    ASSERT_TRUE(RunFramesUntil([&] { return m_Server->Received().size() == 4; }));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{2001, 2004, 2004, 113}));
}

// The draw panel's own stops and touches: an empty amount is told for a second and asks nothing,
// a touch on the help text hides it, a touch on the background hides the panel's tip and the
// error under the password.
TEST_F(StrongboxFlowTest, TheDrawPanelStopsAnEmptyAmountAndItsTouchesHideItsNotes)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "888888");
    Press(BankPanel::DrawMoney, "OKBtn");
    ASSERT_EQ(m_View.dialogs.size(), 1u);
    EXPECT_EQ(m_View.dialogs[0].form, IBankView::Dialog::Timed);
    EXPECT_EQ(m_View.dialogs[0].text, "取出点数不能为空");
    EXPECT_EQ(m_View.dialogs[0].seconds, 1.0f);
    m_Window->OnDialogOk();
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{2001}));

    Press(BankPanel::DrawMoney, "HelpBtn");
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "HelpTips"));
    Press(BankPanel::DrawMoney, "HelpTips");
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "HelpTips"));

    Press(BankPanel::DrawMoney, "AllMoneyBtn");
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "");
    Press(BankPanel::DrawMoney, "OKBtn");
    ASSERT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"));
    m_View.SetShown(BankPanel::DrawMoney, "Tips", true);
    Press(BankPanel::DrawMoney, "BG");
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "Tips"));
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"));
    // The panel stays as it was otherwise: its amount, and the help text still hidden.
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPoints/Num"), "1,234,567");
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "HelpTips"));
}

TEST_F(StrongboxFlowTest, TooManyWrongPasswordsLockTheDrawPanelWithoutAText)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "BottomInfo"));
    Receive(2004, R"({"ret":"0","info":{"reasonType":"1009"}})");
    EXPECT_TRUE(Bank::bLock);
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "Label_PassError"));
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "BottomInfo"));
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"));
    EXPECT_TRUE(m_Log.ContainsText("++++++++++++++++++++: 1009"));
}

TEST_F(StrongboxFlowTest, FromAGameTheDrawPanelStandsAlone)
{
    m_Scene = "3_TAVO";
    Response::SetLoadedScene(SceneOfLevel(m_Scene));
    m_Window->ShowDrawMoneyPanel();
    // Until a reply tells the lock, the panel has the unlocked look, not both notes over each other.
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "BottomInfo"));
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "Label_PassError"));
    ASSERT_TRUE(RunFramesUntil([&] { return Bank::BankPoints == 1234567; }));
    EXPECT_EQ(Text(BankPanel::DrawMoney, "ProtectPoints"), "1,234,567");
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "DepositToggle"));
    EXPECT_FALSE(m_View.IsShown(BankPanel::DrawMoney, "PasteBtn"));
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "PasteBtn2"));
    EXPECT_FALSE((m_View.colliders[{BankPanel::DrawMoney, "DepositToggle"}]));
    Press(BankPanel::DrawMoney, "DepositToggle");
    EXPECT_FALSE(m_Window->HasPanel(BankPanel::Deposit));
    EXPECT_EQ(ReceivedIds(), std::vector<int32_t>{2001});
}

// Until the server's balances come (or when it refuses the entry) no figure shows, and "全部"
// takes none, whatever an earlier window left in Bank.
TEST_F(StrongboxFlowTest, NoBalancesShowUntilTheServersCome)
{
    Bank::BankPoints = 500;
    Bank::WalletPoints = 700;
    struct Case
    {
        bool fromHall;
        const char* reply; // none: the reply is still awaited
    };
    for (const Case& c : {Case{true, nullptr}, Case{false, nullptr},
                          Case{true, R"({"code":2001,"ret":"0","info":{"reasonType":"1010"}})"},
                          Case{false, R"({"code":2001,"ret":"0","info":{"reasonType":"1010"}})"}})
    {
        SCOPED_TRACE(std::string(c.fromHall ? "hall" : "game") + (c.reply ? ", refused" : ", awaited"));
        m_View = FakeBankView();
        m_Window = std::make_unique<Win_Bank>(m_View);
        m_Sink.window = m_Window.get();
        const BankPanel panel = c.fromHall ? BankPanel::Deposit : BankPanel::DrawMoney;
        c.fromHall ? m_Window->ShowDepositPanel() : m_Window->ShowDrawMoneyPanel();
        if (c.reply != nullptr)
        {
            Receive(2001, c.reply);
            // The refusal says why, whichever panel asked.
            EXPECT_EQ(m_View.LastDialog(), "请前往星河聚彩放弃点数");
        }
        EXPECT_EQ(Text(panel, "ProtectPoints"), "");
        EXPECT_EQ(Text(panel, "UsedPoints"), "");
        Press(panel, "AllMoneyBtn");
        EXPECT_EQ(Text(panel, c.fromHall ? "PassWord" : "InputPoints/Num"), "");
    }
}

// A transfer's answer shows on the panel in front, also when the player switched panels while
// it was awaited, and an open keypad holds to the balance it leaves.
TEST_F(StrongboxFlowTest, ATransfersBalancesReachThePanelShownAndTheKeypad)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    Receive(2003, R"({"code":2003,"ret":"1","info":{"bPoint":"1234912","aPoint":"12000"}})");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "ProtectPoints"), "1,234,912");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "UsedPoints"), "12,000");

    m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "1,000,000");
    Press(BankPanel::DrawMoney, "InputPoints");
    ASSERT_EQ(Text(BankPanel::InputNum, "Input"), "1,000,000");
    Press(BankPanel::DrawMoney, "DepositToggle");
    Receive(2004, R"({"ret":"1","info":{"bPoint":"234567","aPoint":"1012345"}})");
    EXPECT_EQ(Text(BankPanel::Deposit, "ProtectPoints"), "234,567");
    EXPECT_EQ(Text(BankPanel::Deposit, "UsedPoints"), "1,012,345");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "234,567") << "capped at what is left";
    for (int digit = 0; digit < 6; ++digit)
        Press(BankPanel::InputNum, "DeleteBtn");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多234,567");
    Receive(2004, R"({"ret":"1","info":{"bPoint":"1500","aPoint":"1245412"}})");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多1,500") << "the hint follows too";
}

// Everything drawn, the amount taken no longer stands on the panel beside a strongbox of 0; an
// amount past what a transfer or a correction leaves comes down to it; one within it stays.
TEST_F(StrongboxFlowTest, AnAmountPastTheNewBalanceComesDownToIt)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "AllMoneyBtn");
    Press(BankPanel::Deposit, "DrawToggle");
    Press(BankPanel::DrawMoney, "AllMoneyBtn");
    ASSERT_EQ(Text(BankPanel::DrawMoney, "InputPoints/Num"), "1,234,567");
    Receive(2004, R"({"ret":"1","info":{"bPoint":"0","aPoint":"1246912"}})");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "ProtectPoints"), "0");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPoints/Num"), "");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "12,345") << "within the larger wallet";

    Receive(113, "113%score%5000");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "5,000");
    Receive(2003, R"({"ret":"1","info":{"bPoint":"5000","aPoint":"0"}})");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "");
    m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "4,000");
    Receive(2001, R"({"ret":"1","info":{"bPoint":"5000","aPoint":"0","isLock":"0"}})");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPoints/Num"), "4,000");
}

// The operator tops the wallet up or corrects it while the strongbox is open: the points the
// scene then asks for (113) are the wallet the panels and the keypad go by, as the scene behind
// shows them; a reply without a figure leaves them.
TEST_F(StrongboxFlowTest, APointsChangeWhileOpenReachesTheWalletAndTheKeypad)
{
    EnterFromHall();
    Receive(113, "113%score%19345");
    EXPECT_EQ(Text(BankPanel::Deposit, "UsedPoints"), "19,345");
    Press(BankPanel::Deposit, "AllMoneyBtn");
    EXPECT_EQ(Text(BankPanel::Deposit, "PassWord"), "19,345");

    Press(BankPanel::Deposit, "Input");
    for (const char* key : {"9", "9", "10"})
        Press(BankPanel::InputNum, key);
    ASSERT_EQ(Text(BankPanel::InputNum, "Input"), "19,345");
    Receive(113, "113%score%800");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input"), "800") << "a correction downwards caps the amount";
    for (int digit = 0; digit < 3; ++digit)
        Press(BankPanel::InputNum, "DeleteBtn");
    EXPECT_EQ(Text(BankPanel::InputNum, "Input/Label"), "本次最多800");
    EXPECT_EQ(Text(BankPanel::Deposit, "UsedPoints"), "800");
    Press(BankPanel::InputNum, "CloseBtn");

    Press(BankPanel::Deposit, "DrawToggle");
    for (const char* odd : {"113%score", "113%score%lots", "113%score%-5"})
    {
        SCOPED_TRACE(odd);
        Receive(113, odd);
        EXPECT_EQ(Text(BankPanel::DrawMoney, "UsedPoints"), "800");
        EXPECT_EQ(Bank::WalletPoints, 800);
    }
    // A wallet spent to nothing is a figure too.
    Receive(113, "113%score%0");
    EXPECT_EQ(Text(BankPanel::DrawMoney, "UsedPoints"), "0");
    EXPECT_EQ(Bank::WalletPoints, 0);
    EXPECT_EQ(Text(BankPanel::DrawMoney, "ProtectPoints"), "1,234,567");
}

TEST_F(StrongboxFlowTest, EnterFailuresShowTheirReason)
{
    m_Window->ShowDepositPanel();
    Receive(2001, R"({"code":2001,"ret":"0","info":{"reasonType":"1010"}})");
    EXPECT_EQ(m_View.LastDialog(), "请前往星河聚彩放弃点数");
    EXPECT_EQ(m_View.dialogs.back().form, IBankView::Dialog::Timed);
    EXPECT_EQ(m_View.dialogs.back().seconds, 2);

    Receive(2001, R"({"code":2001,"ret":"0","info":{"reasonType":"1001"}})");
    EXPECT_EQ(m_View.LastDialog(), "链接失败，请稍后重试");
    EXPECT_EQ(m_View.dialogs.back().form, IBankView::Dialog::Notice);
    EXPECT_FALSE(m_View.windowDestroyed);
    m_Window->OnDialogOk();
    EXPECT_TRUE(m_View.windowDestroyed);

    // Neither "1" nor "0", or points that are no 64-bit number: nothing changes.
    Receive(2001, R"({"ret":"2","info":{"bPoint":"5","aPoint":"5"}})");
    Receive(2001, R"({"ret":"1","info":{"bPoint":"99999999999999999999","aPoint":"5"}})");
    EXPECT_EQ(Bank::BankPoints, 0);
    EXPECT_TRUE(m_Log.Contains(LogModeWarning, "without whole points"));
}

TEST_F(StrongboxFlowTest, BalancesReadAsTheServersWriteTheFigures)
{
    EnterFromHall();
    // Text or number, blanks around the digits or a sign before them: the figure; a fraction,
    // an exponent, nothing or null keep the balance shown.
    const std::pair<const char*, const char*> cases[] = {
        {R"(" 123456")", "123,456"},
        {R"("+5")", "5"},
        {R"("0123456 ")", "123,456"},
        {"9007199254740993", "9,007,199,254,740,993"},
        {"123456.0", "9,007,199,254,740,993"},
        {"1e5", "9,007,199,254,740,993"},
        {R"("")", "9,007,199,254,740,993"},
        {"null", "9,007,199,254,740,993"},
        {"-5", "-5"},
    };
    for (const auto& [figure, shown] : cases)
    {
        Receive(2001, std::string(R"({"ret":"1","info":{"bPoint":)") + figure + R"(,"aPoint":)" + figure +
                          R"(,"isLock":"0"}})");
        EXPECT_EQ(Text(BankPanel::Deposit, "ProtectPoints"), shown) << figure;
        EXPECT_EQ(Text(BankPanel::Deposit, "UsedPoints"), shown) << figure;
    }
}

TEST_F(StrongboxFlowTest, TheRememberedPasswordComesBackOnShow)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    const struct
    {
        std::optional<std::string> code;
        bool checked;
        const char* input;
    } cases[] = {
        {std::nullopt, false, ""},
        {"", false, ""},
        // The show empties the input before restoring: "1%" alone leaves it empty.
        {"1%", true, ""},
        {"0%secret", false, ""},
        {"1%secret", true, "secret"},
        // A password may hold '%': it comes back whole.
        {"1%50%off", true, "50%off"},
    };
    for (const auto& c : cases)
    {
        m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "typed");
        // Switching away saves the panel's state; the case's code replaces it, then back.
        Press(BankPanel::DrawMoney, "DepositToggle");
        Bank::BankCode = c.code;
        Press(BankPanel::Deposit, "DrawToggle");
        EXPECT_EQ(m_View.checked, c.checked) << c.code.value_or("(null)");
        EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPassWord"), c.input) << c.code.value_or("(null)");
    }
    // Closing saves the mark and the password.
    m_View.SetChecked(true);
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "abc%1");
    Press(BankPanel::DrawMoney, "CloseBtn");
    EXPECT_EQ(Bank::BankCode, "1%abc%1");
    EXPECT_TRUE(m_View.windowDestroyed);
}

TEST_F(StrongboxFlowTest, PasswordInputsAreCutAfterTheirLimit)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    Press(BankPanel::DrawMoney, "ModifyPassWordBtn");
    const struct
    {
        BankPanel panel;
        const char* widget;
        std::string typed;
        std::string kept;
    } cases[] = {
        {BankPanel::DrawMoney, "InputPassWord", std::string(22, 'a'), std::string(21, 'a')},
        {BankPanel::DrawMoney, "InputPassWord", std::string(21, 'a'), std::string(21, 'a')},
        {BankPanel::ModifyCode, "InputNew", std::string(17, 'b'), std::string(16, 'b')},
        {BankPanel::ModifyCode, "InputOld", std::string(16, 'b'), std::string(16, 'b')},
        {BankPanel::ModifyCode, "InputNew2", "密码密码密码密码密码密码密码密码密",
         "密码密码密码密码密码密码密码密码"},
    };
    for (const auto& c : cases)
    {
        m_View.SetText(c.panel, c.widget, c.typed);
        m_Window->OnInputChange(c.panel, c.widget);
        EXPECT_EQ(m_View.Text(c.panel, c.widget), c.kept) << c.widget << " " << c.typed.size();
    }
}

TEST_F(StrongboxFlowTest, ThePasteButtonsPutTheCopiedPasswordIn)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    const struct
    {
        const char* button;
        std::string copied;
        std::string password; // the input afterwards
        const char* tip;      // the inline tip, "" when hidden
    } cases[] = {
        {"PasteBtn", "888888\r\n", "888888", ""},
        {"PasteBtn2", " pass%word ", "pass%word", ""},
        // A space inside is the password's own: only the white space around it goes.
        {"PasteBtn", " pass word\n", "pass word", ""},
        {"PasteBtn", std::string(30, 'c'), std::string(21, 'c'), ""},
        // Tabs, line breaks and other control characters, which no keyboard types, are left out.
        {"PasteBtn2", "88\t88\n88\x01\x7f", "888888", ""},
        {"PasteBtn", "\t\x01\x1b", "typed", "剪贴板中没有内容"},
        // Nothing to paste: the input keeps what it held, and the tip says why.
        {"PasteBtn", " \n", "typed", "剪贴板中没有内容"},
        {"PasteBtn2", "", "typed", "剪贴板中没有内容"},
    };
    for (const auto& c : cases)
    {
        m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "typed");
        m_View.copied = c.copied;
        Press(BankPanel::DrawMoney, c.button);
        EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPassWord"), c.password) << c.copied;
        EXPECT_EQ(m_View.IsShown(BankPanel::DrawMoney, "InputPassWord/Tips"), *c.tip != '\0') << c.copied;
        if (*c.tip != '\0')
            EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPassWord/Tips"), c.tip);
    }
}

TEST_F(StrongboxFlowTest, PasswordChangeChecksLocallyThenAsksTheServer)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    Press(BankPanel::DrawMoney, "ModifyPassWordBtn");
    ASSERT_TRUE(m_View.PanelShown(BankPanel::ModifyCode));
    EXPECT_TRUE(m_View.PanelShown(BankPanel::DrawMoney));
    const struct
    {
        const char* old;
        const char* fresh;
        const char* again;
        const char* error;
    } cases[] = {
        {"", "abcdef", "abcdef", "原始密码不能为空"},
        {"old", "", "abcdef", "新密码不能为空"},
        {"old", "abcdef", "", "新密码不能为空"},
        // The comparison comes first, even when a password breaks the rule.
        {"old", "abc", "abcdef", "两次输入的新口令不一致"},
        {"old", "abcde", "abcde", "新密码格式不正确"},
        // Past 16 (a paste is not cut as typing is).
        {"old", "abcdefghijklmnopq", "abcdefghijklmnopq", "新密码格式不正确"},
        {"old", "abc def", "abc def", "新密码格式不正确"},
        {"old", "abc-def", "abc-def", "新密码格式不正确"},
        {"old", "密码密码密码", "密码密码密码", "新密码格式不正确"},
    };
    for (const auto& c : cases)
    {
        m_View.SetText(BankPanel::ModifyCode, "InputOld", c.old);
        m_View.SetText(BankPanel::ModifyCode, "InputNew", c.fresh);
        m_View.SetText(BankPanel::ModifyCode, "InputNew2", c.again);
        Press(BankPanel::ModifyCode, "OKBtn");
        EXPECT_TRUE(m_View.IsShown(BankPanel::ModifyCode, "Tips")) << c.fresh;
        EXPECT_EQ(Text(BankPanel::ModifyCode, "Tips"), c.error) << c.fresh;
        Press(BankPanel::ModifyCode, "BG");
        EXPECT_FALSE(m_View.IsShown(BankPanel::ModifyCode, "Tips"));
    }
    EXPECT_EQ(m_Server->Received().size(), 1u);

    // The draw panel beneath holds the password being changed (typed or remembered).
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "888888");
    m_View.SetText(BankPanel::ModifyCode, "InputOld", "888888");
    m_View.SetText(BankPanel::ModifyCode, "InputNew", "new_pass9");
    m_View.SetText(BankPanel::ModifyCode, "InputNew2", "new_pass9");
    // Pressed twice while the reply is on its way: the change is asked for once.
    Press(BankPanel::ModifyCode, "OKBtn");
    Press(BankPanel::ModifyCode, "OKBtn");
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == "密码修改成功!"; }));
    EXPECT_EQ(m_Server->Received().size(), 2u);
    EXPECT_EQ(m_Server->Received()[1].Text(),
              R"({"userid":"1001","passwd":"21218cca77804d2ba1922c33e0151105",)"
              R"("newPasswd":"b4dd6f4f1b5c011dcb7f6e298521e57b"})");
    EXPECT_TRUE(m_View.PanelShown(BankPanel::ModifyCode));
    EXPECT_EQ(Text(BankPanel::ModifyCode, "InputNew"), "new_pass9");
    // It now holds the new one, which the panel remembers when it closes.
    EXPECT_EQ(Text(BankPanel::DrawMoney, "InputPassWord"), "new_pass9");
    // The longest password the rule takes, made of every mark it allows, from the one the server
    // now keeps.
    m_View.SetText(BankPanel::ModifyCode, "InputOld", "new_pass9");
    m_View.SetText(BankPanel::ModifyCode, "InputNew", "!@#$%^&*.~_Zz09a");
    m_View.SetText(BankPanel::ModifyCode, "InputNew2", "!@#$%^&*.~_Zz09a");
    const size_t dialogs = m_View.dialogs.size();
    Press(BankPanel::ModifyCode, "OKBtn");
    ASSERT_FALSE(m_View.IsShown(BankPanel::ModifyCode, "Tips")) << Text(BankPanel::ModifyCode, "Tips");
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.dialogs.size() > dialogs; }));
    EXPECT_EQ(m_View.LastDialog(), "密码修改成功!");
    ASSERT_EQ(m_Server->Received().size(), 3u);
    EXPECT_EQ(m_Server->Received()[2].Text(),
              R"({"userid":"1001","passwd":"b4dd6f4f1b5c011dcb7f6e298521e57b",)"
              R"("newPasswd":"51484ef0d5993947651af1428efb9687"})");

    Receive(2002, R"({"ret":"0","info":{"reasonType":"1002"}})");
    EXPECT_EQ(Text(BankPanel::ModifyCode, "Tips"), "原始密码错误");
    Receive(2002, R"({"ret":"0","info":{"reasonType":"1007"}})");
    EXPECT_EQ(Text(BankPanel::ModifyCode, "Tips"), "转入点数不符合规则");
    // The lock: the draw panel beneath turns locked, the notice's 确定 hides the password panel.
    Receive(2002, R"({"ret":"0","info":{"reasonType":"1009"}})");
    EXPECT_TRUE(Bank::bLock);
    EXPECT_TRUE(m_View.IsShown(BankPanel::DrawMoney, "Label_PassError"));
    EXPECT_EQ(m_View.LastDialog(), "密码错误超过5次，请明日再试");
    EXPECT_EQ(m_View.dialogs.back().form, IBankView::Dialog::Notice);
    m_Window->OnDialogOk();
    EXPECT_FALSE(m_View.PanelShown(BankPanel::ModifyCode));
}

// Under a crypto policy that refuses MD5 (asked here of the library's default properties) a
// password has no digest: the draw and the change say so and send nothing, never a request
// under an empty password. Once the digest is allowed again the same presses go out.
TEST_F(StrongboxFlowTest, APasswordWithoutItsDigestSendsNoDrawAndNoChange)
{
    EnterFromHall();
    Press(BankPanel::Deposit, "DrawToggle");
    m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "100");
    m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "888888");
    Press(BankPanel::DrawMoney, "ModifyPassWordBtn");
    m_View.SetText(BankPanel::ModifyCode, "InputOld", "888888");
    m_View.SetText(BankPanel::ModifyCode, "InputNew", "new_pass9");
    m_View.SetText(BankPanel::ModifyCode, "InputNew2", "new_pass9");
    const struct
    {
        const char* name;
        MsgID mainId;
        std::function<void()> press;
        const char* logged;
        const char* sent;
    } cases[] = {
        {"draw", MsgID::DrawMoney,
         [&]
         {
             Press(BankPanel::DrawMoney, "OKBtn");
             m_Window->OnDialogOk();
         },
         "Strongbox: the password's digest is unavailable; the draw is not sent",
         R"({"userid":"1001","passwd":"21218cca77804d2ba1922c33e0151105","point":"100"})"},
        {"password change", MsgID::ModifyPassWord, [&] { Press(BankPanel::ModifyCode, "OKBtn"); },
         "Strongbox: the password's digest is unavailable; the password change is not sent",
         R"({"userid":"1001","passwd":"21218cca77804d2ba1922c33e0151105",)"
         R"("newPasswd":"b4dd6f4f1b5c011dcb7f6e298521e57b"})"},
    };
    for (const auto& c : cases)
    {
        const auto sent = [&]
        {
            std::vector<std::string> texts;
            for (const auto& frame : m_Server->Received())
                if (frame.MainID == ToInt(c.mainId))
                    texts.push_back(frame.Text());
            return texts;
        };
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
        c.press();
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
        EXPECT_EQ(m_View.LastDialog(), "未知错误") << c.name;
        EXPECT_EQ(m_View.dialogs.back().form, IBankView::Dialog::Timed) << c.name;
        EXPECT_TRUE(m_Log.Contains(LogModeError, c.logged)) << c.name;

        // Allowed again, the same press goes out, and it is the only one of its kind sent.
        c.press();
        ASSERT_TRUE(RunFramesUntil([&] { return !sent().empty(); })) << c.name;
        EXPECT_EQ(sent(), std::vector<std::string>{c.sent}) << c.name;
    }
}

TEST_F(StrongboxFlowTest, EmptyBalancesStopTheButtonsHere)
{
    Receive(2001, R"({"ret":"1","info":{"bPoint":"0","aPoint":"0","isLock":"1"}})");
    m_Window->ShowDepositPanel();
    Receive(2001, R"({"ret":"1","info":{"bPoint":"0","aPoint":"0","isLock":"1"}})");
    EXPECT_TRUE(m_View.IsShown(BankPanel::Deposit, "Label_PassError"));
    for (const char* button : {"AllMoneyBtn", "Input"})
    {
        Press(BankPanel::Deposit, button);
        EXPECT_EQ(m_View.LastDialog(), "钱包点数为0，无法存入！");
    }
    EXPECT_FALSE(m_Window->HasPanel(BankPanel::InputNum));
    Press(BankPanel::Deposit, "DrawToggle");
    Press(BankPanel::DrawMoney, "AllMoneyBtn");
    EXPECT_EQ(m_View.LastDialog(), "保险箱点数为0，无法取出！");
    Press(BankPanel::DrawMoney, "InputPoints");
    EXPECT_EQ(m_View.LastDialog(), "保险箱点数为0，无法取出");
    EXPECT_FALSE(m_Window->HasPanel(BankPanel::InputNum));
}
} // namespace

namespace
{
// The server takes a deposit of 777, a draw of 777 and a change to the password "silent1" and
// never answers them.
class UnansweredStrongboxTest : public StrongboxFlowTest
{
protected:
    const char* ScenarioFile() const override { return "strongbox-unanswered.scenario"; }
};

// Each request the server leaves unanswered is given up after the wait the other screens have:
// the player is told, and the same button sends again (the server answers the second one).
TEST_F(UnansweredStrongboxTest, ARequestLeftUnansweredIsGivenUpAndCanBeSentAgain)
{
    EnterFromHall();
    const struct
    {
        const char* name;
        MsgID mainId;
        std::function<void()> send;     // the request as the player makes it
        std::function<void()> answered; // a request the server answers
        const char* success;
    } cases[] = {
        {"deposit", MsgID::Deposit,
         [&]
         {
             m_View.SetText(BankPanel::Deposit, "PassWord", "777");
             Press(BankPanel::Deposit, "OKBtn");
             m_Window->OnDialogOk();
         },
         [&]
         {
             m_View.SetText(BankPanel::Deposit, "PassWord", "345");
             Press(BankPanel::Deposit, "OKBtn");
             m_Window->OnDialogOk();
         },
         "存入成功！"},
        {"draw", MsgID::DrawMoney,
         [&]
         {
             Press(BankPanel::Deposit, "DrawToggle");
             m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "777");
             m_View.SetText(BankPanel::DrawMoney, "InputPassWord", "888888");
             Press(BankPanel::DrawMoney, "OKBtn");
             m_Window->OnDialogOk();
         },
         [&]
         {
             m_View.SetText(BankPanel::DrawMoney, "InputPoints/Num", "100");
             Press(BankPanel::DrawMoney, "OKBtn");
             m_Window->OnDialogOk();
         },
         "取出成功！"},
        {"password change", MsgID::ModifyPassWord,
         [&]
         {
             Press(BankPanel::DrawMoney, "ModifyPassWordBtn");
             m_View.SetText(BankPanel::ModifyCode, "InputOld", "888888");
             m_View.SetText(BankPanel::ModifyCode, "InputNew", "silent1");
             m_View.SetText(BankPanel::ModifyCode, "InputNew2", "silent1");
             Press(BankPanel::ModifyCode, "OKBtn");
         },
         [&]
         {
             m_View.SetText(BankPanel::ModifyCode, "InputNew", "spoken1");
             m_View.SetText(BankPanel::ModifyCode, "InputNew2", "spoken1");
             Press(BankPanel::ModifyCode, "OKBtn");
         },
         "密码修改成功!"},
    };
    for (const auto& c : cases)
    {
        // Only this request's own frames are counted: a transfer's success also asks for the
        // points (113), which may reach the server while the next case has begun.
        const auto sent = [&]
        {
            const auto& received = m_Server->Received();
            return std::count_if(received.begin(), received.end(),
                                 [&](const auto& frame) { return frame.MainID == ToInt(c.mainId); });
        };
        // The wait runs from the press: the frames the request takes to reach the server count.
        const int from = m_Frames;
        c.send();
        ASSERT_TRUE(RunFramesUntil([&] { return sent() == 1; })) << c.name;
        // Pressed again while it is out: nothing goes.
        c.send();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == kNoReplyText; })) << c.name;
        EXPECT_GE((m_Frames - from) * 0.02, kReplyWaitSeconds - 0.1) << c.name;
        EXPECT_EQ(m_View.dialogs.back().form, IBankView::Dialog::Timed) << c.name;
        EXPECT_EQ(m_View.dialogs.back().seconds, kNoReplyTipSeconds) << c.name;
        EXPECT_EQ(sent(), 1) << c.name;
        EXPECT_FALSE(m_Window->IsTransferPending()) << c.name;
        EXPECT_TRUE(m_Log.ContainsText("got no reply; given up")) << c.name;

        // Given up, the button sends again.
        c.answered();
        ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == c.success; })) << c.name;
        EXPECT_EQ(sent(), 2) << c.name;
    }
}

// A deposit given up goes on at the server as one awaited does: closing the window after the
// give-up still asks for the points after it, so the scene beneath shows what it left.
TEST_F(UnansweredStrongboxTest, ClosingAfterATransferWasGivenUpStillRefreshesThePoints)
{
    EnterFromHall();
    m_View.SetText(BankPanel::Deposit, "PassWord", "777");
    Press(BankPanel::Deposit, "OKBtn");
    m_Window->OnDialogOk();
    ASSERT_TRUE(RunFramesUntil([&] { return m_View.LastDialog() == kNoReplyText; }));
    ASSERT_FALSE(m_Window->IsTransferPending());
    Press(BankPanel::Deposit, "CloseBtn");
    EXPECT_TRUE(m_View.windowDestroyed);
    m_Sink.window = nullptr; // its listeners went with it
    ASSERT_TRUE(m_Server->WaitForReceived(3, kTestWaitDeadline));
    EXPECT_EQ(ReceivedIds(), (std::vector<int32_t>{2001, 2003, 113}));
}
} // namespace
