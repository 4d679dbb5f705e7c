#include "game/FiveSuit/FiveSuitBehaviours.h"
#include "game/FiveSuit/FiveSuitState.h"

#include "base/Utilities/AreaState.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/FiveSuit/FivePanelController.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/RealFrameClock.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubDolePanel.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Strongbox/BankWindow.h"
#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Particles.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

ZRT_BEGIN_CLASS_NAMED(FivePanelBehaviour, zrt::kGameAssemblyName, "", "FivePanelController_Phone")
    ZRT_FIELD(Audio_LotteryResult).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_betClick);
    ZRT_METHOD(OnToggle_CountClick);
    ZRT_METHOD(OnBtn_QuitFiveClick);
    ZRT_METHOD(OnBtn_TipsSureClick);
    ZRT_METHOD(OnBtn_RankingClick);
    ZRT_METHOD(onReceiveClick);
    ZRT_METHOD(onCloseRanklistClick);
    ZRT_METHOD(OnToggle_RanklistClick);
    ZRT_METHOD(OnBtn_PayClick);
    ZRT_METHOD(OnBtn_BecomeVIPClick);
    ZRT_METHOD(OnBtn_CloseTipsPanelClick);
    ZRT_METHOD(OnBtn_HelpClick);
    ZRT_METHOD(OnBtn_CloseHelpClick);
    ZRT_METHOD(OnBtn_MyBankClick);
    ZRT_METHOD(OnBtn_ClubDoleClick);
ZRT_END_CLASS()

namespace
{
using ZemraEngine::GameObject;

bool FiveAlive(const ZemraEngine::Object* object)
{
    return ZemraEngine::Object::Alive(object);
}

// The object at `path` below `root`; null, with one error line, when there is none.
GameObject* FiveWidgetAt(GameObject* root, const std::string& path)
{
    ZemraEngine::Transform* found = FiveAlive(root) ? root->transform()->Find(path) : nullptr;
    if (!FiveAlive(found))
    {
        ZemraEngine::Debug::LogError("FivePanelController_Phone: no widget " + path);
        return nullptr;
    }
    return found->gameObject();
}

void FiveShown(GameObject* go, bool shown)
{
    if (FiveAlive(go))
        go->SetActive(shown);
}

UILabel* FiveLabel(GameObject* go)
{
    UILabel* label = FiveAlive(go) ? go->GetComponent<UILabel>() : nullptr;
    return FiveAlive(label) ? label : nullptr;
}

void FiveSetLabel(GameObject* go, const std::string& text)
{
    if (UILabel* label = FiveLabel(go))
        label->set_text(zrt::String::New(text));
}

void FiveSetSprite(GameObject* go, const std::string& sprite)
{
    UISprite* picture = FiveAlive(go) ? go->GetComponent<UISprite>() : nullptr;
    if (FiveAlive(picture))
        picture->set_spriteName(zrt::String::New(sprite));
}

void FiveSetButton(GameObject* go, bool enabled)
{
    UIButton* button = FiveAlive(go) ? go->GetComponent<UIButton>() : nullptr;
    if (FiveAlive(button))
        button->set_isEnabled(enabled);
}

// A clone of `source` under `parent` at the local place (x, y), scale 1.
GameObject* FiveClone(GameObject* source, GameObject* parent, float x, float y)
{
    if (!FiveAlive(source) || !FiveAlive(parent))
        return nullptr;
    GameObject* clone = ZemraEngine::Object::Instantiate<GameObject>(source);
    clone->transform()->SetParent(parent->transform(), false);
    clone->transform()->set_localPosition(ZemraEngine::Vector3(x, y, 0));
    clone->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
    clone->SetActive(true);
    return clone;
}

} // namespace

ZemraEngine::Vector3 FiveMarkerFlightEnd(GameObject* holder, GameObject* record)
{
    ZemraEngine::Transform* parent = holder->transform()->parent();
    const ZemraEngine::Vector3 place = record->transform()->position();
    return FiveAlive(parent) ? parent->InverseTransformPoint(place) : place;
}

namespace
{
template <auto Method> void HookFiveClick(GameObject* button, FivePanelBehaviour* target)
{
    if (FiveAlive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}

// The particle material of `go`'s renderer: the shared one or the renderer's own copy; null
// without a renderer.
ZemraEngine::Material* FiveMaterial(GameObject* go, bool shared)
{
    ZemraEngine::Renderer* renderer = FiveAlive(go) ? go->GetComponent<ZemraEngine::Renderer>() : nullptr;
    if (!FiveAlive(renderer))
        return nullptr;
    return shared ? renderer->sharedMaterial() : renderer->material();
}

// Plays the legacy animation `name` of `go` where the scene gives it one.
void FivePlay(GameObject* go, const char* name)
{
    ZemraEngine::Animation* animation = FiveAlive(go) ? go->GetComponent<ZemraEngine::Animation>() : nullptr;
    if (FiveAlive(animation) && (*animation)[name] != nullptr)
        (void)animation->Play(name);
}

// The game's widgets, found once when the behaviour wakes: the game screen's, the tips panel's
// and the ranklist's.
struct FiveElement
{
    GameObject* Go_FivePanel = nullptr;
    // The labels by kind and index (stakes, totals, odds, chips, statistics, points, time, win).
    std::map<std::pair<IFiveView::Label, int>, GameObject*> labels;
    GameObject* Btn_bet[5] = {};
    GameObject* Toggle_Count[3] = {};
    GameObject *Sprite_Time = nullptr, *Go_AddCount = nullptr, *Go_LotteryInfo = nullptr,
               *Sprite_LotteryRecord = nullptr, *Sprite_LotteryResult = nullptr;
    GameObject* Label_LotteryNum[2] = {};
    GameObject* Sprite_LotteryColor[2] = {};
    GameObject* Go_Poker_Color[5] = {};
    GameObject *Go_WinInfo = nullptr, *Go_NetDelay = nullptr, *UIP_LnningControl = nullptr;
    GameObject *Btn_MyBank = nullptr, *Btn_ClubDole = nullptr, *Btn_QuitFive = nullptr,
               *Btn_Ranking = nullptr;
    GameObject *Go_LoudSpeakerPanel = nullptr, *Label_LoudSpeaker = nullptr, *Go_LoudSpeakerBg = nullptr;
    GameObject *Btn_Pay = nullptr, *Btn_Help = nullptr, *Go_HelpPanel = nullptr, *Btn_CloseHelp = nullptr;
    GameObject *Go_Fire = nullptr, *Go_Win_Count = nullptr;
    GameObject *Go_Sprite_Border = nullptr, *Go_Sprite_PokerBorder = nullptr;
    // The win burst's emitter (the new round's sound is the behaviour's field).
    ZemraEngine::ParticleEmitter* Pe_Win_Count = nullptr;
    // The particle materials of the fire and of the win burst.
    ZemraEngine::Material* M_Fire = nullptr;
    ZemraEngine::Material* M_Win_Count = nullptr;
};

struct TipsElement
{
    GameObject *TipsPanel = nullptr, *Label_Tips = nullptr, *Btn_TipsSure = nullptr;
    GameObject *Btn_BecomeVIP = nullptr, *Btn_CloseTipsPanel = nullptr;
};

struct RanklingElement
{
    GameObject *Go_RanklingPanel = nullptr, *Btn_Receive = nullptr, *Btn_CloseRanklist = nullptr;
    // Per list: its grid, its row template, its placeholder, the list, its header, its tab.
    GameObject* Gr_MyRanklistInfo[3] = {};
    GameObject* Go_RanklistInfo[3] = {};
    GameObject* Label_MyRanklistInfo[3] = {};
    GameObject* MyRanklistInfo[3] = {};
    GameObject* Label_RanklistPanel[3] = {};
    GameObject* Toggle_Ranklist[3] = {};
};

struct FiveWidgets
{
    FiveElement FiveUI;
    TipsElement TipsUI;
    RanklingElement RanklingUI;
};

// The live behaviour's new round sound; null while no game runs.
ZemraEngine::AudioClip* LiveNewRoundSound();

class EngineFiveView final : public IFiveView
{
public:
    explicit EngineFiveView(FiveWidgets widgets) : w(std::move(widgets)) {}

    void SetLabel(Label which, int index, const std::string& text) override
    {
        FiveSetLabel(Find(which, index), text);
    }
    std::string GetLabel(Label which, int index) const override
    {
        UILabel* label = FiveLabel(Find(which, index));
        return label != nullptr ? zrt::String::ToUTF8(label->text()) : std::string();
    }
    void SetBetCountGrey(int suit, bool grey) override
    {
        if (UILabel* label = FiveLabel(Find(Label::BetCount, suit)))
            label->set_color(grey ? ZemraEngine::Color(0.3f, 0.3f, 0.3f) : ZemraEngine::Color(1, 1, 1));
    }
    void SetBetButtonsEnabled(bool enabled) override
    {
        m_BetsEnabled = enabled;
        for (GameObject* bet : w.FiveUI.Btn_bet)
            FiveSetButton(bet, enabled);
    }
    bool BetButtonsEnabled() const override { return m_BetsEnabled; }
    void SetBankButtonsEnabled(bool enabled) override
    {
        FiveSetButton(w.FiveUI.Btn_MyBank, enabled);
        FiveSetButton(w.FiveUI.Btn_ClubDole, enabled);
    }
    void SetTimeSprite(const std::string& sprite) override { FiveSetSprite(w.FiveUI.Sprite_Time, sprite); }
    void ShowAddCount(float x, float y, const std::string& text) override
    {
        GameObject* clone = FiveClone(w.FiveUI.Go_AddCount, w.FiveUI.Go_FivePanel, x, y);
        if (clone == nullptr)
            return;
        FiveSetLabel(FiveWidgetAt(clone, "Label_AddCount"), text);
        ZemraEngine::Object::Destroy(clone, 2.0f);
    }
    void ShowRecords(const std::vector<RecordIcon>& icons, bool hideNewest) override
    {
        for (auto& record : LotteryRecordList)
            if (GameObject* go = record.Get(); FiveAlive(go))
                ZemraEngine::Object::Destroy(go);
        LotteryRecordList.clear();
        for (size_t k = 0; k < icons.size(); ++k)
        {
            GameObject* clone =
                FiveClone(w.FiveUI.Sprite_LotteryRecord, w.FiveUI.Go_LotteryInfo, icons[k].x, icons[k].y);
            if (clone == nullptr)
                return;
            FiveSetSprite(clone, icons[k].sprite);
            if (hideNewest && k + 1 == icons.size())
                clone->SetActive(false);
            LotteryRecordList.emplace_back(clone);
        }
    }
    void SetCard(const std::string& sprite) override { FiveSetSprite(w.FiveUI.Sprite_LotteryResult, sprite); }
    void ShowCorners(const std::string& number, const std::string& suitSprite, bool numberRed,
                     bool numberShown) override
    {
        for (int i = 0; i < 2; ++i)
        {
            FiveSetLabel(w.FiveUI.Label_LotteryNum[i], number);
            if (UILabel* label = FiveLabel(w.FiveUI.Label_LotteryNum[i]))
                label->set_color(numberRed ? ZemraEngine::Color(0.556f, 0.02f, 0.01f)
                                           : ZemraEngine::Color(0, 0, 0));
            FiveShown(w.FiveUI.Label_LotteryNum[i], numberShown);
            FiveSetSprite(w.FiveUI.Sprite_LotteryColor[i], suitSprite);
            FiveShown(w.FiveUI.Sprite_LotteryColor[i], true);
        }
    }
    void HideCorners() override
    {
        for (int i = 0; i < 2; ++i)
        {
            FiveShown(w.FiveUI.Label_LotteryNum[i], false);
            FiveShown(w.FiveUI.Sprite_LotteryColor[i], false);
        }
        for (GameObject* marker : w.FiveUI.Go_Poker_Color)
            FiveShown(marker, false);
    }
    void OpenCard(int suit) override
    {
        FivePlay(w.FiveUI.Sprite_LotteryResult, "OpenLottery");
        TolkTools::PlaySound(
            ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(zrt::String::New("MusicPrefabs/Open")));
        // The markers' holder stays where the last flight left it: the marker shows on the card,
        // where its flight starts.
        if (GameObject* marker = Marker(suit); marker != nullptr)
            marker->transform()->parent()->set_localPosition(ZemraEngine::Vector3(0, 0, 0));
        FiveShown(Marker(suit), true);
    }
    void AnimateMarker(int suit) override
    {
        // The marker's own animation is a behaviour of the scene, kept disabled until a draw.
        if (GameObject* marker = Marker(suit))
            for (ZemraEngine::Behaviour* behaviour : marker->GetComponents<ZemraEngine::Behaviour>())
                if (FiveAlive(behaviour))
                    behaviour->set_enabled(true);
    }
    void PlayDraw(int suit, float x, float y) override
    {
        // The markers move with their parent "Pocker_Color": one second from the card to the
        // newest record's place, taken from the record itself where the grid has it (the grid
        // and the card lie wherever the scene puts them).
        GameObject* markers =
            Marker(suit) != nullptr ? Marker(suit)->transform()->parent()->gameObject() : nullptr;
        if (!FiveAlive(markers))
            return;
        if (GameObject* newest = LotteryRecordList.empty() ? nullptr : LotteryRecordList.back().Get();
            FiveAlive(newest))
        {
            const ZemraEngine::Vector3 end = FiveMarkerFlightEnd(markers, newest);
            x = end.x;
            y = end.y;
        }
        // The flight's one clip, its curves rewritten for each draw. It carries the name it plays
        // under, so the animation takes it as it is rather than a renamed copy of it.
        ZemraEngine::AnimationClip* PockerAnim = m_PockerAnim.Get();
        if (!FiveAlive(PockerAnim))
        {
            PockerAnim = ZemraEngine::AnimationClip::New();
            PockerAnim->set_name("anim");
            m_PockerAnim.Reset(PockerAnim);
        }
        const std::pair<const char*, float> axes[3] = {
            {"localPosition.x", x}, {"localPosition.y", y}, {"localPosition.z", 0}};
        for (const auto& [property, target] : axes)
            PockerAnim->SetCurve<ZemraEngine::Transform>(
                "", property, ZemraEngine::AnimationCurve::Linear(0, 0, 1, target));
        ZemraEngine::Animation* animation = markers->GetComponent<ZemraEngine::Animation>();
        if (!FiveAlive(animation))
        {
            ZemraEngine::Debug::LogError(
                "FivePanelController_Phone: missing widget Animation on Pocker_Color");
            return;
        }
        animation->AddClip(PockerAnim, "anim");
        (void)animation->Play("anim");
    }
    void EndDraw(int suit) override
    {
        FiveShown(Marker(suit), false);
        if (!LotteryRecordList.empty())
            if (GameObject* newest = LotteryRecordList.back().Get(); FiveAlive(newest))
                newest->SetActive(true);
    }
    void TintJoker(const std::string& number) override
    {
        if (number != "1" && number != "2")
            return;
        const bool silver = number == "2";
        ZemraEngine::Material* material = FiveMaterial(w.FiveUI.Go_Poker_Color[4], false);
        if (material == nullptr)
        {
            // A marker drawn as a sprite has no material to tint: it shows the drawn star, as
            // the corners do.
            FiveSetSprite(w.FiveUI.Go_Poker_Color[4], silver ? "Five_poker_5" : "Five_poker_4");
            return;
        }
        material->set_color(silver ? ZemraEngine::Color(0.8f, 0.8f, 0.8f)
                                   : ZemraEngine::Color(0.53f, 0.2f, 0));
        material->SetColor("_ReflectColor",
                           silver ? ZemraEngine::Color(0.2f, 0.2f, 0.2f) : ZemraEngine::Color(1, 0.9f, 0));
        material->SetColor("_SpecColor",
                           silver ? ZemraEngine::Color(0.9f, 0.9f, 0.9f) : ZemraEngine::Color(1, 0.5f, 0));
    }
    void CloseCard() override
    {
        FivePlay(w.FiveUI.Sprite_LotteryResult, "CloseLottery");
        TolkTools::PlaySound(LiveNewRoundSound());
    }
    void SetWinEmission(bool on) override
    {
        if (FiveAlive(w.FiveUI.Pe_Win_Count))
            w.FiveUI.Pe_Win_Count->set_emit(on);
    }
    void ShowWinInfo(bool shown) override { FiveShown(w.FiveUI.Go_WinInfo, shown); }
    void ShowBorders(bool shown, int suit) override
    {
        FiveShown(w.FiveUI.Go_Sprite_Border, shown);
        FiveShown(w.FiveUI.Go_Sprite_PokerBorder, shown);
        GameObject* stake = Find(Label::BetCount, suit);
        if (shown && FiveAlive(stake) && FiveAlive(w.FiveUI.Go_Sprite_PokerBorder))
            w.FiveUI.Go_Sprite_PokerBorder->transform()->set_localPosition(
                ZemraEngine::Vector3(stake->transform()->localPosition().x, -150, 0));
    }
    // The win panel's own sound player plays its clip each time the panel shows from now on
    // (stored off, so that the scene's load, which shows the panel, stays silent).
    void ArmWinSound()
    {
        PlayAudioForEnable* sound = FiveAlive(w.FiveUI.Go_WinInfo)
                                        ? w.FiveUI.Go_WinInfo->GetComponent<PlayAudioForEnable>()
                                        : nullptr;
        if (FiveAlive(sound))
            sound->playOnAwake = true;
    }
    // The flight's clip goes with the scene that played it.
    void DestroyDrawClip()
    {
        if (ZemraEngine::AnimationClip* clip = m_PockerAnim.Get(); FiveAlive(clip))
            ZemraEngine::Object::Destroy(clip);
        m_PockerAnim.Reset();
    }
    // Only the first two lists are offered: the third tab goes at the start.
    void HideThirdRanklistTab() { FiveShown(w.RanklingUI.Toggle_Ranklist[2], false); }
    void ShowNetDelay(bool shown) override { FiveShown(w.FiveUI.Go_NetDelay, shown); }
    bool NetDelayShown() const override
    {
        return FiveAlive(w.FiveUI.Go_NetDelay) && w.FiveUI.Go_NetDelay->activeSelf();
    }
    bool RatioSelected() const override
    {
        UIPopupList* list = FiveAlive(w.FiveUI.UIP_LnningControl)
                                ? w.FiveUI.UIP_LnningControl->GetComponent<UIPopupList>()
                                : nullptr;
        return FiveAlive(list) && list->value() != nullptr && zrt::String::ToUTF8(list->value()) == "比率";
    }
    void ShowTipsPanel(const std::string& text, bool showSure) override
    {
        FiveSetLabel(w.TipsUI.Label_Tips, text);
        FiveShown(w.TipsUI.Btn_TipsSure, showSure);
        FiveShown(w.TipsUI.TipsPanel, true);
        // A notice that waits for its button keeps the bets, chips and menu beneath from presses.
        GameObjectExtend::CatchPressesBeside(w.TipsUI.TipsPanel, showSure);
    }
    void SetTipsText(const std::string& text) override { FiveSetLabel(w.TipsUI.Label_Tips, text); }
    void RaiseTipsPanel() override { LobbyWidgets::RaiseAboveEveryWindow(w.TipsUI.TipsPanel); }
    void HideTipsPanel() override
    {
        FiveShown(w.TipsUI.TipsPanel, false);
        FiveShown(w.TipsUI.Btn_TipsSure, true);
    }
    std::string TipsText() const override
    {
        UILabel* label = FiveLabel(w.TipsUI.Label_Tips);
        return label != nullptr && FiveAlive(w.TipsUI.TipsPanel) && w.TipsUI.TipsPanel->activeSelf()
                   ? zrt::String::ToUTF8(label->text())
                   : std::string();
    }
    int CreateMarqueeLabel(const std::string& markup, bool vip) override
    {
        FiveSetLabel(w.FiveUI.Label_LoudSpeaker, markup);
        const ZemraEngine::Vector3 at = FiveAlive(w.FiveUI.Label_LoudSpeaker)
                                            ? w.FiveUI.Label_LoudSpeaker->transform()->localPosition()
                                            : ZemraEngine::Vector3();
        GameObject* clone = FiveClone(w.FiveUI.Label_LoudSpeaker, w.FiveUI.Go_LoudSpeakerPanel, at.x, at.y);
        if (clone == nullptr)
            return 0;
        // The marquee's start lies inside the strip: the template, and each copy until its turn to
        // scroll, stay hidden, so that no text stands there.
        FiveShown(w.FiveUI.Label_LoudSpeaker, false);
        FiveShown(clone, false);
        FiveShown(FiveWidgetAt(clone, "Sprite"), vip);
        LoudSpeakerList_Five.emplace_back(clone);
        UILabel* label = FiveLabel(clone);
        return label != nullptr ? label->width() : 0;
    }
    void PlaceMarqueeLabel(int x) override
    {
        if (!LoudSpeakerList_Five.empty())
            if (GameObject* go = LoudSpeakerList_Five.front().Get(); FiveAlive(go))
            {
                go->transform()->set_localPosition(ZemraEngine::Vector3(static_cast<float>(x), 162, 0));
                go->SetActive(true);
            }
    }
    void DestroyMarqueeLabel() override
    {
        if (LoudSpeakerList_Five.empty())
            return;
        if (GameObject* go = LoudSpeakerList_Five.front().Get(); FiveAlive(go))
            ZemraEngine::Object::Destroy(go);
        LoudSpeakerList_Five.erase(LoudSpeakerList_Five.begin());
    }
    // The fire's flare, where the scene gives the fire its clip.
    void PlayFire() override { FivePlay(w.FiveUI.Go_Fire, "Fire"); }
    void ShowLoudSpeakerBg(bool shown) override
    {
        m_LoudSpeakerBg = shown;
        FiveShown(w.FiveUI.Go_LoudSpeakerBg, shown);
    }
    bool LoudSpeakerBgShown() const override { return m_LoudSpeakerBg; }
    void AddRanklistRow(int list, const std::string& rank, const std::string& nickname,
                        const std::string& count) override
    {
        if (list < 0 || list > 2)
            return;
        FiveShown(w.RanklingUI.Label_MyRanklistInfo[list], false);
        GameObject* clone =
            FiveClone(w.RanklingUI.Go_RanklistInfo[list], w.RanklingUI.Gr_MyRanklistInfo[list], 0, 0);
        if (clone == nullptr)
            return;
        clone->set_name(rank);
        FiveSetLabel(FiveWidgetAt(clone, "Label_Rank"), rank);
        FiveSetLabel(FiveWidgetAt(clone, "Label_NickName"), nickname);
        if (!count.empty())
            if (ZemraEngine::Transform* found = clone->transform()->Find("Label_Count"); FiveAlive(found))
                FiveSetLabel(found->gameObject(), count);
        // The rank's medal, and every other row on the lighter ground.
        if (ZemraEngine::Transform* medal = clone->transform()->Find("sp_jp"); FiveAlive(medal))
            FiveSetSprite(medal->gameObject(), "jz_" + rank);
        int number = 0;
        std::from_chars(rank.data(), rank.data() + rank.size(), number);
        if (ZemraEngine::Transform* ground = clone->transform()->Find("Texture");
            FiveAlive(ground) && number % 2 != 0)
            FiveSetSprite(ground->gameObject(), "UI——bg_2");
        m_RanklistRowsAdded[size_t(list)] = true;
    }
    void LayOutRanklists() override
    {
        // Each list given rows is laid out again once for the whole reply (it switches itself
        // off after each layout), at once as well: the frame that shows the new rows has them in
        // their places, not on the first row.
        for (size_t list = 0; list < m_RanklistRowsAdded.size(); ++list)
        {
            if (!std::exchange(m_RanklistRowsAdded[list], false))
                continue;
            GameObject* holder = w.RanklingUI.Gr_MyRanklistInfo[list];
            if (UIGrid* grid = FiveAlive(holder) ? holder->GetComponent<UIGrid>() : nullptr; FiveAlive(grid))
            {
                grid->Reposition();
                grid->set_enabled(true);
            }
        }
    }
    void ShowRanklist(bool shown) override
    {
        FiveShown(w.RanklingUI.Go_RanklingPanel, shown);
        // Opened or closed, the next list shown is a fresh look.
        m_RanklistInSight = -1;
    }
    bool RanklistTabOn(int tab) const override
    {
        UIToggle* toggle = TabToggle(tab);
        return toggle != nullptr && toggle->value();
    }
    void SetChipOn(int chip) override
    {
        UIToggle* toggle = chip >= 0 && chip < 3 && FiveAlive(w.FiveUI.Toggle_Count[chip])
                               ? w.FiveUI.Toggle_Count[chip]->GetComponent<UIToggle>()
                               : nullptr;
        if (FiveAlive(toggle))
            toggle->set_value(true);
    }
    void SetRanklistTabOn(int tab) override
    {
        if (UIToggle* toggle = TabToggle(tab))
            toggle->set_value(true);
    }
    void SetRanklistTabEnabled(int tab, bool enabled) override
    {
        if (tab >= 0 && tab < 3)
            FiveSetButton(w.RanklingUI.Toggle_Ranklist[tab], enabled);
    }
    void ShowRanklistList(int list, bool rows, bool placeholder, bool header) override
    {
        if (list < 0 || list > 2)
            return;
        FiveShown(w.RanklingUI.MyRanklistInfo[list], rows);
        FiveShown(w.RanklingUI.Label_MyRanklistInfo[list], placeholder);
        FiveShown(w.RanklingUI.Label_RanklistPanel[list], header);
        // A list come into sight (the panel opened, its tab turned to) is seen from its first
        // row; its own tab pressed again keeps the place.
        if (rows && m_RanklistInSight != list)
        {
            LobbyWidgets::RewindList(w.RanklingUI.Gr_MyRanklistInfo[list]);
            m_RanklistInSight = list;
        }
    }
    void ShowReceiveButton(bool shown) override { FiveShown(w.RanklingUI.Btn_Receive, shown); }
    void ShowVipOffer(bool shown) override
    {
        FiveShown(w.TipsUI.Btn_BecomeVIP, shown);
        FiveShown(w.TipsUI.Btn_CloseTipsPanel, shown);
    }
    void ShowHelp(bool shown) override { FiveShown(w.FiveUI.Go_HelpPanel, shown); }
    void SetRenderQueue(Particles which, int32_t queue) override
    {
        ZemraEngine::Material* material = which == Particles::Fire ? w.FiveUI.M_Fire : w.FiveUI.M_Win_Count;
        if (FiveAlive(material))
            material->set_renderQueue(queue);
    }
    void SetReceiveButton(bool enabled, bool received) override
    {
        FiveSetButton(w.RanklingUI.Btn_Receive, enabled);
        if (received)
            FiveSetLabel(FiveWidgetAt(w.RanklingUI.Btn_Receive, "Label"), "已领取");
    }

private:
    GameObject* Marker(int suit) const
    {
        return suit >= 0 && suit < 5 ? w.FiveUI.Go_Poker_Color[suit] : nullptr;
    }
    UIToggle* TabToggle(int tab) const
    {
        GameObject* go = tab >= 0 && tab < 3 ? w.RanklingUI.Toggle_Ranklist[tab] : nullptr;
        UIToggle* toggle = FiveAlive(go) ? go->GetComponent<UIToggle>() : nullptr;
        return FiveAlive(toggle) ? toggle : nullptr;
    }
    GameObject* Find(Label which, int index) const
    {
        const auto found = w.FiveUI.labels.find({which, index});
        return found == w.FiveUI.labels.end() ? nullptr : found->second;
    }

    FiveWidgets w;
    bool m_BetsEnabled = false;
    bool m_LoudSpeakerBg = false;
    // The ranklists given rows since their last layout.
    std::array<bool, 3> m_RanklistRowsAdded{};
    // The ranklist shown since the panel opened, or -1.
    int m_RanklistInSight = -1;
    std::vector<zrt::WeakHandle<GameObject>> LotteryRecordList;
    std::vector<zrt::WeakHandle<GameObject>> LoudSpeakerList_Five;
    // The marker's flight, made at the first draw and destroyed with the game's scene.
    zrt::Handle<ZemraEngine::AnimationClip> m_PockerAnim;
};

// The running five-suit game: the live behaviour (the one that woke last) with its view and
// controller, the lost-connection reaction set before the game's start (the hall's, or the
// main game's with it), and the developer keys' connection test. Made by the step "five-suit
// state" (or by the registration of the classes in a run without it), deleted by its
// clean-up. Main thread only.
struct FiveEngineState
{
    // First: the controller's destruction below clears its entry.
    FiveSuitFields fields;
    FivePanelBehaviour* live = nullptr;
    // The round's countdown follows it; started again with each controller.
    RealFrameClock realClock;
    std::unique_ptr<EngineFiveView> view;
    std::unique_ptr<FivePanelController_Phone> controller;
    GlobalPanelBehaviour::LostConnectionHandler previousLostConnection = nullptr;
    RunningGameConnection<FivePanelController_Phone, &FivePanelController_Phone::fivepanelcontroller>
        connectionTest{"five-suit game"};
};

FiveEngineState* s_FiveSuit = nullptr;
using FiveSuitStateSteps = AreaStateSteps<FiveEngineState, s_FiveSuit>;
constexpr const char* kFiveSuitStateStep = "five-suit state";

ZemraEngine::AudioClip* LiveNewRoundSound()
{
    return s_FiveSuit != nullptr && s_FiveSuit->live != nullptr ? s_FiveSuit->live->Audio_LotteryResult
                                                                : nullptr;
}
} // namespace

FiveSuitFields* GetFiveSuitFields()
{
    return s_FiveSuit != nullptr ? &s_FiveSuit->fields : nullptr;
}

namespace
{

// Each controller reacts only while its own scene is loaded.
void FiveSuitLostConnection(const std::string& sceneName)
{
    if (s_FiveSuit != nullptr && s_FiveSuit->previousLostConnection != nullptr)
        s_FiveSuit->previousLostConnection(sceneName);
    FivePanelController_Phone::OnLostConnection(sceneName);
}

// The lobby's shop panel, on its points page, or on its VIP page with the VIP tab on.
void OpenFiveShop(bool vipPage)
{
    const PropsPanelBehaviour::PropsElement& shop = PropsPanelBehaviour::PropsUI();
    if (!FiveAlive(shop.Go_PropsPanel))
    {
        ZemraEngine::Debug::LogError("FivePanelController_Phone: no shop panel");
        return;
    }
    shop.Go_PropsPanel->SetActive(true);
    if (!vipPage)
        return;
    for (auto [toggle, on] : {std::pair{shop.Toggle_GameVIP, true}, std::pair{shop.Toggle_GameScore, false}})
        if (UIToggle* component = FiveAlive(toggle) ? toggle->GetComponent<UIToggle>() : nullptr;
            FiveAlive(component))
            component->set_value(on);
    PropsPanelBehaviour::OnToggle_GameVIPClick(nullptr);
}

GameObject* FiveGlobal(const char* name)
{
    GameObject* found = GameObject::Find(name);
    if (!FiveAlive(found))
        ZemraEngine::Debug::LogError(std::string("FivePanelController_Phone: no object ") + name);
    return FiveAlive(found) ? found : nullptr;
}
// Finds the scene's global panels and the widgets below them; hides the help, ranklist and
// tips panels and what starts hidden.
void FiveScene_InitUI(FiveWidgets& w)
{
    w.FiveUI.Go_FivePanel = FiveGlobal("FivePanel");
    w.TipsUI.TipsPanel = FiveGlobal("TipsPanel");
    w.FiveUI.Go_LoudSpeakerPanel = FiveGlobal("LoudSpeakerPanel");
    w.RanklingUI.Go_RanklingPanel = FiveGlobal("RanklingPanel");
    w.FiveUI.Go_HelpPanel = FiveGlobal("HelpPanel");
    FiveShown(w.FiveUI.Go_HelpPanel, false);
    FiveShown(w.RanklingUI.Go_RanklingPanel, false);
    FiveShown(w.TipsUI.TipsPanel, false);
    using L = IFiveView::Label;
    for (int i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i);
        w.FiveUI.Btn_bet[i] = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_BetButton/Btn_bet" + n);
        w.FiveUI.labels[{L::BetCount, i}] =
            FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_BetCountLabel/Label_BetCount" + n);
        w.FiveUI.labels[{L::AllCount, i}] =
            FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_AllCountLabel/Label_AllCount" + n);
        w.FiveUI.labels[{L::Odds, i}] = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_Odds/Lb_Odds" + n);
    }
    for (int i = 0; i < 3; ++i)
    {
        w.FiveUI.Toggle_Count[i] =
            FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_CountToggle/Toggle_Count" + std::to_string(i));
        w.FiveUI.labels[{L::Chip, i}] = FiveWidgetAt(w.FiveUI.Toggle_Count[i], "Label");
    }
    for (int i = 0; i < 6; ++i)
        w.FiveUI.labels[{L::Inning, i}] =
            FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_LabelInning/Label_Inning" + std::to_string(i));
    w.FiveUI.labels[{L::MyCount, 0}] = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Label_MyCount");
    w.FiveUI.labels[{L::Time, 0}] = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_Time/Label_Time");
    w.FiveUI.labels[{L::WinCount, 0}] = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_WinInfo/Label_WinCount");
    w.FiveUI.Sprite_Time = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_Time/Sprite_Time");
    w.FiveUI.Go_AddCount = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_AddCount");
    w.FiveUI.Go_LotteryInfo = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_LotteryInfo");
    w.FiveUI.Sprite_LotteryRecord = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Sprite_LotteryRecord");
    w.FiveUI.Sprite_LotteryResult = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Sprite_LotteryResult");
    for (int i = 0; i < 2; ++i)
    {
        w.FiveUI.Label_LotteryNum[i] =
            FiveWidgetAt(w.FiveUI.Sprite_LotteryResult, "Label_LotteryNum" + std::to_string(i));
        w.FiveUI.Sprite_LotteryColor[i] =
            FiveWidgetAt(w.FiveUI.Sprite_LotteryResult, "Sprite_LotteryColor" + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i)
        w.FiveUI.Go_Poker_Color[i] =
            FiveWidgetAt(w.FiveUI.Sprite_LotteryResult, "Pocker_Color/Poker_Color" + std::to_string(i));
    w.FiveUI.Go_WinInfo = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_WinInfo");
    w.FiveUI.Go_Sprite_Border = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Sprite_Border");
    w.FiveUI.Go_Sprite_PokerBorder = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Sprite_PokerBorder");
    w.FiveUI.UIP_LnningControl = FiveWidgetAt(w.FiveUI.Go_FivePanel, "UIP_LnningControl");
    const std::tuple<GameObject**, GameObject*, const char*> buttons[] = {
        {&w.FiveUI.Btn_MyBank, w.FiveUI.Go_FivePanel, "Btn_MyBank"},
        {&w.FiveUI.Btn_ClubDole, w.FiveUI.Go_FivePanel, "Btn_ClubDole"},
        {&w.FiveUI.Btn_QuitFive, w.FiveUI.Go_FivePanel, "Btn_QuitFive"},
        {&w.FiveUI.Btn_Ranking, w.FiveUI.Go_FivePanel, "Btn_Ranking"},
        {&w.FiveUI.Btn_Pay, w.FiveUI.Go_FivePanel, "Btn_Pay"},
        {&w.FiveUI.Btn_Help, w.FiveUI.Go_FivePanel, "Btn_Help"},
        {&w.FiveUI.Btn_CloseHelp, w.FiveUI.Go_HelpPanel, "Btn_CloseHelp"},
        {&w.TipsUI.Btn_BecomeVIP, w.TipsUI.TipsPanel, "Btn_BecomeVIP"},
        {&w.TipsUI.Btn_CloseTipsPanel, w.TipsUI.TipsPanel, "Btn_CloseTipsPanel"},
        {&w.RanklingUI.Btn_CloseRanklist, w.RanklingUI.Go_RanklingPanel, "Btn_CloseRanklist"},
    };
    for (const auto& [field, root, path] : buttons)
        *field = FiveWidgetAt(root, path);
    FiveShown(w.FiveUI.Btn_Pay, SDKType::bShowShop());
    FiveShown(w.FiveUI.Btn_MyBank, SDKType::bShowBank2());
    FiveShown(w.FiveUI.Btn_ClubDole, SDKType::bShowClub2());
    // The particle materials (assets of the scene: a scene without them draws no particles).
    w.FiveUI.Go_Fire = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_Fire");
    w.FiveUI.M_Fire = FiveMaterial(w.FiveUI.Go_Fire, true);
    w.FiveUI.Go_Win_Count = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Win_Count");
    w.FiveUI.M_Win_Count = FiveMaterial(w.FiveUI.Go_Win_Count, false);
    w.FiveUI.Pe_Win_Count = FiveAlive(w.FiveUI.Go_Win_Count)
                                ? w.FiveUI.Go_Win_Count->GetComponent<ZemraEngine::ParticleEmitter>()
                                : nullptr;
    if (FiveAlive(w.FiveUI.Pe_Win_Count))
        w.FiveUI.Pe_Win_Count->set_emit(false);
    w.FiveUI.Go_LoudSpeakerBg = FiveWidgetAt(w.FiveUI.Go_FivePanel, "Go_LoudSpeakerBg");
    w.FiveUI.Go_NetDelay = FiveGlobal("NetDelayPanel") != nullptr
                               ? FiveWidgetAt(FiveGlobal("NetDelayPanel"), "Go_NetDelay")
                               : nullptr;
    w.TipsUI.Label_Tips = FiveWidgetAt(w.TipsUI.TipsPanel, "Label_Tips");
    w.TipsUI.Btn_TipsSure = FiveWidgetAt(w.TipsUI.TipsPanel, "Btn_TipsSure");
    w.FiveUI.Label_LoudSpeaker = FiveWidgetAt(w.FiveUI.Go_LoudSpeakerPanel, "Label_LoudSpeaker");
    w.RanklingUI.Btn_Receive = FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "Btn_Receive");
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        w.RanklingUI.Gr_MyRanklistInfo[i] =
            FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "RanklistPanel" + n + "/Grid");
        w.RanklingUI.Go_RanklistInfo[i] = FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "RanklistInfo" + n);
        w.RanklingUI.Label_MyRanklistInfo[i] =
            FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "Label_MyRanklistInfo" + n);
        w.RanklingUI.MyRanklistInfo[i] = FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "RanklistPanel" + n);
        w.RanklingUI.Label_RanklistPanel[i] =
            FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "Label_RanklistPanel" + n);
        w.RanklingUI.Toggle_Ranklist[i] =
            FiveWidgetAt(w.RanklingUI.Go_RanklingPanel, "Toggle23/Toggle_Ranklist" + n);
    }
    FiveSetButton(w.RanklingUI.Btn_Receive, false);
    FiveShown(w.FiveUI.Go_LoudSpeakerBg, false);
    FiveShown(w.FiveUI.Sprite_LotteryRecord, false);
    FiveShown(w.FiveUI.Go_AddCount, false);
}

// The click handlers of the found widgets, on `owner`.
void OnInningChoice(zrt::Object*)
{
    if (FivePanelController_Phone* controller = FivePanelBehaviour::Controller())
        controller->OnInningChoice();
}

void FiveU_AddButtonEnvent(FiveWidgets& w, FivePanelBehaviour* owner)
{
    for (GameObject* bet : w.FiveUI.Btn_bet)
        HookFiveClick<&FivePanelBehaviour::OnBtn_betClick>(bet, owner);
    for (GameObject* chip : w.FiveUI.Toggle_Count)
        HookFiveClick<&FivePanelBehaviour::OnToggle_CountClick>(chip, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_QuitFiveClick>(w.FiveUI.Btn_QuitFive, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_TipsSureClick>(w.TipsUI.Btn_TipsSure, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_RankingClick>(w.FiveUI.Btn_Ranking, owner);
    HookFiveClick<&FivePanelBehaviour::onReceiveClick>(w.RanklingUI.Btn_Receive, owner);
    HookFiveClick<&FivePanelBehaviour::onCloseRanklistClick>(w.RanklingUI.Btn_CloseRanklist, owner);
    for (GameObject* tab : w.RanklingUI.Toggle_Ranklist)
        HookFiveClick<&FivePanelBehaviour::OnToggle_RanklistClick>(tab, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_PayClick>(w.FiveUI.Btn_Pay, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_BecomeVIPClick>(w.TipsUI.Btn_BecomeVIP, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_CloseTipsPanelClick>(w.TipsUI.Btn_CloseTipsPanel, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_HelpClick>(w.FiveUI.Btn_Help, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_CloseHelpClick>(w.FiveUI.Btn_CloseHelp, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_MyBankClick>(w.FiveUI.Btn_MyBank, owner);
    HookFiveClick<&FivePanelBehaviour::OnBtn_ClubDoleClick>(w.FiveUI.Btn_ClubDole, owner);
    // The statistics' popup shows its choice, and the statistics follow it at once.
    if (UIPopupList* popup = LobbyWidgets::ShowPopupChoice(w.FiveUI.UIP_LnningControl))
        EventDelegate::Add(popup->onChange, EventDelegate::Callback::New(&OnInningChoice));
}
} // namespace

void FivePanelBehaviour::Awake()
{
    FiveWidgets w;
    FiveScene_InitUI(w);
    Audio_LotteryResult =
        ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(zrt::String::New("MusicPrefabs/Restart"));
    FiveU_AddButtonEnvent(w, this);

    if (s_FiveSuit == nullptr)
        return;
    FiveEngineState& state = *s_FiveSuit;
    state.controller.reset();
    state.live = this;
    state.realClock = RealFrameClock();
    state.view = std::make_unique<EngineFiveView>(std::move(w));
    FiveServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.propsCatalogue = [](const std::vector<std::string>& fields)
    { (void)PropsPanelBehaviour::OnPropsCatalogue(fields); };
    services.propsCountsChanged = [] { PropsPanelBehaviour::UpdatePropsAmount(); };
    services.openShop = &OpenFiveShop;
    services.showPoints = [](const std::string& points)
    {
        PropsPanelBehaviour::ShowPoints(points);
        if (ClubDolePanel::clubDolePanel() != nullptr)
            ClubDolePanel::clubDolePanel()->SetMyPointText(points);
    };
    services.showShopNickname = [](const std::string& nickname)
    { LobbyWidgets::SetLabel(PropsPanelBehaviour::PropsUI().Label_Props_NickName, nickname); };
    services.openBank = [] { OpenStrongboxFromGame(); };
    services.openClubDole = [](const std::string& points)
    {
        if (ClubDolePanel::clubDolePanel() != nullptr)
            ClubDolePanel::clubDolePanel()->ShowClubDolePanel(points);
        else
            ZemraEngine::Debug::LogError("FivePanelController_Phone: no relief fund panel");
    };
    services.buyPendingProduct = [] { (void)BuyTipsPanelBehaviour::BuyPendingProduct(); };
    services.reportPay = [](double money, double points) { PluginsSDK::Pay(money, points); };
    services.reportBuy = [](const std::string& item, int32_t amount, double price)
    { PluginsSDK::Buy(item, amount, price); };
    services.reportFailLevel = [](const std::string& level) { PluginsSDK::FailLevel(level); };
    services.closeAllWindows = [] { UIMgr::GetInstance()->DestroyAllWindow(); };
    state.controller = std::make_unique<FivePanelController_Phone>(*state.view, std::move(services));
    state.controller->Awake();
    state.view->SetRenderQueue(IFiveView::Particles::Fire, 3100);
    state.view->SetRenderQueue(IFiveView::Particles::WinCount, 3100);
}

void FivePanelBehaviour::Start()
{
    if (FivePanelController_Phone* controller = Controller())
    {
        controller->Start();
        s_FiveSuit->view->ArmWinSound();
        s_FiveSuit->view->HideThirdRanklistTab();
    }
}

void FivePanelBehaviour::Update()
{
    if (FivePanelController_Phone* controller = Controller();
        controller != nullptr && s_FiveSuit->live == this)
    {
        const float deltaTime = ZemraEngine::Time::deltaTime();
        controller->Update(deltaTime, s_FiveSuit->realClock.Step(deltaTime));
    }
}

void FivePanelBehaviour::OnDestroy()
{
    if (s_FiveSuit == nullptr || s_FiveSuit->live != this)
        return;
    FiveEngineState& state = *s_FiveSuit;
    state.controller.reset();
    if (state.view != nullptr)
        state.view->DestroyDrawClip();
    state.view.reset();
    state.live = nullptr;
}

void FivePanelBehaviour::OnBtn_betClick(GameObject* go)
{
    // The suit is the button's index: "Btn_bet" + i.
    const std::string name = FiveAlive(go) ? go->name() : std::string();
    for (int i = 0; i < 5; ++i)
        if (name == "Btn_bet" + std::to_string(i))
            if (FivePanelController_Phone* controller = Controller())
                controller->OnBtn_betClick(i);
}

void FivePanelBehaviour::OnToggle_CountClick(GameObject* go)
{
    const std::string name = FiveAlive(go) ? go->name() : std::string();
    for (int i = 0; i < 3; ++i)
        if (name == "Toggle_Count" + std::to_string(i))
            if (FivePanelController_Phone* controller = Controller())
                controller->OnToggle_CountClick(i);
}

void FivePanelBehaviour::OnBtn_QuitFiveClick(GameObject*)
{
    if (FivePanelController_Phone* controller = Controller())
        controller->OnBtn_QuitFiveClick();
}

void FivePanelBehaviour::OnBtn_TipsSureClick(GameObject*)
{
    if (FivePanelController_Phone* controller = Controller())
        controller->OnBtn_TipsSureClick();
}

void FivePanelBehaviour::OnBtn_RankingClick(GameObject*)
{
    if (FivePanelController_Phone* controller = Controller())
        controller->OnBtn_RankingClick();
}

void FivePanelBehaviour::onReceiveClick(GameObject*)
{
    if (FivePanelController_Phone* controller = Controller())
        controller->onReceiveClick();
}

#define FIVE_FORWARD(Method)                                                                                 \
    void FivePanelBehaviour::Method(GameObject*)                                                             \
    {                                                                                                        \
        if (FivePanelController_Phone* controller = Controller())                                            \
            controller->Method();                                                                            \
    }
FIVE_FORWARD(onCloseRanklistClick)
FIVE_FORWARD(OnToggle_RanklistClick)
FIVE_FORWARD(OnBtn_PayClick)
FIVE_FORWARD(OnBtn_BecomeVIPClick)
FIVE_FORWARD(OnBtn_CloseTipsPanelClick)
FIVE_FORWARD(OnBtn_HelpClick)
FIVE_FORWARD(OnBtn_CloseHelpClick)
FIVE_FORWARD(OnBtn_MyBankClick)
FIVE_FORWARD(OnBtn_ClubDoleClick)
#undef FIVE_FORWARD

FivePanelController_Phone* FivePanelBehaviour::Controller()
{
    return s_FiveSuit != nullptr ? s_FiveSuit->controller.get() : nullptr;
}

void RegisterFiveSuitClasses()
{
    (void)FiveSuitStateSteps::Ensure(StartupLevel::Scripting, kFiveSuitStateStep);
    zrt::RegisterClasses<FivePanelBehaviour>();
}

void RegisterFiveSuitStateStartup()
{
    FiveSuitStateSteps::Register(StartupLevel::Scripting, kFiveSuitStateStep);
}

void HookFiveSuitIntoTheRun()
{
    if (s_FiveSuit == nullptr)
        return;
    s_FiveSuit->previousLostConnection = GlobalPanelBehaviour::GetLostConnectionHandler();
    GlobalPanelBehaviour::SetLostConnectionHandler(&FiveSuitLostConnection);
    PrefabTest::SetTableGame(TableGame::FiveSuit, &s_FiveSuit->connectionTest);
}

void UnhookFiveSuitFromTheRun()
{
    if (s_FiveSuit == nullptr)
        return;
    PrefabTest::RemoveTableGame(TableGame::FiveSuit, &s_FiveSuit->connectionTest);
    GlobalPanelBehaviour::SetLostConnectionHandler(s_FiveSuit->previousLostConnection);
    s_FiveSuit->previousLostConnection = nullptr;
}
