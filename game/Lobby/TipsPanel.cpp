#include "game/Lobby/TipsPanel.h"

#include "base/Utilities/Log.h"
#include "game/Lobby/LobbyState.h"

#include <array>
#include <map>
#include <utility>

namespace
{
struct TipText
{
    TipsEnum member;
    const char* name;
    const char* text; // null: the member has no text of its own
};

constexpr std::array<TipText, 30> kTipTexts{{
    {TipsEnum::ID1000, "ID1000", "未知错误..."},
    {TipsEnum::ID1001, "ID1001", "此账号已登录"},
    {TipsEnum::ID1002, "ID1002", "账号或密码错误..."},
    {TipsEnum::ID1003, "ID1003", "账号或密码错误"},
    {TipsEnum::ID1004, "ID1004", "房间人数已满"},
    {TipsEnum::ID1005, "ID1005", "正在登录..."},
    {TipsEnum::ID1006, "ID1006", "连接超时，请检查网络"},
    {TipsEnum::ID1007, "ID1007", "本账号被禁用"},
    {TipsEnum::ID1008, "ID1008", "账号或密码不能为空"},
    {TipsEnum::ID1009, "ID1009", "登录平台不匹配"},
    {TipsEnum::ID1010, "ID1010", "连接失败，请检查网络"},
    {TipsEnum::ID1011, "ID1011", "此IP已经登录!"},
    {TipsEnum::ID1012, "ID1012", "本账号已在其他地方登录，\n\r如果不是本人操作，\n\r请及时修改密码。"},
    {TipsEnum::ID1013, "ID1013", "登录异常,错误8,请联系客服。"},
    {TipsEnum::ID2001, "ID2001", "账号不能为空"},
    {TipsEnum::ID2002, "ID2002", "昵称不能为空"},
    {TipsEnum::ID2003, "ID2003", "登录密码不能为空"},
    {TipsEnum::ID2004, "ID2004", "两次输入密码不同"},
    {TipsEnum::ID2005, "ID2005", "您未同意隐私政策，\r\n无法注册！"},
    {TipsEnum::ID2006, "ID2006", "账号登录错误"},
    {TipsEnum::ID2007, "ID2007", "申请注册中,请稍等"},
    {TipsEnum::ID2008, "ID2008", "对不起，注册失败"},
    {TipsEnum::ID2009, "ID2009", nullptr},
    {TipsEnum::ID3001, "ID3001", "正在加载中..."},
    {TipsEnum::ID3002, "ID3002", "加载失败..."},
    {TipsEnum::ID3003, "ID3003", "正在连接服务器..."},
    {TipsEnum::ID3004, "ID3004", "正在重新连接..."},
    {TipsEnum::ID3005, "ID3005", "连接超时..."},
    {TipsEnum::ID3006, "ID3006", "当前人数较多,\n\r正在拼命为你加载.."},
    {TipsEnum::ID3007, "ID3007", "连接成功"},
}};

const TipText* FindTip(TipsEnum value)
{
    for (const TipText& tip : kTipTexts)
        if (tip.member == value)
            return &tip;
    return nullptr;
}

// The lobby state's share of the tip panel: its clock, its pending steps and its slots.
struct TipsPanelState final : LobbyStatePart
{
    ITipsView* view = nullptr;
    double now = 0; // seconds of the panel's clock
    struct Step
    {
        unsigned generation;
        // The tip an expiry step belongs to; an action runs whatever tip shows.
        unsigned tip;
        // None: the expiry of the tip `tip`.
        std::function<void()> action;
    };
    // Due time -> the step. Equal times keep their order.
    std::multimap<double, Step> pending;
    std::function<void()> reconnect;
    std::function<void()> handOver;
    std::string lbTips;
    bool shown = false;
    // Raised by every hide: steps started before it find a different value and do nothing.
    unsigned generation = 0;
    // Raised by every tip shown: an expiry step of an earlier tip does nothing.
    unsigned tip = 0;
};

// Null outside a run of the lobby.
TipsPanelState* PanelState()
{
    return LobbyStatePartOf<TipsPanelState>(LobbyPart::Tips);
}

void ShowPanel(bool shown)
{
    TipsPanelState* running = PanelState();
    if (running == nullptr)
        return;
    TipsPanelState& state = *running;
    if (!shown && state.shown)
        ++state.generation;
    state.shown = shown;
    if (state.view != nullptr)
        state.view->SetShown(shown);
}
} // namespace

namespace EnumUtility
{
std::string GetName(TipsEnum value)
{
    const TipText* tip = FindTip(value);
    return tip != nullptr ? tip->name : std::string();
}

std::string GetDescription(TipsEnum value)
{
    const TipText* tip = FindTip(value);
    if (tip == nullptr)
        return "UNKNOWN";
    return tip->text != nullptr ? tip->text : tip->name;
}
} // namespace EnumUtility

void TipsPanel::SetTipsPanel(TipsEnum _object, int int_time, int ButtonState,
                             const std::optional<std::string>& label)
{
    TipsPanelState* running = PanelState();
    if (running == nullptr)
        return;
    TipsPanelState& state = *running;
    ShowPanel(true);
    if (state.view != nullptr)
        state.view->SetButtons(ButtonState == 2, ButtonState == 2, ButtonState == 1);
    state.lbTips = label ? *label : EnumUtility::GetDescription(_object);
    if (state.view != nullptr)
        state.view->SetText(state.lbTips);
    ++state.tip;
    if (int_time != kNoExpiry)
        state.pending.emplace(state.now + int_time, TipsPanelState::Step{state.generation, state.tip, {}});
    WarningString("Label_Tips___" + state.lbTips);
}

void TipsPanel::Update(float deltaTime)
{
    TipsPanelState* running = PanelState();
    if (running == nullptr)
        return;
    TipsPanelState& state = *running;
    const double until = state.now + double(deltaTime);
    while (!state.pending.empty() && state.pending.begin()->first <= until)
    {
        const double due = state.pending.begin()->first;
        TipsPanelState::Step step = std::move(state.pending.begin()->second);
        state.pending.erase(state.pending.begin());
        state.now = due;
        if (step.generation != state.generation)
            continue;
        if (step.action)
            step.action();
        else if (step.tip == state.tip)
            Expire();
    }
    state.now = until;
}

void TipsPanel::Expire()
{
    TipsPanelState* running = PanelState();
    if (running == nullptr)
        return;
    TipsPanelState& state = *running;
    const std::string& text = state.lbTips;
    if (text == "注册成功！")
    {
        if (state.handOver)
            state.handOver();
        else
        {
            ErrorString("TipsPanel: no login panel to hand the registration to");
            ShowPanel(false);
        }
        return;
    }
    const auto reconnect = [&state](const char* mark)
    {
        SetTipsPanel(TipsEnum::ID3004, 4, 0);
        LogString(mark);
        if (state.reconnect)
            state.reconnect();
        else
            ErrorString("TipsPanel: no connection to start again");
    };
    if (text == "正在登录...")
        SetTipsPanel(TipsEnum::ID1006, 3, 0);
    else if (text == "正在加载中...")
        SetTipsPanel(TipsEnum::ID3002, 3, 0);
    else if (text == "正在连接服务器..." || text == "正在重新连接...")
        SetTipsPanel(TipsEnum::ID3005, 2, 0);
    else if (text == "连接超时...")
        reconnect("222222222222222222222");
    else if (text == "申请注册中,请稍等")
        SetTipsPanel(TipsEnum::ID2008, 2, 0);
    else if (text == "连接超时，请检查网络")
        reconnect("3333333333333333333333333333");
    else
        ShowPanel(false);
}

void TipsPanel::SetRegistrationHandOver(std::function<void()> handOver)
{
    if (TipsPanelState* state = PanelState())
        state->handOver = std::move(handOver);
}

void TipsPanel::After(double seconds, std::function<void()> action)
{
    TipsPanelState* running = PanelState();
    if (running == nullptr)
        return;
    TipsPanelState& state = *running;
    state.pending.emplace(state.now + seconds,
                          TipsPanelState::Step{state.generation, state.tip, std::move(action)});
}

void TipsPanel::ClosePanel()
{
    ShowPanel(false);
}

bool TipsPanel::IsShown()
{
    const TipsPanelState* state = PanelState();
    return state != nullptr && state->shown;
}

const std::string& TipsPanel::Lb_Tips()
{
    static const std::string kNoTip;
    const TipsPanelState* state = PanelState();
    return state != nullptr ? state->lbTips : kNoTip;
}

void TipsPanel::SetView(ITipsView* view)
{
    if (TipsPanelState* state = PanelState())
        state->view = view;
}

void TipsPanel::RemoveView(ITipsView* view)
{
    if (TipsPanelState* state = PanelState(); state != nullptr && state->view == view)
        state->view = nullptr;
}

void TipsPanel::SetReconnector(std::function<void()> reconnect)
{
    if (TipsPanelState* state = PanelState())
        state->reconnect = std::move(reconnect);
}

bool TipsPanel::HasReconnector()
{
    const TipsPanelState* state = PanelState();
    return state != nullptr && bool(state->reconnect);
}

void TipsPanel::Connect()
{
    if (TipsPanelState* state = PanelState(); state != nullptr && state->reconnect)
        state->reconnect();
}
