#include "game/Client/VedioPanel.h"
#include "game/Client/ClientState.h"

#include "base/Utilities/CivilTime.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/SaveDate.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/ComClass.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr int32_t kFirstEntryName = 1001;
// A comment goes to the video last played from the public list.
constexpr const char* kChooseVedioFirst = "请先播放要评论的视频";
// 100-ns ticks from the start of year 1 to 1970-01-01.
constexpr int64_t kTicksToUnixEpoch = 621355968000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

std::vector<std::string> SplitVedioText(const std::string& text, char separator, bool dropEmpty)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        std::string part = text.substr(start, at - start);
        if (!dropEmpty || !part.empty())
            parts.push_back(std::move(part));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

bool ParseVedioInt(const std::string& text, int64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

void MissingFields(MsgID mainId)
{
    ErrorString("VedioPanel: reply " + std::to_string(ToInt(mainId)) +
                " lacks a field it needs; the rest is not handled");
}
} // namespace

// ---- Entries ----

void MyVedioInfo::OnBtn_PlayVedioClick()
{
    debug::Log("播放视频111");
    if (GameClass::isShowPlay)
        return;
    GameClass::str_MyVedioData = str_VedioDate;
    debug::Log("播放视频222");
    GameClass::isShowPlay = true;
    GameClass::isPlayMyVedio = true;
    if (VedioPanel* panel = VedioPanel::vedioPanel())
    {
        panel->View().SetCloseEnabled(false);
        panel->View().SetShown(IVedioView::Part::Sharer, true);
        panel->View().SetSharerText(LabelText::Escape(UserInfo::str_UserNickname()));
        // An own recording has no place on the server's lists: a comment has no video to go to
        // while it shows, not the public one played before it.
        panel->SelectVedio(std::string());
    }
}

void MyVedioInfo::OnBtn_UpLoadingClick()
{
    if (const ListRowHooks* hooks = ListRows::Hooks(); hooks != nullptr && hooks->showUploadPanel)
        hooks->showUploadPanel();
    std::string data = str_VedioDate;
    std::replace(data.begin(), data.end(), '%', '&');
    GameClass::str_Game_UpDataBy102 = data;
}

void MyVedioInfo::OnBtn_DeleteClick()
{
    const std::string key = VedioPanel::VedioKeyList();
    std::string stored;
    if (!SaveDate::GetString(key, stored))
        return;
    const std::string kept = VedioPanel::RemoveVedioKey(stored, str_DataKey);
    GameClass::str_Game_VedioKey = kept;
    (void)SaveDate::SetString(key, kept);
    m_Widgets.Destroy();
    if (const ListRowHooks* hooks = ListRows::Hooks(); hooks != nullptr && hooks->repositionMyVedioGrid)
        hooks->repositionMyVedioGrid();
    if (VedioPanel* panel = VedioPanel::vedioPanel())
        panel->ForgetMyVedio(this); // last: this entry is gone afterwards
}

void PublicVedioInfo::OnBtn_PlayVedioClick()
{
    debug::Log("播放视频OnBtn_PlayVedioClick1111111111");
    if (GameClass::isShowPlay)
        return;
    debug::Log("播放视频OnBtn_PlayVedioClick222222222");
    GameClass::isShowPlay = true;
    if (VedioPanel* panel = VedioPanel::vedioPanel())
    {
        panel->View().SetShown(IVedioView::Part::Sharer, true);
        panel->View().SetSharerText(LabelText::Escape(str_VedioSharer));
        panel->View().SetCloseEnabled(false);
        panel->SelectVedio(str_VedioID);
    }
    (void)JsonEvent::getInstance().SendJsonMsg("VedioID", str_VedioID, MsgID::PlayVideo);
    if (VedioPanel* panel = VedioPanel::vedioPanel())
        panel->PlayAsked();
}

// ---- Panel ----

VedioPanel::VedioPanel(IVedioView& view, VedioPanelHooks hooks) : m_View(view), m_Hooks(std::move(hooks)) {}

VedioPanel::~VedioPanel()
{
    Response::RemoveHandler(ResponseHandler::VedioPanel, this);
    if (ClientFields* fields = GetClientFields(); fields != nullptr && fields->vedioPanel == this)
        fields->vedioPanel = nullptr;
}

ZEMRA_STATE_FIELD(VedioPanel, vedioPanel, GetClientFields())

void VedioPanel::Awake()
{
    vedioPanel() = this;
    Response::SetHandler(ResponseHandler::VedioPanel, this);
    m_View.SetShown(IVedioView::Part::Panel, false);
}

void VedioPanel::Start()
{
    int64_t price = 0;
    if (ParseVedioInt(HallClass::str_UnBindingTips, price) && price > 0)
        m_View.SetCommentTips("发送一次评论需要消耗" + std::to_string(price) + "个喇叭");
}

void VedioPanel::InitOpenVedioPanel()
{
    // A fresh look at the comments starts from the first, wherever the last look left them.
    m_View.RewindComments();
    OnTg_PublicVedioClick();
    OnBtn_LoadMorePublicVedioClick();
    OnBtn_LoadMoreCommentClick();
    CreatMyVedioData();
}

void VedioPanel::OnTg_PublicVedioClick()
{
    debug::Log("公共视频按钮");
    m_View.SetShown(IVedioView::Part::MyVedio, false);
    m_View.SetShown(IVedioView::Part::PublicVedio, true);
}

void VedioPanel::OnTg_MyVedioClick()
{
    debug::Log("个人视频");
    m_View.SetShown(IVedioView::Part::MyVedio, true);
    m_View.SetShown(IVedioView::Part::PublicVedio, false);
}

void VedioPanel::OnBtn_LoadMorePublicVedioClick()
{
    ++int_Page;
    ++m_PagesOut;
    (void)JsonEvent::getInstance().SendJsonMsg("Page", std::to_string(int_Page), MsgID::PublicVideos);
}

void VedioPanel::OnBtn_LoadMoreCommentClick()
{
    ++int_CommentPage;
    ++m_CommentPagesOut;
    (void)JsonEvent::getInstance().SendJsonMsg("Page", std::to_string(int_CommentPage), MsgID::VideoComments);
}

void VedioPanel::OnBtn_SendClick()
{
    if (m_SelectedVedioID.empty())
    {
        // The player is told, in the tip the server's answers to a comment use.
        WarningString("VedioPanel: no video is chosen; the comment is not sent");
        GameClass::str_VedioReturn = kChooseVedioFirst;
        ShowTip("67");
        return;
    }
    (void)JsonEvent::getInstance().SendJsonMsg("VedioID", "VedioComments", m_SelectedVedioID,
                                               m_View.CommentInput(), MsgID::VideoComment);
}

void VedioPanel::OnBtn_CloseVedioClick()
{
    m_View.SetShown(IVedioView::Part::Panel, false);
    m_View.SetShown(IVedioView::Part::Sharer, true);
    int_Page = 0;
    m_PagesOut = m_CommentPagesOut = 0;
    // The next opening asks for the first comment page again, as it does for the videos, and
    // both pages' load-more buttons work again for the pages after it.
    int_CommentPage = 0;
    for (const IVedioView::LoadMore which :
         {IVedioView::LoadMore::PublicVedio, IVedioView::LoadMore::Comment})
        m_View.ShowReachedBottom(which, false);
    if (m_Hooks.closeVedioPanel)
        m_Hooks.closeVedioPanel();
    for (const auto& entry : MyVedioList)
        entry->Widgets().Destroy();
    MyVedioList.clear();
    for (const auto& entry : PublicVedioList)
        entry->Widgets().Destroy();
    PublicVedioList.clear();
    if (m_Hooks.hideSlot)
        m_Hooks.hideSlot();
}

std::string VedioPanel::VedioKeyList()
{
    return UserInfo::str_lastUserAccount() + "MyVedioKey";
}

void VedioPanel::CreatMyVedioData()
{
    std::string stored;
    if (!SaveDate::GetString(VedioKeyList(), stored))
        return;
    for (const std::string& name : SplitVedioText(stored, '&', true))
    {
        std::string recording;
        (void)SaveDate::GetString(name, recording);
        IRowWidgets& widgets =
            m_View.NewEntry(IVedioView::List::MyVedio, std::to_string(kFirstEntryName + int_MyVedio));
        ++int_MyVedio;
        auto entry = std::make_unique<MyVedioInfo>(widgets);
        entry->str_VedioDate = recording;
        entry->str_DataKey = name;
        if (!recording.empty())
            widgets.SetLabel("Label_Time", RecordingTime(recording));
        MyVedioList.push_back(std::move(entry));
    }
    m_View.LayOut(IVedioView::List::MyVedio);
}

void VedioPanel::CreatPublicVedioData()
{
    for (size_t i = 0; i < GameClass::str_VedioInfo_Group.size(); ++i)
    {
        IRowWidgets& widgets =
            m_View.NewEntry(IVedioView::List::PublicVedio, std::to_string(kFirstEntryName + int_PublicVedio));
        ++int_PublicVedio;
        auto entry = std::make_unique<PublicVedioInfo>(widgets);
        entry->str_VedioID = GameClass::str_VedioID_Group[i];
        entry->str_VedioSharer = GameClass::str_VedioNickName_Group[i];
        widgets.SetLabel("Label_NickName",
                         "分享者：" + LabelText::Escape(GameClass::str_VedioNickName_Group[i]));
        widgets.SetLabel("Label_Title", "标题：" + LabelText::Escape(GameClass::str_VedioTitle_Group[i]));
        widgets.SetLabel("Label_PlayTime",
                         "播放次数：" + LabelText::Escape(GameClass::str_VedioPlayTimes_Group[i]));
        PublicVedioList.push_back(std::move(entry));
    }
    m_View.LayOut(IVedioView::List::PublicVedio);
}

void VedioPanel::ForgetMyVedio(const MyVedioInfo* entry)
{
    const auto found =
        std::find_if(MyVedioList.begin(), MyVedioList.end(),
                     [entry](const std::unique_ptr<MyVedioInfo>& held) { return held.get() == entry; });
    if (found != MyVedioList.end())
        MyVedioList.erase(found);
}

std::string VedioPanel::RemoveVedioKey(const std::string& keys, const std::string& dataKey)
{
    std::string kept;
    for (const std::string& part : SplitVedioText(keys, '&', false))
        if (part != dataKey)
            kept += part + "&";
    return kept;
}

std::string VedioPanel::RecordingTime(const std::string& recording)
{
    const char* const kUnknown = "未知时间";
    if (recording.find('@') == std::string::npos)
        return kUnknown;
    const std::vector<std::string> pieces = SplitVedioText(recording, '@', true);
    int64_t ticks = 0;
    // Years 1 to 9999, as the stored count can express them.
    constexpr int64_t kMaxTicks = 3155378975999999999LL;
    if (pieces.size() < 2 || !ParseVedioInt(pieces[1], ticks) || ticks < 0 || ticks > kMaxTicks)
    {
        WarningString("VedioPanel: a recording's time is not a count of ticks; shown as unknown");
        return kUnknown;
    }
    const int64_t unixSeconds = (ticks - kTicksToUnixEpoch) / kTicksPerSecond -
                                ((ticks - kTicksToUnixEpoch) % kTicksPerSecond < 0 ? 1 : 0);
    std::tm fields{};
    if (!UtcCalendarFields(unixSeconds, fields))
        return kUnknown;
    char text[64];
    std::strftime(text, sizeof(text), "%m月%d日 %H:%M:%S", &fields);
    return text;
}

void VedioPanel::PlayAsked()
{
    m_PlaysOut = 1;
    m_PlayWait.Restart();
}

void VedioPanel::OnFrame(double now)
{
    if (m_PlaysOut == 0 || !m_PlayWait.Expired(now))
        return;
    WarningString("VedioPanel: the play asked for got no reply; given up");
    m_PlaysOut = 0;
    GameClass::isShowPlay = false;
    m_View.SetCloseEnabled(true);
    ShowTip("65");
}

void VedioPanel::ShowTip(const std::string& code)
{
    if (m_Hooks.showTip)
        m_Hooks.showTip(code);
}

void VedioPanel::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    if (text.find('%') == std::string::npos)
        return;
    Handle(ToMsgID(dataObj.MainID), SplitVedioText(text, '%', true));
}

// Whether a page reply answers a page still asked for; it answers it either way.
bool VedioPanel::PageAwaited(int32_t& out, MsgID mainId)
{
    return TakeAwaitedReply(out, "VedioPanel", "reply " + std::to_string(ToInt(mainId)) + " for a page");
}

void VedioPanel::Handle(MsgID mainId, const std::vector<std::string>& fields)
{
    switch (mainId)
    {
    case MsgID::PublicVideos:
    {
        debug::Log("处理182Length" + std::to_string(fields.size()));
        if (!PageAwaited(m_PagesOut, mainId))
            return;
        int64_t more = 0;
        if (fields.size() < 2 || !ParseVedioInt(fields[1], more))
            return MissingFields(mainId);
        if (more < 0)
            m_View.ShowReachedBottom(IVedioView::LoadMore::PublicVedio, true);
        if (fields.size() < 3)
            return;
        const std::vector<std::string> entries = SplitVedioText(fields[2], ';', true);
        std::vector<std::vector<std::string>> values;
        for (const std::string& entry : entries)
        {
            values.push_back(SplitVedioText(entry, '#', false));
            if (values.back().size() < 4)
                return MissingFields(mainId);
        }
        GameClass::str_VedioInfo_Group = entries;
        GameClass::str_VedioID_Group.clear();
        GameClass::str_VedioNickName_Group.clear();
        GameClass::str_VedioTitle_Group.clear();
        GameClass::str_VedioPlayTimes_Group.clear();
        for (const auto& value : values)
        {
            GameClass::str_VedioID_Group.push_back(value[0]);
            GameClass::str_VedioNickName_Group.push_back(value[1]);
            GameClass::str_VedioTitle_Group.push_back(value[2]);
            GameClass::str_VedioPlayTimes_Group.push_back(value[3]);
        }
        CreatPublicVedioData();
        return;
    }
    case MsgID::PlayVideo:
        if (!TakeAwaitedReply(m_PlaysOut, "VedioPanel", "reply 183 for a play"))
            return;
        if (fields.size() < 3)
            return MissingFields(mainId);
        if (fields[2] == "-1")
        {
            // Nothing plays, so nothing settles to free the panel: its close and the other
            // videos are usable again at once.
            GameClass::isShowPlay = false;
            m_View.SetCloseEnabled(true);
            ShowTip("65");
            return;
        }
        GameClass::str_PublicVedioDataBy102 = fields[2];
        GameClass::isPlayPublicVedio = true;
        return;
    case MsgID::VideoUpload:
        if (fields.size() < 3)
            return MissingFields(mainId);
        if (fields[2] == "0" && m_Hooks.hideUploadPanel)
            m_Hooks.hideUploadPanel();
        if (fields.size() < 4)
            return MissingFields(mainId);
        GameClass::str_VedioReturn = fields[3];
        ShowTip("67");
        return;
    case MsgID::VideoComment:
        if (fields.size() < 2)
            return MissingFields(mainId);
        GameClass::str_VedioReturn = fields[1];
        ShowTip("67");
        // The comments start again from their first page, so the pages after it can be asked
        // for again, even where the list had been paged to its end.
        int_CommentPage = 0;
        m_View.ShowReachedBottom(IVedioView::LoadMore::Comment, false);
        OnBtn_LoadMoreCommentClick();
        (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
        return;
    case MsgID::VideoComments:
    {
        if (!PageAwaited(m_CommentPagesOut, mainId))
            return;
        if (int_CommentPage == 1)
            m_View.SetCommentLabel(std::string());
        if (fields.size() < 3)
        {
            m_View.ShowReachedBottom(IVedioView::LoadMore::Comment, true);
            return;
        }
        const std::vector<std::string> comments = SplitVedioText(fields[2], ';', true);
        debug::Log(std::to_string(comments.size()));
        std::string label = m_View.CommentLabel();
        for (const std::string& comment : comments)
        {
            const std::vector<std::string> values = SplitVedioText(comment, '#', false);
            if (values.size() < 3)
            {
                m_View.SetCommentLabel(label);
                return MissingFields(mainId);
            }
            label += "[2cecee]" + LabelText::Escape(values[1]) +
                     "[-][ffea00]:" + LabelText::Escape(values[2]) + "[-]\n\r";
        }
        m_View.SetCommentLabel(label);
        return;
    }
    default:
        return;
    }
}
