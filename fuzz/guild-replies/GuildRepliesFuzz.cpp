// The guild's reply handlers on server text: byte 0 picks the MainID (1001 to 1015) and the
// scene (the hall's guild screen or the relief-fund panel of a game), the rest is the JSON
// payload. The guild screen keeps its own row index in step with the rows it added.

#include "fuzz/FuzzTarget.h"
#include "game/Guild/ClubBehaviour.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Guild/ClubPanel.h"
#include "game/Guild/ClubTipsPanel.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <map>
#include <string>
#include <vector>

namespace
{
class CountingClubView final : public IClubView
{
public:
    void SetShown(const std::string&, bool) override {}
    bool IsShown(const std::string&) const override { return true; }
    void SetText(const std::string&, const std::string&) override {}
    std::string Text(const std::string&) const override { return "入会审核"; }
    void SetEnabled(const std::string&, bool) override {}
    void ClearRows(const std::string& list) override { m_Rows[list] = 0; }
    void AddRow(const std::string& list, const std::string&, const ClubRow&) override { ++m_Rows[list]; }
    void SetRowText(const std::string& list, size_t index, const std::string&, const std::string&) override
    {
        if (index >= m_Rows[list])
            __builtin_trap();
    }
    void RepositionGrid(const std::string&) override {}
    void SetLabelColor(const std::string&, LabelColor) override {}
    void SetPopupValue(const std::string&, const std::string&) override {}

private:
    std::map<std::string, size_t> m_Rows;
};

class NullTipsView final : public IClubTipsView
{
public:
    void SetShown(bool) override {}
    void SetText(const std::string&) override {}
};

bool g_InHall = true;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    // The guild's, which publishes the live panels.
    RegisterGuildStateStartup();
    SceneState::Reset();
    g_InHall = (data[0] & 0x80) == 0;
    Response::SetLoadedScene(g_InHall ? GameScene::Hall : GameScene::MainGame);
    CountingClubView view;
    NullTipsView tipsView;
    ClubTipsPanel tips(tipsView);
    ClubDolePanel dole(view);
    ReceiveClubPanel dialog(view);
    ClubPanel club(view);
    tips.Awake();
    dole.Awake();
    dialog.Awake();
    club.Awake();
    SocketClass::MessageStruct message;
    message.MainID = 1001 + (data[0] & 0x7F) % 15;
    message.Data = ByteArray(data + 1, data + size);
    if (g_InHall)
        club.OnExtensionResponse(message);
    else
        (void)dole.HandleMessage(message);
    // Every button after the reply, on what it stored.
    club.OnBtn_JurisdictionClick();
    club.ShowPostionSettingPanel();
    club.OnBtn_ApplicantionInfoClick();
    dole.ShowClubDolePanel("1");
    dole.OnBtn_ContributionClick();
    dialog.OnBtn_Receive_ContributionClick();
    return 0;
}
