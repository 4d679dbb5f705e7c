// The main game's side panels and the bonus game on server text: byte 0 picks the reader (the
// bonus game's handler for 103 and 10002, the ranklist's 170, 172 and 173, the loudspeaker's
// 154), the rest is the '%'-separated payload. The rows are then built, the bonus ball's path
// chosen and the queued broadcast shown. The bonus target stays on the board, the path leads
// the ball into it, and a broadcast line's markup is one colour tag around text that opens no
// tag of its own.

#include "fuzz/FuzzTarget.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/MainGame/RoundTexts.h"
#include "game/MainGamePanels/LoudSpeakerBar.h"
#include "game/MainGamePanels/PanelText.h"
#include "game/MainGamePanels/RanklistPanel.h"
#include "game/Net/ComClass.h"
#include "game/SceneState/SceneRecords.h"

#include <algorithm>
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
            !PanelText::IsColourCode(markup.substr(1, 6)) || markup.compare(markup.size() - 3, 3, "[-]") != 0)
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
    const std::string text = ComClass::ByteToString(ByteArray(data + 1, data + size));
    const std::vector<std::string> fields = RoundTexts::SplitNonEmpty(text, '%');
    SceneState::Reset();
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
        std::string cause;
        RanklistMessages::Read173(fields);
        if (data[0] % 6 == 2 ? RanklistMessages::Read170(fields) : RanklistMessages::Read172(fields, cause))
        {
            panel.CreateRanklistInfo();
            panel.ApplyReceiveResult(cause);
        }
        break;
    }
    default:
    {
        CheckingLoudSpeakerView view;
        LoudSpeakerBar bar(view, LoudSpeakerServices{});
        bar.Read154(fields, "player1");
        bar.OnRoundSettled();
        bar.TakeQueuedLine(false);
        for (int frame = 0; frame < 4; ++frame)
            bar.Update(0.02f);
        break;
    }
    }
    return 0;
}
