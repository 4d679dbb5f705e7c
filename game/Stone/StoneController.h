#pragma once
// The stone arena scene "5_Stone": a player sets up an arena (a name, a hidden gesture, a stake
// and an optional password) or challenges an open one from the arena list. Server replies set
// flags; Update consumes them once a frame, switches the eight panels and runs the tip box and
// the refresh lock-out on the controller's own clock. Main thread only.

#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One split record of the arena list: id, name, owner, stake, password flag, challenger,
// challenger's gesture, result, owner's gesture, time, fee, fee ratio.
using ArenaRecord = std::vector<std::string>;

// The arena screens as the controller writes and reads them.
class IStoneView
{
public:
    // Panels 0 create, 1 created, 2 list, 3 password prompt, 4 challenge, 5 challenge result,
    // 6 finished arena, 7 own arenas.
    virtual void ShowPanel(int32_t panel, bool shown) = 0;
    // The rows of the list page on screen and their challenge buttons go away.
    virtual void ClearListPage() = 0;
    virtual void ClearChallengeButtons() = 0;
    // Row `row` of the page (0 to 7) shows `record`; a button challenges it.
    virtual void AddListRow(int32_t row, const ArenaRecord& record) = 0;
    virtual void AddChallengeButton(int32_t row) = 0;
    virtual void SetPageLabels(const std::string& pages, const std::string& current) = 0;
    // Page up and first page; page down and last page.
    virtual void SetPageButtons(bool backEnabled, bool forwardEnabled) = 0;
    // The refresh button and the challenge tab, locked while a list is on its way.
    virtual void SetRefreshEnabled(bool enabled) = 0;
    // Panel 4: the arena about to be challenged.
    virtual void ShowChallenge(const ArenaRecord& record) = 0;
    // Panel 5: the arena, the result code ("0" lost to "3" expired), the points label (empty
    // when none is shown), the fee text and both gestures.
    virtual void ShowChallengeResult(const ArenaRecord& record, const std::string& result,
                                     const std::string& points, const std::string& fee,
                                     const std::string& arenaGesture,
                                     const std::string& challengeGesture) = 0;
    // Panel 7: the player's own arenas, each split at ','.
    virtual void ShowMyArenas(const std::vector<ArenaRecord>& arenas) = 0;
    virtual void ShowTip(const std::string& text, bool showSure) = 0;
    virtual void HideTip() = 0;
    // The create panel's inputs.
    virtual std::string ArenaName() const = 0;
    virtual void SetArenaName(const std::string& text) = 0;
    virtual std::string ArenaPassword() const = 0;
    virtual void SetArenaPassword(const std::string& text) = 0;
    virtual std::string Stake() const = 0;
    virtual void SetStake(const std::string& text) = 0;
    // The password typed in the prompt of panel 3.
    virtual std::string ChallengePassword() const = 0;
    // The gesture toggled on the create or the challenge panel: 0 stone, 1 scissors,
    // 2 paper, -1 none.
    virtual int32_t ArenaGestureToggle() const = 0;
    virtual int32_t ChallengeGestureToggle() const = 0;
    // The password strength hint and its colour (r, g, b).
    virtual void SetPasswordHint(const std::string& text, const std::array<float, 3>& colour) = 0;

protected:
    ~IStoneView() = default;
};

// What the game asks of the engine: scene loads and the state of the game-server connection.
// Empty ones do nothing (and a missing connection test reports the connection up).
struct StoneServices
{
    std::function<void(const std::string&)> loadScene;
    std::function<bool()> connected;
};

class StoneController_Phone final : public IExtensionResponse
{
public:
    // The running game; null while none lives.
    static StoneController_Phone* stonecontroller;

    // Arenas on one list page.
    static constexpr int32_t kPageSize = 8;

    // `view` must outlive the controller.
    StoneController_Phone(IStoneView& view, StoneServices services);
    ~StoneController_Phone();
    StoneController_Phone(const StoneController_Phone&) = delete;
    StoneController_Phone& operator=(const StoneController_Phone&) = delete;

    // Publishes the instance and takes the scene's messages from the router.
    void Awake();
    // Resets the per-visit state, asks for the points and the arena list.
    void Start();
    // One frame: the pending panel change, the tip box, the refresh lock-out.
    void Update(float deltaTime);

    void OnExtensionResponse(const SocketClass::MessageStruct& dataObj) override;

    void OnToggle_ArenaClick();
    void OnToggle_ChallengeClick();
    void OnToggle_MyArenaClick();
    void OnBtn_CloseStoneClick();
    void OnBtn_ArenaSureClick();
    void OnBtn_MyArenaClick();
    // Stake step `index` (0 to 2) of the hall's bet steps.
    void OnBtn_CountClick(int32_t index);
    void OnBtn_FirstPageClick();
    void OnBtn_PageUpClick();
    void OnBtn_PageDownClick();
    void OnBtn_EndPageClick();
    void OnBtn_RefreshListClick();
    void OnBtn_Sure_ArenaPasswordClick();
    void OnBtn_CancelChallengeClick();
    void OnBtn_ChallengeSureClick();
    void OnBtn_Back5Click();
    void OnBtn_Back6Click();
    // The notice's confirm button: back to the login scene.
    void OnBtn_TipsSureClick();
    // The challenge button of page row `row`.
    void OnChallengeButtonClick(int32_t row);
    // Rates the arena password as it is typed.
    void RegexPassword(const std::string& password);
    // The connection to the game server is gone: tip "2", which waits for its confirm.
    void TestConnection();

    // Pages of a list of `records` arenas: at least 1.
    static int32_t PageCount(size_t records);
    // The tip box's text for `code` and the seconds after which it closes (0: it stays).
    static std::pair<std::string, float> TipText(const std::string& code);
    // The tip a refused challenge (reply 308) raises; empty for a result.
    static std::string ChallengeRefusalTip(const std::string& result);

    const StoneClass& State() const { return stoneClass; }
    // The tip requested last ("-1" none).
    const std::string& TipCode() const { return m_ErrorCause; }
    bool PanelShown(int32_t panel) const { return m_Shown.at(static_cast<size_t>(panel)); }
    // The arena the prompt's password was typed for; empty when none was typed.
    const std::string& PasswordArena() const { return m_PasswordArena; }

private:
    void Handle(int32_t mainId, const std::vector<std::string>& fields);
    void RefreshList();
    void RaiseTip(const std::string& code);
    void SetPanel(int32_t panel, bool shown);
    void HideAllPanels();
    void ChangePanel();
    void DrawListPage();
    void PageLabelsAndButtons();
    // Page `page` of the list, drawn by the next Update.
    void GoToPage(int32_t page);
    void ReadArenaGesture();
    void ReadChallengeGesture();
    void StepTip(float deltaTime);
    void LoadScene(const std::string& name);
    const ArenaRecord* ChosenArena() const;

    IStoneView& m_View;
    StoneServices m_Services;
    StoneClass stoneClass;
    std::string m_ErrorCause = "-1";
    std::string m_Nickname;
    std::array<bool, 8> m_Shown{};
    // Seconds left of the refresh lock-out; 0: the buttons are free.
    float m_RefreshLock = 0;
    // The id of the arena the prompt's password was typed for.
    std::string m_PasswordArena;
    bool m_ConnectionLost = false;
};
