#include "game/FiveSuit/FiveSuitBehaviours.h"

#include "game/Bridge/PluginsSDK.h"
#include "game/FiveSuit/FivePanelController.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/UIMgr.h"
#include "game/Guild/ClubDolePanel.h"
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
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <map>
#include <memory>
#include <tuple>

ZRT_BEGIN_CLASS_NAMED(FivePanelBehaviour, zrt::kGameAssemblyName, "", "FivePanelController_Phone")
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
        animation->Play(name);
}

// The widgets, found once when the behaviour wakes.
struct FiveWidgets
{
    GameObject* panel = nullptr;
    std::map<std::pair<IFiveView::Label, int>, GameObject*> labels;
    GameObject* bets[5] = {};
    GameObject* chips[3] = {};
    GameObject *sprite_Time = nullptr, *go_AddCount = nullptr, *go_LotteryInfo = nullptr,
               *sprite_LotteryRecord = nullptr, *sprite_LotteryResult = nullptr;
    GameObject* label_LotteryNum[2] = {};
    GameObject* sprite_LotteryColor[2] = {};
    GameObject* poker_Color[5] = {};
    GameObject *go_WinInfo = nullptr, *go_NetDelay = nullptr, *uip_LnningControl = nullptr;
    GameObject *btn_MyBank = nullptr, *btn_ClubDole = nullptr, *btn_QuitFive = nullptr,
               *btn_Ranking = nullptr;
    GameObject *tipsPanel = nullptr, *label_Tips = nullptr, *btn_TipsSure = nullptr;
    GameObject *loudSpeakerPanel = nullptr, *label_LoudSpeaker = nullptr, *go_LoudSpeakerBg = nullptr;
    GameObject *ranklingPanel = nullptr, *btn_Receive = nullptr, *btn_CloseRanklist = nullptr;
    GameObject *btn_Pay = nullptr, *btn_Help = nullptr, *helpPanel = nullptr, *btn_CloseHelp = nullptr;
    GameObject *btn_BecomeVIP = nullptr, *btn_CloseTipsPanel = nullptr, *go_Fire = nullptr;
    // The win burst's emitter, the new round's sound.
    ZemraEngine::ParticleEmitter* pe_Win_Count = nullptr;
    ZemraEngine::AudioClip* audio_LotteryResult = nullptr;
    // The particle materials of the fire and of the win burst.
    ZemraEngine::Material* m_Fire = nullptr;
    ZemraEngine::Material* m_Win_Count = nullptr;
    GameObject* ranklistGrid[3] = {};
    GameObject* ranklistRow[3] = {};
    GameObject* ranklistPlaceholder[3] = {};
    GameObject* ranklistList[3] = {};
    GameObject* ranklistHeader[3] = {};
    GameObject* ranklistTab[3] = {};
};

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
        for (GameObject* bet : w.bets)
            FiveSetButton(bet, enabled);
    }
    bool BetButtonsEnabled() const override { return m_BetsEnabled; }
    void SetBankButtonsEnabled(bool enabled) override
    {
        FiveSetButton(w.btn_MyBank, enabled);
        FiveSetButton(w.btn_ClubDole, enabled);
    }
    void SetTimeSprite(const std::string& sprite) override { FiveSetSprite(w.sprite_Time, sprite); }
    void ShowAddCount(float x, float y, const std::string& text) override
    {
        GameObject* clone = FiveClone(w.go_AddCount, w.panel, x, y);
        if (clone == nullptr)
            return;
        FiveSetLabel(FiveWidgetAt(clone, "Label_AddCount"), text);
        ZemraEngine::Object::Destroy(clone, 2.0f);
    }
    void ShowRecords(const std::vector<RecordIcon>& icons, bool hideNewest) override
    {
        for (auto& record : m_Records)
            if (GameObject* go = record.Get(); FiveAlive(go))
                ZemraEngine::Object::Destroy(go);
        m_Records.clear();
        for (size_t k = 0; k < icons.size(); ++k)
        {
            GameObject* clone = FiveClone(w.sprite_LotteryRecord, w.go_LotteryInfo, icons[k].x, icons[k].y);
            if (clone == nullptr)
                return;
            FiveSetSprite(clone, icons[k].sprite);
            if (hideNewest && k + 1 == icons.size())
                clone->SetActive(false);
            m_Records.emplace_back(clone);
        }
    }
    void SetCard(const std::string& sprite) override { FiveSetSprite(w.sprite_LotteryResult, sprite); }
    void ShowCorners(const std::string& number, const std::string& suitSprite, bool numberRed,
                     bool numberShown) override
    {
        for (int i = 0; i < 2; ++i)
        {
            FiveSetLabel(w.label_LotteryNum[i], number);
            if (UILabel* label = FiveLabel(w.label_LotteryNum[i]))
                label->set_color(numberRed ? ZemraEngine::Color(0.556f, 0.02f, 0.01f)
                                           : ZemraEngine::Color(0, 0, 0));
            FiveShown(w.label_LotteryNum[i], numberShown);
            FiveSetSprite(w.sprite_LotteryColor[i], suitSprite);
            FiveShown(w.sprite_LotteryColor[i], true);
        }
    }
    void HideCorners() override
    {
        for (int i = 0; i < 2; ++i)
        {
            FiveShown(w.label_LotteryNum[i], false);
            FiveShown(w.sprite_LotteryColor[i], false);
        }
        for (GameObject* marker : w.poker_Color)
            FiveShown(marker, false);
    }
    void OpenCard(int suit) override
    {
        FivePlay(w.sprite_LotteryResult, "OpenLottery");
        TolkTools::PlaySound(
            ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(zrt::String::New("MusicPrefabs/Open")));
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
        // The markers move with their parent "Pocker_Color": one second from where it stands
        // to the newest record's place.
        GameObject* markers =
            Marker(suit) != nullptr ? Marker(suit)->transform()->parent()->gameObject() : nullptr;
        if (!FiveAlive(markers))
            return;
        ZemraEngine::AnimationClip* clip = ZemraEngine::AnimationClip::New();
        const std::pair<const char*, float> axes[3] = {
            {"localPosition.x", x}, {"localPosition.y", y}, {"localPosition.z", 0}};
        for (const auto& [property, target] : axes)
        {
            zrt::Array<ZemraEngine::Keyframe>* keys = zrt::Array<ZemraEngine::Keyframe>::New(2);
            (*keys)[0] = ZemraEngine::Keyframe{0.0f, 0.0f, target, target};
            (*keys)[1] = ZemraEngine::Keyframe{1.0f, target, target, target};
            clip->SetCurve<ZemraEngine::Transform>("", property, ZemraEngine::AnimationCurve::New(keys));
        }
        ZemraEngine::Animation* animation = markers->GetComponent<ZemraEngine::Animation>();
        if (!FiveAlive(animation))
        {
            ZemraEngine::Debug::LogError(
                "FivePanelController_Phone: missing widget Animation on Pocker_Color");
            return;
        }
        animation->AddClip(clip, "anim");
        animation->Play("anim");
    }
    void EndDraw(int suit) override
    {
        FiveShown(Marker(suit), false);
        if (!m_Records.empty())
            if (GameObject* newest = m_Records.back().Get(); FiveAlive(newest))
                newest->SetActive(true);
    }
    void TintJoker(const std::string& number) override
    {
        ZemraEngine::Material* material = FiveMaterial(w.poker_Color[4], false);
        if (material == nullptr || (number != "1" && number != "2"))
            return;
        const bool silver = number == "2";
        material->set_color(silver ? ZemraEngine::Color(0.8f, 0.8f, 0.8f)
                                   : ZemraEngine::Color(0.53f, 0.2f, 0));
        material->SetColor("_ReflectColor",
                           silver ? ZemraEngine::Color(0.2f, 0.2f, 0.2f) : ZemraEngine::Color(1, 0.9f, 0));
        material->SetColor("_SpecColor",
                           silver ? ZemraEngine::Color(0.9f, 0.9f, 0.9f) : ZemraEngine::Color(1, 0.5f, 0));
    }
    void CloseCard() override
    {
        FivePlay(w.sprite_LotteryResult, "CloseLottery");
        TolkTools::PlaySound(w.audio_LotteryResult);
    }
    void SetWinEmission(bool on) override
    {
        if (FiveAlive(w.pe_Win_Count))
            w.pe_Win_Count->set_emit(on);
    }
    void ShowWinInfo(bool shown) override { FiveShown(w.go_WinInfo, shown); }
    // The win panel's own sound player plays its clip each time the panel shows from now on
    // (stored off, so that the scene's load, which shows the panel, stays silent).
    void ArmWinSound()
    {
        PlayAudioForEnable* sound =
            FiveAlive(w.go_WinInfo) ? w.go_WinInfo->GetComponent<PlayAudioForEnable>() : nullptr;
        if (FiveAlive(sound))
            sound->playOnAwake = true;
    }
    void ShowNetDelay(bool shown) override { FiveShown(w.go_NetDelay, shown); }
    bool NetDelayShown() const override { return FiveAlive(w.go_NetDelay) && w.go_NetDelay->activeSelf(); }
    bool RatioSelected() const override
    {
        UIPopupList* list =
            FiveAlive(w.uip_LnningControl) ? w.uip_LnningControl->GetComponent<UIPopupList>() : nullptr;
        return FiveAlive(list) && list->value() != nullptr && zrt::String::ToUTF8(list->value()) == "比率";
    }
    void ShowTipsPanel(const std::string& text, bool showSure) override
    {
        FiveSetLabel(w.label_Tips, text);
        FiveShown(w.btn_TipsSure, showSure);
        FiveShown(w.tipsPanel, true);
    }
    void RaiseTipsPanel() override { LobbyWidgets::RaiseAboveEveryWindow(w.tipsPanel); }
    void HideTipsPanel() override
    {
        FiveShown(w.tipsPanel, false);
        FiveShown(w.btn_TipsSure, true);
    }
    std::string TipsText() const override
    {
        UILabel* label = FiveLabel(w.label_Tips);
        return label != nullptr && FiveAlive(w.tipsPanel) && w.tipsPanel->activeSelf()
                   ? zrt::String::ToUTF8(label->text())
                   : std::string();
    }
    int CreateMarqueeLabel(const std::string& markup, bool vip) override
    {
        FiveSetLabel(w.label_LoudSpeaker, markup);
        const ZemraEngine::Vector3 at = FiveAlive(w.label_LoudSpeaker)
                                            ? w.label_LoudSpeaker->transform()->localPosition()
                                            : ZemraEngine::Vector3();
        GameObject* clone = FiveClone(w.label_LoudSpeaker, w.loudSpeakerPanel, at.x, at.y);
        if (clone == nullptr)
            return 0;
        FiveShown(FiveWidgetAt(clone, "Sprite"), vip);
        m_Marquee.emplace_back(clone);
        UILabel* label = FiveLabel(clone);
        return label != nullptr ? label->width() : 0;
    }
    void PlaceMarqueeLabel(int x) override
    {
        if (!m_Marquee.empty())
            if (GameObject* go = m_Marquee.front().Get(); FiveAlive(go))
                go->transform()->set_localPosition(ZemraEngine::Vector3(static_cast<float>(x), 162, 0));
    }
    void DestroyMarqueeLabel() override
    {
        if (m_Marquee.empty())
            return;
        if (GameObject* go = m_Marquee.front().Get(); FiveAlive(go))
            ZemraEngine::Object::Destroy(go);
        m_Marquee.erase(m_Marquee.begin());
    }
    // The fire's flare, where the scene gives the fire its clip.
    void PlayFire() override { FivePlay(w.go_Fire, "Fire"); }
    void ShowLoudSpeakerBg(bool shown) override
    {
        m_LoudSpeakerBg = shown;
        FiveShown(w.go_LoudSpeakerBg, shown);
    }
    bool LoudSpeakerBgShown() const override { return m_LoudSpeakerBg; }
    void AddRanklistRow(int list, const std::string& rank, const std::string& nickname,
                        const std::string& count) override
    {
        if (list < 0 || list > 2)
            return;
        FiveShown(w.ranklistPlaceholder[list], false);
        GameObject* clone = FiveClone(w.ranklistRow[list], w.ranklistGrid[list], 0, 0);
        if (clone == nullptr)
            return;
        clone->set_name(rank);
        FiveSetLabel(FiveWidgetAt(clone, "Label_Rank"), rank);
        FiveSetLabel(FiveWidgetAt(clone, "Label_NickName"), nickname);
        if (!count.empty())
            if (ZemraEngine::Transform* found = clone->transform()->Find("Label_Count"); FiveAlive(found))
                FiveSetLabel(found->gameObject(), count);
    }
    void ShowRanklist(bool shown) override { FiveShown(w.ranklingPanel, shown); }
    bool RanklistTabOn(int tab) const override
    {
        UIToggle* toggle = TabToggle(tab);
        return toggle != nullptr && toggle->value();
    }
    void SetRanklistTabOn(int tab) override
    {
        if (UIToggle* toggle = TabToggle(tab))
            toggle->set_value(true);
    }
    void SetRanklistTabEnabled(int tab, bool enabled) override
    {
        if (tab >= 0 && tab < 3)
            FiveSetButton(w.ranklistTab[tab], enabled);
    }
    void ShowRanklistList(int list, bool rows, bool placeholder, bool header) override
    {
        if (list < 0 || list > 2)
            return;
        FiveShown(w.ranklistList[list], rows);
        FiveShown(w.ranklistPlaceholder[list], placeholder);
        FiveShown(w.ranklistHeader[list], header);
    }
    void ShowReceiveButton(bool shown) override { FiveShown(w.btn_Receive, shown); }
    void ShowVipOffer(bool shown) override
    {
        FiveShown(w.btn_BecomeVIP, shown);
        FiveShown(w.btn_CloseTipsPanel, shown);
    }
    void ShowHelp(bool shown) override { FiveShown(w.helpPanel, shown); }
    void SetRenderQueue(Particles which, int32_t queue) override
    {
        ZemraEngine::Material* material = which == Particles::Fire ? w.m_Fire : w.m_Win_Count;
        if (FiveAlive(material))
            material->set_renderQueue(queue);
    }
    void SetReceiveButton(bool enabled, bool received) override
    {
        FiveSetButton(w.btn_Receive, enabled);
        if (received)
            FiveSetLabel(FiveWidgetAt(w.btn_Receive, "Label"), "已领取");
    }

private:
    GameObject* Marker(int suit) const { return suit >= 0 && suit < 5 ? w.poker_Color[suit] : nullptr; }
    UIToggle* TabToggle(int tab) const
    {
        GameObject* go = tab >= 0 && tab < 3 ? w.ranklistTab[tab] : nullptr;
        UIToggle* toggle = FiveAlive(go) ? go->GetComponent<UIToggle>() : nullptr;
        return FiveAlive(toggle) ? toggle : nullptr;
    }
    GameObject* Find(Label which, int index) const
    {
        const auto found = w.labels.find({which, index});
        return found == w.labels.end() ? nullptr : found->second;
    }

    FiveWidgets w;
    bool m_BetsEnabled = false;
    bool m_LoudSpeakerBg = false;
    std::vector<zrt::WeakHandle<GameObject>> m_Records;
    std::vector<zrt::WeakHandle<GameObject>> m_Marquee;
};

struct FiveEngineState
{
    FivePanelBehaviour* live = nullptr;
    std::unique_ptr<EngineFiveView> view;
    std::unique_ptr<FivePanelController_Phone> controller;
};

FiveEngineState& FiveState()
{
    static FiveEngineState state;
    return state;
}

// The lobby's shop panel, on its points page, or on its VIP page with the VIP tab on.
void OpenFiveShop(bool vipPage)
{
    const PropsPanelBehaviour::PropsElement& shop = PropsPanelBehaviour::PropsUI;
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
} // namespace

void FivePanelBehaviour::Awake()
{
    FiveWidgets w;
    w.panel = FiveGlobal("FivePanel");
    w.tipsPanel = FiveGlobal("TipsPanel");
    w.loudSpeakerPanel = FiveGlobal("LoudSpeakerPanel");
    w.ranklingPanel = FiveGlobal("RanklingPanel");
    w.helpPanel = FiveGlobal("HelpPanel");
    FiveShown(w.helpPanel, false);
    FiveShown(w.ranklingPanel, false);
    FiveShown(w.tipsPanel, false);
    using L = IFiveView::Label;
    for (int i = 0; i < 5; ++i)
    {
        const std::string n = std::to_string(i);
        w.bets[i] = FiveWidgetAt(w.panel, "Go_BetButton/Btn_bet" + n);
        w.labels[{L::BetCount, i}] = FiveWidgetAt(w.panel, "Go_BetCountLabel/Label_BetCount" + n);
        w.labels[{L::AllCount, i}] = FiveWidgetAt(w.panel, "Go_AllCountLabel/Label_AllCount" + n);
        w.labels[{L::Odds, i}] = FiveWidgetAt(w.panel, "Go_Odds/Lb_Odds" + n);
    }
    for (int i = 0; i < 3; ++i)
    {
        w.chips[i] = FiveWidgetAt(w.panel, "Go_CountToggle/Toggle_Count" + std::to_string(i));
        w.labels[{L::Chip, i}] = FiveWidgetAt(w.chips[i], "Label");
    }
    for (int i = 0; i < 6; ++i)
        w.labels[{L::Inning, i}] = FiveWidgetAt(w.panel, "Go_LabelInning/Label_Inning" + std::to_string(i));
    w.labels[{L::MyCount, 0}] = FiveWidgetAt(w.panel, "Label_MyCount");
    w.labels[{L::Time, 0}] = FiveWidgetAt(w.panel, "Go_Time/Label_Time");
    w.labels[{L::WinCount, 0}] = FiveWidgetAt(w.panel, "Go_WinInfo/Label_WinCount");
    w.sprite_Time = FiveWidgetAt(w.panel, "Go_Time/Sprite_Time");
    w.go_AddCount = FiveWidgetAt(w.panel, "Go_AddCount");
    w.go_LotteryInfo = FiveWidgetAt(w.panel, "Go_LotteryInfo");
    w.sprite_LotteryRecord = FiveWidgetAt(w.panel, "Sprite_LotteryRecord");
    w.sprite_LotteryResult = FiveWidgetAt(w.panel, "Sprite_LotteryResult");
    for (int i = 0; i < 2; ++i)
    {
        w.label_LotteryNum[i] = FiveWidgetAt(w.sprite_LotteryResult, "Label_LotteryNum" + std::to_string(i));
        w.sprite_LotteryColor[i] =
            FiveWidgetAt(w.sprite_LotteryResult, "Sprite_LotteryColor" + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i)
        w.poker_Color[i] =
            FiveWidgetAt(w.sprite_LotteryResult, "Pocker_Color/Poker_Color" + std::to_string(i));
    w.go_WinInfo = FiveWidgetAt(w.panel, "Go_WinInfo");
    w.uip_LnningControl = FiveWidgetAt(w.panel, "UIP_LnningControl");
    const std::tuple<GameObject**, GameObject*, const char*> buttons[] = {
        {&w.btn_MyBank, w.panel, "Btn_MyBank"},
        {&w.btn_ClubDole, w.panel, "Btn_ClubDole"},
        {&w.btn_QuitFive, w.panel, "Btn_QuitFive"},
        {&w.btn_Ranking, w.panel, "Btn_Ranking"},
        {&w.btn_Pay, w.panel, "Btn_Pay"},
        {&w.btn_Help, w.panel, "Btn_Help"},
        {&w.btn_CloseHelp, w.helpPanel, "Btn_CloseHelp"},
        {&w.btn_BecomeVIP, w.tipsPanel, "Btn_BecomeVIP"},
        {&w.btn_CloseTipsPanel, w.tipsPanel, "Btn_CloseTipsPanel"},
        {&w.btn_CloseRanklist, w.ranklingPanel, "Btn_CloseRanklist"},
    };
    for (const auto& [field, root, path] : buttons)
        *field = FiveWidgetAt(root, path);
    FiveShown(w.btn_Pay, SDKType::bShowShop);
    FiveShown(w.btn_MyBank, SDKType::bShowBank2);
    FiveShown(w.btn_ClubDole, SDKType::bShowClub2);
    // The particle materials (assets of the scene: a scene without them draws no particles).
    w.go_Fire = FiveWidgetAt(w.panel, "Go_Fire");
    w.m_Fire = FiveMaterial(w.go_Fire, true);
    GameObject* winCount = FiveWidgetAt(w.panel, "Win_Count");
    w.m_Win_Count = FiveMaterial(winCount, false);
    w.pe_Win_Count = FiveAlive(winCount) ? winCount->GetComponent<ZemraEngine::ParticleEmitter>() : nullptr;
    if (FiveAlive(w.pe_Win_Count))
        w.pe_Win_Count->set_emit(false);
    w.audio_LotteryResult =
        ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(zrt::String::New("MusicPrefabs/Restart"));
    w.go_LoudSpeakerBg = FiveWidgetAt(w.panel, "Go_LoudSpeakerBg");
    w.go_NetDelay = FiveGlobal("NetDelayPanel") != nullptr
                        ? FiveWidgetAt(FiveGlobal("NetDelayPanel"), "Go_NetDelay")
                        : nullptr;
    w.label_Tips = FiveWidgetAt(w.tipsPanel, "Label_Tips");
    w.btn_TipsSure = FiveWidgetAt(w.tipsPanel, "Btn_TipsSure");
    w.label_LoudSpeaker = FiveWidgetAt(w.loudSpeakerPanel, "Label_LoudSpeaker");
    w.btn_Receive = FiveWidgetAt(w.ranklingPanel, "Btn_Receive");
    for (int i = 0; i < 3; ++i)
    {
        const std::string n = std::to_string(i);
        w.ranklistGrid[i] = FiveWidgetAt(w.ranklingPanel, "RanklistPanel" + n + "/Grid");
        w.ranklistRow[i] = FiveWidgetAt(w.ranklingPanel, "RanklistInfo" + n);
        w.ranklistPlaceholder[i] = FiveWidgetAt(w.ranklingPanel, "Label_MyRanklistInfo" + n);
        w.ranklistList[i] = FiveWidgetAt(w.ranklingPanel, "RanklistPanel" + n);
        w.ranklistHeader[i] = FiveWidgetAt(w.ranklingPanel, "Label_RanklistPanel" + n);
        w.ranklistTab[i] = FiveWidgetAt(w.ranklingPanel, "Toggle23/Toggle_Ranklist" + n);
    }
    FiveSetButton(w.btn_Receive, false);
    FiveShown(w.go_LoudSpeakerBg, false);
    FiveShown(w.sprite_LotteryRecord, false);
    FiveShown(w.go_AddCount, false);

    for (GameObject* bet : w.bets)
        HookFiveClick<&FivePanelBehaviour::OnBtn_betClick>(bet, this);
    for (GameObject* chip : w.chips)
        HookFiveClick<&FivePanelBehaviour::OnToggle_CountClick>(chip, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_QuitFiveClick>(w.btn_QuitFive, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_TipsSureClick>(w.btn_TipsSure, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_RankingClick>(w.btn_Ranking, this);
    HookFiveClick<&FivePanelBehaviour::onReceiveClick>(w.btn_Receive, this);
    HookFiveClick<&FivePanelBehaviour::onCloseRanklistClick>(w.btn_CloseRanklist, this);
    for (GameObject* tab : w.ranklistTab)
        HookFiveClick<&FivePanelBehaviour::OnToggle_RanklistClick>(tab, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_PayClick>(w.btn_Pay, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_BecomeVIPClick>(w.btn_BecomeVIP, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_CloseTipsPanelClick>(w.btn_CloseTipsPanel, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_HelpClick>(w.btn_Help, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_CloseHelpClick>(w.btn_CloseHelp, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_MyBankClick>(w.btn_MyBank, this);
    HookFiveClick<&FivePanelBehaviour::OnBtn_ClubDoleClick>(w.btn_ClubDole, this);

    FiveEngineState& state = FiveState();
    state.controller.reset();
    state.live = this;
    state.view = std::make_unique<EngineFiveView>(std::move(w));
    FiveServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.propsCatalogue = [](const std::vector<std::string>& fields)
    { PropsPanelBehaviour::OnPropsCatalogue(fields); };
    services.propsCountsChanged = [] { PropsPanelBehaviour::UpdatePropsAmount(); };
    services.openShop = &OpenFiveShop;
    services.showPoints = [](const std::string& points)
    {
        PropsPanelBehaviour::ShowPoints(points);
        if (ClubDolePanel::clubDolePanel != nullptr)
            ClubDolePanel::clubDolePanel->SetMyPointText(points);
    };
    services.openBank = [] { OpenStrongboxFromGame(); };
    services.openClubDole = [](const std::string& points)
    {
        if (ClubDolePanel::clubDolePanel != nullptr)
            ClubDolePanel::clubDolePanel->ShowClubDolePanel(points);
        else
            ZemraEngine::Debug::LogError("FivePanelController_Phone: no relief fund panel");
    };
    services.buyPendingProduct = [] { BuyTipsPanelBehaviour::BuyPendingProduct(); };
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
        FiveState().view->ArmWinSound();
    }
}

void FivePanelBehaviour::Update()
{
    if (FivePanelController_Phone* controller = Controller();
        controller != nullptr && FiveState().live == this)
        controller->Update(ZemraEngine::Time::deltaTime());
}

void FivePanelBehaviour::OnDestroy()
{
    FiveEngineState& state = FiveState();
    if (state.live != this)
        return;
    state.controller.reset();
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
    return FiveState().controller.get();
}

void RegisterFiveSuitClasses()
{
    zrt::RegisterClasses<FivePanelBehaviour>();
}

void ResetFiveSuitBehaviours()
{
    FiveState() = FiveEngineState();
}
