// The main game's side panels and the bonus game on server text: byte 0 picks the reader (the
// bonus game's handler for 103 and 10002; the main game's handler for the ranklist's 170, 172
// and 173 and the loudspeaker's 154), the rest is the '%'-separated payload. The rows are then
// built, the bonus ball's path chosen and the queued broadcast shown. The bonus target stays on
// the board, the path leads the ball into it, and a broadcast line's markup is one colour tag
// around text that opens no tag of its own.

#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptRuntimeOnce.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/MainGame/GameMessages.h"
#include "game/MainGamePanels/LoudSpeakerBar.h"
#include "game/MainGamePanels/RanklistPanel.h"
#include "game/Net/ComClass.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <algorithm>
#include <deque>
#include <string>

namespace
{
struct QuietRanklistView final : IRanklistView
{
    void Show(Widget, bool) override {}
    bool IsTabOn(int32_t) const override { return false; }
    void SetTabOn(int32_t) override {}
    void EnableTabButton(int32_t, bool) override {}
    bool IsTabButtonEnabled(int32_t) const override { return true; }
    void ShowPage(int32_t, bool) override {}
    void ShowTabLabel(int32_t, bool) override {}
    void SetSubListOn(Widget) override {}
    void ShowRows(int32_t, const std::vector<RanklistRow>&) override {}
    void RewindRows(int32_t) override {}
    void SetOwnRankText(int32_t, const std::string&) override {}
    void EnableReceive(bool) override {}
};

// A line must be "[RRGGBB]" + text + "[-]" where every '[' of the text is followed by U+200B.
struct CheckingLoudSpeakerView final : ILoudSpeakerView
{
    void ShowForm(Form, bool) override {}
    std::string InputText() const override { return {}; }
    int32_t CreateLine(const std::string& markup, bool) override
    {
        if (markup.size() < 11 || markup[0] != '[' || markup[7] != ']' ||
            !LabelText::IsColourCode(markup.substr(1, 6)) || markup.compare(markup.size() - 3, 3, "[-]") != 0)
            __builtin_trap();
        const std::string text = markup.substr(8, markup.size() - 11);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '[' && text.compare(i + 1, 3, "\xE2\x80\x8B") != 0)
                __builtin_trap();
        return 1;
    }
    void DestroyLine(int32_t) override {}
    void MoveLine(int32_t, float, float) override {}
    float LineX(int32_t) const override { return 0; }
    float LineWidth(int32_t) const override { return 0; }
    void ShowBar(bool) override {}
    bool IsBarShown() const override { return true; }
    void ShowSlotSprite(bool) override {}
    bool IsSlotSpriteShown() const override { return true; }
    float SliderValue() const override { return 1; }
    void SetSliderValue(float) override {}
    void ShowLinePanel(bool) override {}
    void SetBarCollider(float, float) override {}
};

struct QuietGameScene final : IGameMessageScene
{
    void NewRoundArrived() override {}
    void ShowVedioTip() override {}
    void ShowNotice(const std::string&) override {}
};

void ReadAsMainGame(int32_t mainId, const std::string& text, GameClass& gameClass,
                    std::deque<LoudSpeakerText>& broadcasts)
{
    QuietGameScene scene;
    SocketClass::MessageStruct message;
    message.MainID = mainId;
    message.Data = ByteArray(text.begin(), text.end());
    GameMessages::Handle(message, gameClass, broadcasts, scene);
}

void FuzzBonus(int32_t mainId, const std::string& text)
{
    NullSearchView view;
    SearchPanelController_Phone bonus(view, SearchServices{});
    SearchClass::str_dragonOption = {"100", "200", "300", "400", "500"};
    SocketClass::MessageStruct message;
    message.MainID = mainId;
    message.Data = ByteArray(text.begin(), text.end());
    bonus.OnExtensionResponse(message);
    bonus.Update(0.02f);
    const int32_t target = bonus.TargetSlot();
    if (target < 0 || target >= BonusBoard::kSlotCount)
        __builtin_trap();
    for (int32_t row = 0; row < 3; ++row)
    {
        const std::vector<std::string>& candidates = BonusBoard::Available(target, row);
        if (!bonus.Path()[row].empty() &&
            std::find(candidates.begin(), candidates.end(), bonus.Path()[row]) == candidates.end())
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router, records and the JSON writer.
    GameNetRun net;
    StartScriptRuntimeOnce();
    const std::string text = ComClass::ByteToString(ByteArray(data + 1, data + size));
    SceneState::Reset();
    GameClass gameClass{};
    std::deque<LoudSpeakerText> broadcasts;
    switch (data[0] % 6)
    {
    case 0:
        FuzzBonus(103, text);
        break;
    case 1:
        FuzzBonus(10002, text);
        break;
    case 2:
    case 3:
    {
        QuietRanklistView view;
        RanklistPanel panel(view, RanklistServices{});
        ReadAsMainGame(173, text, gameClass, broadcasts);
        ReadAsMainGame(data[0] % 6 == 2 ? 170 : 172, text, gameClass, broadcasts);
        if (Ranklist::isCreatRanklistInfo || gameClass.isShowRecieveRanklistCount)
        {
            panel.CreateRanklistInfo();
            panel.ApplyReceiveResult(zrt::String::ToUTF8(gameClass.str_errorCause));
        }
        break;
    }
    default:
    {
        CheckingLoudSpeakerView view;
        LoudSpeakerBar bar(view, gameClass, LoudSpeakerServices{});
        UserInfo::str_UserAccount() = "player1";
        ReadAsMainGame(154, text, gameClass, bar.Queue());
        bar.OnRoundSettled();
        bar.TakeQueuedLine(false);
        for (int frame = 0; frame < 4; ++frame)
            bar.Update(0.02f);
        break;
    }
    }
    return 0;
}
