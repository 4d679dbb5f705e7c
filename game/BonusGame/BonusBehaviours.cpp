#include "game/BonusGame/BonusBehaviours.h"

#include "base/Utilities/StateField.h"
#include "game/BonusGame/BonusGameState.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Lobby/LobbyBehaviours.h"
#include "game/Lobby/TipsPanel.h"
#include "game/MainGame/Piece.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <chrono>
#include <memory>
#include <random>

ZRT_BEGIN_CLASS_NAMED(SearchPanelBehaviour, zrt::kGameAssemblyName, "", "SearchPanelController_Phone")
    ZRT_STATE_FIELD(searchpanel, GetBonusGameFields());
    ZRT_FIELD(Go_fireBall).NotSerialized();
    ZRT_FIELD(Go_longzhu).NotSerialized();
    ZRT_FIELD(Go_Jewel_Objs).NotSerialized();
    ZRT_FIELD(Go_Cube0).NotSerialized();
    ZRT_FIELD(Go_Cube1).NotSerialized();
    ZRT_FIELD(Go_Cube2).NotSerialized();
    ZRT_FIELD(Go_Cube3).NotSerialized();
    ZRT_FIELD(Go_Cube4).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(NextFloor);
    ZRT_METHOD(OnBtn_BeginSearchClick);
    ZRT_METHOD(OnBtn_BackHallClick);
    ZRT_METHOD(OnBtn_TipsSureClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(FireBallBehaviour, zrt::kGameAssemblyName, "", "fireball")
    ZRT_METHOD(OnTriggerExit);
    ZRT_METHOD(OnCollisionEnter);
ZRT_END_CLASS()

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Vector3;

bool BonusAlive(Object* object)
{
    return Object::Alive(object);
}

void BonusShow(GameObject* go, bool shown)
{
    if (BonusAlive(go))
        go->SetActive(shown);
}

void BonusLabel(GameObject* go, const std::string& text)
{
    if (!BonusAlive(go))
        return;
    if (UILabel* label = go->GetComponent<UILabel>(); BonusAlive(label))
        label->set_text(zrt::String::New(text));
}

GameObject* BonusFind(GameObject* root, const char* name)
{
    if (!BonusAlive(root))
        return nullptr;
    ZemraEngine::Transform* found = GameUtility::UItool::FindDeepChild(root, name);
    return found != nullptr ? found->gameObject() : nullptr;
}

GameObject* BonusChild(GameObject* parent, const char* name)
{
    if (!BonusAlive(parent))
        return nullptr;
    ZemraEngine::Transform* found = parent->transform()->Find(name);
    return found != nullptr ? found->gameObject() : nullptr;
}

template <auto Method> void BonusOnClick(GameObject* button, SearchPanelBehaviour* target)
{
    if (BonusAlive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}

ZemraEngine::Rigidbody* BallBody()
{
    SearchPanelBehaviour* scene = SearchPanelBehaviour::searchpanel();
    if (!BonusAlive(scene) || !BonusAlive(scene->Go_fireBall))
        return nullptr;
    ZemraEngine::Rigidbody* body = scene->Go_fireBall->GetComponent<ZemraEngine::Rigidbody>();
    return BonusAlive(body) ? body : nullptr;
}

// The scene's objects as the controller drives them, read from the running behaviour.
class SceneSearchView final : public ISearchView
{
public:
    void SetLabel(Label which, const std::string& text) override
    {
        if (SearchPanelBehaviour* s = Scene())
        {
            GameObject* const labels[] = {s->SearchUI.Label_Slot,         s->SearchUI.Label_TodayScore,
                                          s->SearchUI.Label_TotalScore,   s->SearchUI.Label_QQ,
                                          s->ClearingUI.Label_TodayScore, s->ClearingUI.Label_TotalScore};
            BonusLabel(labels[static_cast<int>(which)], text);
        }
    }
    void SetWinSlotLabel(int32_t slot, const std::string& text) override
    {
        if (SearchPanelBehaviour* s = Scene(); s != nullptr && slot >= 0 && slot < BonusBoard::kSlotCount)
        {
            GameObject* const labels[] = {s->SearchUI.Label_winSlot0, s->SearchUI.Label_winSlot1,
                                          s->SearchUI.Label_winSlot2, s->SearchUI.Label_winSlot3,
                                          s->SearchUI.Label_winSlot4};
            BonusLabel(labels[slot], text);
        }
    }
    void ShowBeginButton(bool shown) override
    {
        ShowField([](SearchPanelBehaviour& b) { return b.SearchUI.Btn_BeginSearch; }, shown);
    }
    void ShowWinSprite(bool shown) override
    {
        ShowField([](SearchPanelBehaviour& b) { return b.SearchUI.Go_Sprite_win; }, shown);
    }
    void MoveWinSprite(float x) override
    {
        if (SearchPanelBehaviour* s = Scene(); s != nullptr && BonusAlive(s->SearchUI.Go_Sprite_win))
            s->SearchUI.Go_Sprite_win->transform()->set_localPosition(Vector3(x, -300, 0));
    }
    void ShowDragonBall(bool shown) override
    {
        ShowField([](SearchPanelBehaviour& b) { return b.Go_longzhu; }, shown);
    }
    void PlaceDragonBallAtSlot(int32_t slot) override
    {
        SearchPanelBehaviour* s = Scene();
        if (s == nullptr || !BonusAlive(s->Go_longzhu) || slot < 0 || slot >= BonusBoard::kSlotCount)
            return;
        GameObject* const slots[] = {s->Go_Cube0, s->Go_Cube1, s->Go_Cube2, s->Go_Cube3, s->Go_Cube4};
        const float x = BonusAlive(slots[slot]) ? slots[slot]->transform()->position().x : 0.0f;
        s->Go_longzhu->transform()->set_position(Vector3(x, -2.4f, -7));
        if (auto* animation = s->Go_longzhu->GetComponent<ZemraEngine::Animation>(); BonusAlive(animation))
            (void)animation->Play();
    }
    void PlayLandingSound() override
    {
        if (BonusAlive(MusicInfo::Go_Radio_DragonBallTo))
            TolkTools::PlaySound(MusicInfo::Go_Radio_DragonBallTo);
    }
    // The jewels are board pieces: "StartRotate" starts each one's spin, the piece's Stop ends it.
    void SpinJewels(bool spinning) override
    {
        SearchPanelBehaviour* s = Scene();
        if (s == nullptr || !BonusAlive(s->Go_Jewel_Objs))
            return;
        ZemraEngine::Transform* jewels = s->Go_Jewel_Objs->transform();
        for (int32_t i = 0; i < jewels->childCount(); ++i)
        {
            GameObject* jewel = jewels->GetChild(i)->gameObject();
            if (spinning)
                jewel->SendMessage("StartRotate");
            else if (Piece* piece = jewel->GetComponent<Piece>(); BonusAlive(piece))
                piece->Stop();
        }
    }
    void ParkBall() override
    {
        if (ZemraEngine::Rigidbody* body = BallBody())
        {
            body->set_velocity(Vector3(0, 0, 0));
            body->transform()->set_localPosition(Vector3(1.6f, 2.5f, 2.0f));
            body->Sleep();
        }
    }
    void ReleaseBall() override
    {
        if (ZemraEngine::Rigidbody* body = BallBody())
            body->WakeUp();
    }
    void SetBallVelocity(float x) override
    {
        if (ZemraEngine::Rigidbody* body = BallBody())
            body->set_velocity(Vector3(x, 0, 0));
    }
    void DestroyBall() override
    {
        if (SearchPanelBehaviour* s = Scene(); s != nullptr && BonusAlive(s->Go_fireBall))
            Object::Destroy(s->Go_fireBall);
    }
    void ShowClearingPanel(bool shown) override
    {
        ShowField([](SearchPanelBehaviour& b) { return b.ClearingUI.Go_ClearingPanel; }, shown);
    }
    void ShowTipsPanel(const std::string& text, bool showSure) override
    {
        if (SearchPanelBehaviour* s = Scene())
        {
            BonusShow(s->TipsUI.TipsPanel, true);
            BonusLabel(s->TipsUI.Label_Tips, text);
            BonusShow(s->TipsUI.Btn_TipsSure, showSure);
            // A notice that waits for its button keeps the board beneath from presses.
            GameObjectExtend::CatchPressesBeside(s->TipsUI.TipsPanel, showSure);
        }
    }
    void HideTipsPanel() override
    {
        ShowField([](SearchPanelBehaviour& b) { return b.TipsUI.TipsPanel; }, false);
    }

private:
    static SearchPanelBehaviour* Scene()
    {
        SearchPanelBehaviour* s = SearchPanelBehaviour::searchpanel();
        return BonusAlive(s) ? s : nullptr;
    }
    // Shows or hides the object that `field` picks of the live behaviour.
    template <class Field> static void ShowField(Field field, bool shown)
    {
        if (SearchPanelBehaviour* s = Scene())
            BonusShow(field(*s), shown);
    }
};

// The controller of the running scene, or null.
SearchPanelController_Phone* BonusController()
{
    BonusGameState* state = GetBonusGameState();
    return state != nullptr ? state->m_Controller.get() : nullptr;
}

SearchServices EngineSearchServices()
{
    SearchServices services;
    services.loadScene = [](const std::string& name)
    { ZemraEngine::Application::LoadLevel(zrt::String::New(name)); };
    services.seededDraw = [](int32_t seed)
    {
        ZemraEngine::Random::seed(seed);
        return ZemraEngine::Random::value();
    };
    services.shuffleKeys = []
    {
        // Seeded from the clock, as each entry shows the options in a new order.
        std::mt19937 random(
            static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        std::array<uint8_t, BonusBoard::kSlotCount> keys{};
        for (uint8_t& key : keys)
            key = static_cast<uint8_t>(random() & 0xFF);
        return keys;
    };
    services.levelEvent = [](const std::string& event, const std::string& level)
    {
        if (event == "start")
            PluginsSDK::StartLevel(level);
        else if (event == "finish")
            PluginsSDK::FinishLevel(level);
        else
            PluginsSDK::FailLevel(level);
    };
    return services;
}

std::string ContactName(ZemraEngine::Object* object)
{
    return object != nullptr ? object->name() : std::string();
}
} // namespace

std::shared_ptr<ISearchView> MakeSceneSearchView()
{
    return std::make_shared<SceneSearchView>();
}

ZEMRA_STATE_FIELD(SearchPanelBehaviour, searchpanel, GetBonusGameFields())

void SearchPanelBehaviour::Awake()
{
    searchpanel() = this;
    GameObject* root = ZemraEngine::GameObject::Find("ClearingPanel");
    ClearingUI.Go_ClearingPanel = root;
    ClearingUI.Btn_BackHall = BonusFind(root, "Btn_BackHall");
    ClearingUI.Label_TodayScore = BonusFind(root, "Label_TodayScore");
    ClearingUI.Label_TotalScore = BonusFind(root, "Label_TotalScore");
    TipsUI.TipsPanel = ZemraEngine::GameObject::Find("TipsPanel");
    TipsUI.Label_Tips = BonusFind(TipsUI.TipsPanel, "Label_Tips");
    TipsUI.Btn_TipsSure = BonusFind(TipsUI.TipsPanel, "Btn_TipsSure");
    GameObject* search = ZemraEngine::GameObject::Find("SearchPanel");
    SearchUI.Go_SearchPanel = search;
    SearchUI.Label_Slot = BonusFind(search, "Label_Slot");
    SearchUI.Label_TodayScore = BonusFind(search, "Label_TodayScore");
    SearchUI.Label_TotalScore = BonusFind(search, "Label_TotalScore");
    SearchUI.Label_QQ = BonusChild(BonusChild(search, "Bg_Search"), "Label");
    GameObject* begin = ZemraEngine::GameObject::Find("BtnBeginPanel");
    SearchUI.Btn_BeginSearch = BonusFind(begin, "Btn_BeginSearch");
    SearchUI.Go_Sprite_win = BonusChild(begin, "Sprite_win");
    SearchUI.Label_winSlot0 = BonusFind(begin, "Label_winSlot0");
    SearchUI.Label_winSlot1 = BonusFind(begin, "Label_winSlot1");
    SearchUI.Label_winSlot2 = BonusFind(begin, "Label_winSlot2");
    SearchUI.Label_winSlot3 = BonusFind(begin, "Label_winSlot3");
    SearchUI.Label_winSlot4 = BonusFind(begin, "Label_winSlot4");
    BonusOnClick<&SearchPanelBehaviour::OnBtn_BeginSearchClick>(SearchUI.Btn_BeginSearch, this);
    BonusOnClick<&SearchPanelBehaviour::OnBtn_BackHallClick>(ClearingUI.Btn_BackHall, this);
    BonusOnClick<&SearchPanelBehaviour::OnBtn_TipsSureClick>(TipsUI.Btn_TipsSure, this);
    Go_fireBall = ZemraEngine::GameObject::Find("fireball");
    Go_longzhu = ZemraEngine::GameObject::Find("longzhu");
    Go_Jewel_Objs = ZemraEngine::GameObject::Find("Jewel_Objs");
    Go_Cube0 = ZemraEngine::GameObject::Find("Cube0");
    Go_Cube1 = ZemraEngine::GameObject::Find("Cube1");
    Go_Cube2 = ZemraEngine::GameObject::Find("Cube2");
    Go_Cube3 = ZemraEngine::GameObject::Find("Cube3");
    Go_Cube4 = ZemraEngine::GameObject::Find("Cube4");
    MusicInfo::Go_Radio_DragonBallTo =
        ZemraEngine::Resources::Load<ZemraEngine::AudioClip>(zrt::String::New("MusicPrefabs/DragonBallTo"));
    BonusGameState* state = GetBonusGameState();
    if (state == nullptr)
    {
        ZemraEngine::Debug::LogError("the bonus game is not running: its scene has no controller");
        return;
    }
    if (!state->m_View)
        state->m_View = MakeSceneSearchView();
    state->m_Controller =
        std::make_unique<SearchPanelController_Phone>(*state->m_View, EngineSearchServices());
    state->m_Controller->Awake();
}

void SearchPanelBehaviour::Start()
{
    // The bonus's own background music (the second track) when music is on.
    MusicSwitch::musicSwitch(MusicSwitch::GetPlayMusic() ? playMusicName::BG2 : playMusicName::None);
    if (BonusController())
        BonusController()->Start();
}

void SearchPanelBehaviour::Update()
{
    if (!BonusController())
        return;
    // The Return keys begin only on the board itself: with the quit dialog or a shared tip over
    // it, the key is that window's (or nobody's).
    const bool covered = QuitPanelBehaviour::IsShown() || TipsPanel::IsShown();
    const bool beginKeyDown = !covered && (ZemraEngine::Input::GetKeyDown(ZemraEngine::KeyCode::Return) ||
                                           ZemraEngine::Input::GetKeyDown(ZemraEngine::KeyCode::KeypadEnter));
    BonusController()->Update(ZemraEngine::Time::deltaTime(), beginKeyDown);
}

void SearchPanelBehaviour::OnDestroy()
{
    BonusGameState* state = GetBonusGameState();
    if (state == nullptr || state->m_Fields->searchpanel != this)
        return;
    state->m_Controller.reset();
    state->m_Fields->searchpanel = nullptr;
}

void SearchPanelBehaviour::NextFloor()
{
    if (BonusController())
        BonusController()->NextFloor();
}

void SearchPanelBehaviour::OnBtn_BeginSearchClick(GameObject*)
{
    if (BonusController())
        BonusController()->OnBtn_BeginSearchClick();
}

void SearchPanelBehaviour::OnBtn_BackHallClick(GameObject*)
{
    if (BonusController())
        BonusController()->OnBtn_BackHallClick();
}

void SearchPanelBehaviour::OnBtn_TipsSureClick(GameObject*)
{
    if (BonusController())
        BonusController()->OnBtn_TipsSureClick();
}

void FireBallBehaviour::OnTriggerExit(ZemraEngine::Collider* other)
{
    FireBall::OnTriggerExit(ContactName(other));
}

void FireBallBehaviour::OnCollisionEnter(ZemraEngine::Collision* collision)
{
    FireBall::OnCollisionEnter(ContactName(collision != nullptr ? collision->collider() : nullptr));
}

void RegisterBonusGameClasses()
{
    zrt::RegisterClasses<SearchPanelBehaviour, FireBallBehaviour>();
}
