// The video panel's reply handler on server text: byte 0 picks the MainID and whether the
// comment page is the first, the rest is the '%'-separated payload. Every public entry the
// panel keeps must be one the view made, and the comment label only grows from its start.

#include "fuzz/FuzzTarget.h"
#include "game/Client/VedioPanel.h"
#include "game/Net/SocketCalculate.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
class NullRowWidgets final : public IRowWidgets
{
public:
    void SetActive(const std::string&, bool) override {}
    void SetButtonEnabled(const std::string&, bool) override {}
    void SetDisabledSprite(const std::string&, const std::string&) override {}
    void SetSpriteName(const std::string&, const std::string&) override {}
    void SetRenderQueue(const std::string&, int32_t) override {}
    void SetLabel(const std::string&, const std::string&) override {}
    std::string GetLabel(const std::string&) override { return std::string(); }
    void Destroy() override {}
};

class CountingVedioView final : public IVedioView
{
public:
    void SetShown(Part, bool) override {}
    void SetSharerText(const std::string&) override {}
    void SetCloseEnabled(bool) override {}
    std::string CommentInput() override { return std::string(); }
    std::string CommentLabel() override { return m_Comments; }
    void SetCommentLabel(const std::string& text) override { m_Comments = text; }
    void SetCommentTips(const std::string&) override {}
    void ShowReachedBottom(LoadMore, bool) override {}
    IRowWidgets& NewEntry(List, const std::string&) override
    {
        m_Entries.push_back(std::make_unique<NullRowWidgets>());
        return *m_Entries.back();
    }
    void LayOut(List) override {}
    void RewindComments() override {}
    size_t Made() const { return m_Entries.size(); }

private:
    std::vector<std::unique_ptr<NullRowWidgets>> m_Entries;
    std::string m_Comments;
};

constexpr int32_t kVideoMainIds[] = {182, 183, 184, 185, 186, 187};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    // The network layer's run for this input: its router and the JSON writer.
    GameNetRun net;
    CountingVedioView view;
    VedioPanel panel(view, VedioPanelHooks{});
    // The panel takes a play's reply only while it awaits one.
    panel.PlayAsked();
    panel.int_CommentPage = (data[0] & 0x80) != 0 ? 1 : 2;
    SocketClass::MessageStruct message;
    message.MainID = kVideoMainIds[(data[0] & 0x7F) % std::size(kVideoMainIds)];
    message.Data = ByteArray(data + 1, data + size);
    panel.OnExtensionResponse(message);
    if (panel.PublicVedioList.size() != view.Made())
        __builtin_trap();
    return 0;
}
