#pragma once
// The main game's panel of recorded rounds: a tab of public videos other players shared
// (paged from the server, with sharer, title and play count), a tab of the player's own
// recordings (kept on the device in encrypted preferences), and a comment area with paged
// comments and a field to send one. Its server replies (MainIDs 182 to 185 and 187) reach it
// from the router in any scene while it lives. Playing a video is the main game's job: the
// panel stores what the server returned and raises the main game's flags.
//
// The panel's widgets are behind IVedioView, the main game behind VedioPanelHooks; the list
// entries are MyVedioInfo and PublicVedioInfo. Comments go to the video last chosen for
// playing, and the comment pages start again from the first each time the panel opens. Other
// players' names, titles and comments are shown escaped (LabelText::Escape). Main
// thread only.

#include "game/Client/ListRows.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/Response.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IVedioView
{
public:
    enum class Part
    {
        Panel,   // the panel's own object
        MyVedio, // the own-recordings tab's content
        PublicVedio,
        Sharer, // "Label_ShareVedioByPeople"
    };
    enum class List
    {
        MyVedio,
        PublicVedio,
    };
    enum class LoadMore
    {
        PublicVedio,
        Comment,
    };
    virtual void SetShown(Part part, bool shown) = 0;
    virtual void SetSharerText(const std::string& text) = 0;
    virtual void SetCloseEnabled(bool enabled) = 0;
    virtual std::string CommentInput() = 0;
    virtual std::string CommentLabel() = 0;
    virtual void SetCommentLabel(const std::string& text) = 0;
    virtual void SetCommentTips(const std::string& text) = 0;
    // Reached: the load-more button disabled, its child "Label" reading "已到底部"; not reached:
    // the button enabled again with the caption it had before.
    virtual void ShowReachedBottom(LoadMore which, bool reached) = 0;
    // A clone of the list's entry template under its grid, named `name`; its widgets stay
    // valid until the entry is destroyed.
    virtual IRowWidgets& NewEntry(List which, const std::string& name) = 0;
    // The grid lays its entries out (on the next frame).
    virtual void LayOut(List which) = 0;
    // The comments, where they scroll, back at their first line.
    virtual void RewindComments() = 0;

protected:
    ~IVedioView() = default;
};

// What the panel reaches of the main game; empty hooks do nothing.
struct VedioPanelHooks
{
    std::function<void()> closeVedioPanel;
    // The main game's tip by code ("65": the video is gone, "67": the server's answer text).
    std::function<void(const std::string& code)> showTip;
    std::function<void()> hideUploadPanel;
    // Shows the main game's upload form (an own entry's upload button, through the rows' hook).
    std::function<void()> showUploadPanel;
    // Hides the main game's slot object when it is shown.
    std::function<void()> hideSlot;
};

class VedioPanel;

// An own recording of the panel's list.
class MyVedioInfo
{
public:
    explicit MyVedioInfo(IRowWidgets& widgets) : m_Widgets(widgets) {}
    void OnBtn_PlayVedioClick();
    void OnBtn_UpLoadingClick();
    // Drops the recording's key from the stored list, then the entry itself.
    void OnBtn_DeleteClick();
    IRowWidgets& Widgets() { return m_Widgets; }

    int32_t int_index = 0;
    std::string str_VedioDate;
    std::string str_DataKey;

private:
    IRowWidgets& m_Widgets;
};

// A public video of the panel's list.
class PublicVedioInfo
{
public:
    explicit PublicVedioInfo(IRowWidgets& widgets) : m_Widgets(widgets) {}
    void OnBtn_PlayVedioClick();
    IRowWidgets& Widgets() { return m_Widgets; }

    std::string str_VedioID;
    std::string str_VedioSharer;

private:
    IRowWidgets& m_Widgets;
};

class VedioPanel final : public IExtensionResponse
{
public:
    // The live panel; null while none lives.
    static VedioPanel*& vedioPanel();

    // `view` must outlive the panel.
    VedioPanel(IVedioView& view, VedioPanelHooks hooks);
    ~VedioPanel();
    VedioPanel(const VedioPanel&) = delete;
    VedioPanel& operator=(const VedioPanel&) = delete;

    // Publishes the panel, takes its messages from the router and hides it.
    void Awake();
    // The comment's price in loudspeakers, when the hall's configuration gives one.
    void Start();
    void InitOpenVedioPanel();
    void OnTg_PublicVedioClick();
    void OnTg_MyVedioClick();
    void OnBtn_LoadMorePublicVedioClick();
    void OnBtn_LoadMoreCommentClick();
    // Sends the comment for the video chosen last; without one nothing is sent (one warning).
    void OnBtn_SendClick();
    void OnBtn_CloseVedioClick();
    void CreatMyVedioData();
    void CreatPublicVedioData();
    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    void SetHooks(VedioPanelHooks hooks) { m_Hooks = std::move(hooks); }
    // The video comments are sent for (a public video whose play was asked for).
    void SelectVedio(const std::string& vedioId) { m_SelectedVedioID = vedioId; }
    const std::string& SelectedVedio() const { return m_SelectedVedioID; }
    IVedioView& View() { return m_View; }
    // Forgets an own entry that destroyed itself.
    void ForgetMyVedio(const MyVedioInfo* entry);
    // A public video's play was asked for (183). Until its reply the close and the videos
    // wait; a reply that has not come within kReplyWaitSeconds is given up as a video that
    // did not load (tip "65"), the panel works again, and that reply is dropped if it comes.
    void PlayAsked();
    [[nodiscard]] bool AwaitsPlay() const { return m_PlaysOut > 0; }
    // While a play is awaited, each frame's time in seconds.
    void OnFrame(double now);

    // The list of recording keys without `dataKey`: every other part of the '&'-separated list,
    // the empty part after a trailing '&' included, followed by '&'.
    static std::string RemoveVedioKey(const std::string& keys, const std::string& dataKey);
    // The recording time of a stored recording's text, "MM月dd日 HH:mm:ss"; "未知时间" (unknown
    // time) for a text without '@' or whose time is not a count of 100-ns ticks since year 1.
    static std::string RecordingTime(const std::string& recording);
    // The preference that lists the player's recordings.
    static std::string VedioKeyList();

    int32_t int_Page = 0;
    int32_t int_CommentPage = 0;
    int32_t int_PublicVedio = 0;
    int32_t int_MyVedio = 0;
    std::vector<std::unique_ptr<MyVedioInfo>> MyVedioList;
    std::vector<std::unique_ptr<PublicVedioInfo>> PublicVedioList;

private:
    void Handle(MsgID mainId, const std::vector<std::string>& fields);
    [[nodiscard]] bool PageAwaited(int32_t& out, MsgID mainId);
    void ShowTip(const std::string& code);

    IVedioView& m_View;
    // The public-video and comment pages asked for and not answered yet (until the panel
    // closes): a page's entries are added after the last page's, so a page that comes twice, or
    // from before the panel closed, is dropped.
    int32_t m_PagesOut = 0;
    int32_t m_CommentPagesOut = 0;
    // The play asked for and not answered yet, and how long it has waited.
    int32_t m_PlaysOut = 0;
    ReplyWait m_PlayWait;
    VedioPanelHooks m_Hooks;
    std::string m_SelectedVedioID;
};
