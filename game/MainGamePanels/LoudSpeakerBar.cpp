#include "game/MainGamePanels/LoudSpeakerBar.h"

#include "game/Framework/MarqueeText.h"
#include "game/Lobby/LobbyText.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"

#include <cstdlib>

namespace
{
// The fold moves the slider by this much every this many seconds.
constexpr float kFoldStep = 0.01f;
constexpr float kFoldInterval = 0.001f;
constexpr float kFolded = 0.02f;
// The bar's touch box unfolded and folded (size x, centre x).
constexpr float kOpenColliderX = 366, kOpenCentreX = 183;
constexpr float kClosedColliderX = 60, kClosedCentreX = 30;
} // namespace

LoudSpeakerBar::LoudSpeakerBar(ILoudSpeakerView& view, GameClass& gameClass, LoudSpeakerServices services)
    : m_View(view), m_Game(gameClass), m_Services(std::move(services))
{
}

void LoudSpeakerBar::OnRoundSettled()
{
    if (!m_Game.isOpenWinLoudSpeaker)
        return;
    m_Game.isOpenWinLoudSpeaker = false;
    m_Game.isLoudSpeaker = true;
}

void LoudSpeakerBar::OnBtn_LoudSpeakerClick()
{
    m_View.ShowForm(ILoudSpeakerView::Form::LoudSpeaker, true);
}

void LoudSpeakerBar::OnBtn_LuckyClick()
{
    m_View.ShowForm(ILoudSpeakerView::Form::Lucky, true);
}

void LoudSpeakerBar::OnBtn_LoudSpeakerCancelClick()
{
    m_View.ShowForm(ILoudSpeakerView::Form::LoudSpeaker, false);
    if (m_Services.restoreTrusteeship)
        m_Services.restoreTrusteeship();
}

void LoudSpeakerBar::OnBtn_LuckyCancelClick()
{
    m_View.ShowForm(ILoudSpeakerView::Form::Lucky, false);
    if (m_Services.restoreTrusteeship)
        m_Services.restoreTrusteeship();
}

void LoudSpeakerBar::UseProp(size_t slot, const std::string& speakerText)
{
    const SceneState::Texts& ids = GameClass::str_PropsId;
    const SceneState::Texts& prices = GameClass::str_PropsPrices;
    if (slot >= ids.size())
    {
        ErrorString("LoudSpeakerBar: the props list has no prop " + std::to_string(slot));
        return;
    }
    if (slot == 0)
        (void)JsonEvent::getInstance().SendJsonMsg("PropsID", "LoudSpeakerInfo", ids[slot], speakerText,
                                                   MsgID::LoudSpeaker);
    else
        (void)JsonEvent::getInstance().SendJsonMsg("PropsID", ids[slot], MsgID::LoudSpeaker);
    if (m_Services.use)
        m_Services.use(ids[slot], 1, slot < prices.size() ? std::strtod(prices[slot].c_str(), nullptr) : 0.0);
}

void LoudSpeakerBar::OnBtn_LoudSpeakerSureClick()
{
    const std::string text = m_View.InputText();
    // A line of blanks alone would scroll by as an empty bar: it spends no loudspeaker.
    if (LobbyText::IsBlank(text))
    {
        if (m_Services.showTip)
            m_Services.showTip("28");
        return;
    }
    m_Game.str_LoudSpeaker = zrt::String::New(text);
    UseProp(0, text);
    // The input keeps its text.
    m_View.ShowForm(ILoudSpeakerView::Form::LoudSpeaker, false);
}

void LoudSpeakerBar::OnBtn_LuckySureClick()
{
    UseProp(1, std::string());
    m_View.ShowForm(ILoudSpeakerView::Form::Lucky, false);
}

std::string LoudSpeakerBar::BarText(const std::string& text)
{
    return MarqueeText(text);
}

void LoudSpeakerBar::TakeQueuedLine(bool isNewbie)
{
    if (!m_Game.isLoudSpeaker || LoudSpeakerList_StrGame.empty() || isNewbie)
        return;
    const LoudSpeakerText next = std::move(LoudSpeakerList_StrGame.front());
    LoudSpeakerList_StrGame.pop_front();
    if (next.type == "3" && !m_View.IsSlotSpriteShown())
        m_View.ShowSlotSprite(true);
    LoudSpeakerList_Game.push_back(
        m_View.CreateLine(LabelText::Coloured(next.colour, BarText(next.text)), next.IsVip()));
    m_LineTypes.push_back(next.type);
    if (!m_View.IsBarShown())
        m_View.ShowBar(true);
    if (LoudSpeakerList_Game.size() == 1)
    {
        m_Game.f_LoudSpeakerTime = 0;
        m_Scrolling = true;
    }
}

void LoudSpeakerBar::Update(float deltaTime)
{
    if (m_Scrolling)
        ScrollPass(deltaTime);
    if (m_Fold == 0)
        return;
    m_FoldTime += deltaTime;
    // Every step due by now; a whole fold takes a hundred.
    while (m_Fold != 0 && m_FoldTime >= kFoldInterval)
    {
        m_FoldTime -= kFoldInterval;
        if (m_Fold > 0)
            SpeakerOpen();
        else
            SpeakerClose();
    }
}

void LoudSpeakerBar::SpeakerOpen()
{
    const float value = m_View.SliderValue() + kFoldStep;
    m_View.SetSliderValue(value);
    if (value >= 1)
    {
        m_Fold = 0;
        m_View.ShowLinePanel(true);
    }
}

void LoudSpeakerBar::SpeakerClose()
{
    const float value = m_View.SliderValue() - kFoldStep;
    m_View.SetSliderValue(value);
    if (value <= kFolded)
        m_Fold = 0;
}

void LoudSpeakerBar::ScrollPass(float deltaTime)
{
    if (LoudSpeakerList_Game.empty())
    {
        m_Scrolling = false;
        return;
    }
    int32_t line = LoudSpeakerList_Game.front();
    if (m_Game.f_LoudSpeakerTime == 0)
    {
        const std::string& type = m_LineTypes.front();
        if (type == "0" || type == "1" || type == "2")
            m_Game.int_LoudSpeakerTime = kRuns;
        else if (type == "3")
            m_Game.int_LoudSpeakerTime = 1;
        m_Game.int_LoudSpeaker_x = kLineStartX;
        m_View.MoveLine(line, kLineStartX, kLineY);
    }
    m_Game.f_LoudSpeakerTime += deltaTime;
    --m_Game.int_LoudSpeaker_x;
    m_View.MoveLine(line, static_cast<float>(m_Game.int_LoudSpeaker_x), kLineY);
    const float width = m_View.LineWidth(line);
    const float x = m_View.LineX(line);
    if (x < kRepeatX - width && m_Game.int_LoudSpeakerTime < kRuns)
    {
        ++m_Game.int_LoudSpeakerTime;
        m_Game.int_LoudSpeaker_x = kLineStartX;
    }
    if (x < kLeaveX - width)
    {
        m_View.DestroyLine(line);
        LoudSpeakerList_Game.erase(LoudSpeakerList_Game.begin());
        m_LineTypes.erase(m_LineTypes.begin());
        if (LoudSpeakerList_Game.empty())
            m_View.ShowBar(false);
        m_Game.f_LoudSpeakerTime = 0;
    }
    if (LoudSpeakerList_Game.empty())
    {
        m_Scrolling = false;
        return;
    }
    line = LoudSpeakerList_Game.front();
    m_Scrolling = m_View.LineX(line) > kStopX - m_View.LineWidth(line);
}

void LoudSpeakerBar::OnLoudSpeakerBgClick()
{
    const float value = m_View.SliderValue();
    if (m_Fold != 0)
        return;
    if (value <= kFolded)
    {
        m_Fold = 1;
        m_FoldTime = 0;
        SpeakerOpen();
        m_View.SetBarCollider(kOpenColliderX, kOpenCentreX);
    }
    else if (value >= 1)
    {
        m_Fold = -1;
        m_FoldTime = 0;
        SpeakerClose();
        m_View.ShowLinePanel(false);
        m_View.SetBarCollider(kClosedColliderX, kClosedCentreX);
    }
}
