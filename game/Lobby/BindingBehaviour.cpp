#include "game/Lobby/BindingBehaviour.h"

#include "base/Utilities/StateField.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/BindingPanel.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/Net/Response.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <memory>

ZRT_BEGIN_CLASS_NAMED(BindingPanelBehaviour, zrt::kGameAssemblyName, "", "BindingPanel")
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(Tick);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_GetCodeClick);
    ZRT_METHOD(OnBtn_SureClick);
    ZRT_METHOD(OnBtn_CloseClick);
ZRT_END_CLASS()

namespace
{
using Binding = BindingPanelBehaviour;

// Seconds between two steps of the panel's clock.
constexpr float kBindingTickSeconds = 0.05f;

ZemraEngine::GameObject* BindingChild(ZemraEngine::GameObject* root, const std::string& path)
{
    return LobbyWidgets::Child(root, path, "BindingPanel");
}

class BindingWidgetsView final : public IBindingView
{
public:
    std::string PhoneText() const override
    {
        return LobbyWidgets::InputText(Binding::BindingUI().Input_PhoneNum);
    }
    std::string CodeText() const override
    {
        return LobbyWidgets::InputText(Binding::BindingUI().Input_SecurityCode);
    }
    void SetPhoneText(const std::string& text) override
    {
        LobbyWidgets::SetInput(Binding::BindingUI().Input_PhoneNum, text);
    }
    void SetCodeText(const std::string& text) override
    {
        LobbyWidgets::SetInput(Binding::BindingUI().Input_SecurityCode, text);
    }
    void SetPhoneEditable(bool editable) override
    {
        ZemraEngine::GameObject* phone = Binding::BindingUI().Input_PhoneNum;
        if (!ZemraEngine::Object::Alive(phone))
            return;
        if (auto* collider = phone->GetComponent<ZemraEngine::BoxCollider>();
            ZemraEngine::Object::Alive(collider))
            collider->set_enabled(editable);
    }
    void SetTexts(const std::string& sure, const std::string& tips, const std::string& title,
                  const std::string& phoneHint) override
    {
        const Binding::BindingPanelElement& ui = Binding::BindingUI();
        LobbyWidgets::SetLabel(BindingChild(ui.Btn_Sure, "Label"), sure);
        LobbyWidgets::SetLabel(ui.Label_Tips, tips);
        LobbyWidgets::SetLabel(BindingChild(ui.Go_BindingPanel, "Bg_Binding/Label_Title"), title);
        if (!phoneHint.empty())
            LobbyWidgets::SetLabel(BindingChild(ui.Go_BindingPanel, "Bg_Binding/Label_PhoneNum"), phoneHint);
    }
    void SetGetCode(bool enabled, const std::string& label) override
    {
        if (ZemraEngine::GameObject* button = Binding::BindingUI().Btn_GetCode;
            ZemraEngine::Object::Alive(button))
            if (UIButton* control = button->GetComponent<UIButton>(); ZemraEngine::Object::Alive(control))
                control->set_isEnabled(enabled);
        LobbyWidgets::SetLabel(Binding::BindingUI().Label_GetCode, label);
    }
    void SetShown(bool shown) override { LobbyWidgets::Show(Binding::BindingUI().Go_BindingPanel, shown); }
};

// The lobby state's share of the binding panel: the live behaviour (the one that woke last),
// its view and its controller. Forgetting it also forgets the panel's widgets, but not the main
// game's hooks, which its start-up fills in.
// Scanned: it keeps the widgets (BindingPanelBehaviour::BindingUI) alive, as the static it
// replaces did.
struct BindingPart final : LobbyStatePart, zrt::CollectorScanned
{
    BindingPanelBehaviour::BindingPanelElement BindingUI;
    BindingServices mainGameHooks;
    Binding* behaviour = nullptr;
    BindingWidgetsView view;
    std::unique_ptr<BindingPanel> panel;

    ~BindingPart() override { Forget(); }
    void Forget()
    {
        panel.reset();
        behaviour = nullptr;
        BindingUI = {};
    }
};

BindingPart* BindingShare()
{
    return LobbyStatePartOf<BindingPart>(LobbyPart::Binding);
}
} // namespace

ZEMRA_STATE_FIELD(BindingPanelBehaviour, BindingUI, BindingShare())

namespace
{

// The main game's hooks; null outside a run of the lobby.
const BindingServices* MainGameHooks()
{
    const BindingPart* part = BindingShare();
    return part != nullptr ? &part->mainGameHooks : nullptr;
}

// The controller while a panel lives; with `behaviour`, only when that one is the live panel.
BindingPanel* LiveBindingPanel(const Binding* behaviour = nullptr)
{
    BindingPart* part = BindingShare();
    if (part == nullptr || (behaviour != nullptr && part->behaviour != behaviour))
        return nullptr;
    return part->panel.get();
}

// The loaded scene's tip panel: the hall's in "2_Hall", the main game's in "3_TAVO" (looked
// up at each call, as the main game's controller may wake after the panel); other scenes have
// none this panel reaches.
BindingServices SceneBindingServices()
{
    BindingServices services;
    services.showTip = [](const std::string& text)
    {
        const GameScene scene = Response::LoadedScene();
        if (scene == GameScene::Hall)
            HallPanelControllerBehaviour::ShowTip(text);
        else if (const BindingServices* hooks = MainGameHooks();
                 scene == GameScene::MainGame && hooks != nullptr && hooks->showTip)
            hooks->showTip(text);
    };
    services.hideTip = []
    {
        const GameScene scene = Response::LoadedScene();
        if (scene == GameScene::Hall)
            HallPanelControllerBehaviour::HideTip();
        else if (const BindingServices* hooks = MainGameHooks();
                 scene == GameScene::MainGame && hooks != nullptr && hooks->hideTip)
            hooks->hideTip();
    };
    services.showBindingHint = [](bool shown)
    {
        if (Response::LoadedScene() == GameScene::Hall)
            HallPanelControllerBehaviour::ShowBindingHint(shown);
    };
    services.startNewbieGuide = []
    {
        if (const BindingServices* hooks = MainGameHooks();
            Response::LoadedScene() == GameScene::MainGame && hooks != nullptr && hooks->startNewbieGuide)
            hooks->startNewbieGuide();
    };
    return services;
}

template <auto Method> void OnBindingClick(ZemraEngine::GameObject* button, Binding* panel)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(panel);
}
} // namespace

void BindingPanelBehaviour::Awake()
{
    BindingPart* part = BindingShare();
    if (part == nullptr)
        return;
    part->behaviour = this;
    BindingPanelElement& ui = BindingUI();
    ui.Go_BindingPanel = gameObject();
    ui.Btn_GetCode = BindingChild(ui.Go_BindingPanel, "Btn_GetCode");
    ui.Label_GetCode = BindingChild(ui.Btn_GetCode, "Label");
    ui.Btn_Sure = BindingChild(ui.Go_BindingPanel, "Btn_Sure");
    ui.Btn_Close = BindingChild(ui.Go_BindingPanel, "Btn_Close");
    ui.Input_PhoneNum = BindingChild(ui.Go_BindingPanel, "Input_PhoneNum");
    ui.Input_SecurityCode = BindingChild(ui.Go_BindingPanel, "Input_SecurityCode");
    ui.Label_Tips = BindingChild(ui.Go_BindingPanel, "Label_Tips");
    // The number field takes what a phone number is made of (digits, a masked digit's '*', a
    // leading '-'): a letter or a space typed by mistake is dropped where the player sees it,
    // rather than sent and refused.
    if (ZemraEngine::Object::Alive(ui.Input_PhoneNum))
        if (auto* input = ui.Input_PhoneNum->GetComponent<UIInput>(); ZemraEngine::Object::Alive(input))
            input->validation = UIInput::Validation::InputPhoneNumber;
    OnBindingClick<&Binding::OnBtn_GetCodeClick>(ui.Btn_GetCode, this);
    OnBindingClick<&Binding::OnBtn_SureClick>(ui.Btn_Sure, this);
    OnBindingClick<&Binding::OnBtn_CloseClick>(ui.Btn_Close, this);
    part->panel = std::make_unique<BindingPanel>(part->view, SceneBindingServices());
    part->panel->Awake();
    // The panel's clock steps on a repeating invocation, which also runs while the panel is
    // hidden (its frames do not): a reply's tip closes and the get-code countdown goes on after
    // the player closed the panel.
    m_LastTick = ZemraEngine::Time::time();
    InvokeRepeating("Tick", kBindingTickSeconds, kBindingTickSeconds);
    if (zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()) == "3_TAVO")
        part->panel->UpdateInfo();
}

void BindingPanelBehaviour::Start()
{
    gameObject()->SetActive(false);
}

void BindingPanelBehaviour::Tick()
{
    const float now = ZemraEngine::Time::time();
    const float elapsed = now - m_LastTick;
    m_LastTick = now;
    if (BindingPanel* panel = LiveBindingPanel(this))
        panel->Update(elapsed);
}

void BindingPanelBehaviour::OnDestroy()
{
    if (BindingPart* part = BindingShare(); part != nullptr && part->behaviour == this)
        part->Forget();
}

void BindingPanelBehaviour::OnBtn_GetCodeClick(ZemraEngine::GameObject*)
{
    if (BindingPanel* panel = LiveBindingPanel(this))
        panel->OnBtn_GetCodeClick();
}

void BindingPanelBehaviour::OnBtn_SureClick(ZemraEngine::GameObject*)
{
    if (BindingPanel* panel = LiveBindingPanel(this))
        panel->OnBtn_SureClick();
}

void BindingPanelBehaviour::OnBtn_CloseClick(ZemraEngine::GameObject*)
{
    if (BindingPanel* panel = LiveBindingPanel(this))
        panel->OnBtn_CloseClick();
}

void BindingPanelBehaviour::OpenFromHall()
{
    if (Show())
        LiveBindingPanel()->UpdateInfo();
}

bool BindingPanelBehaviour::Show()
{
    if (LiveBindingPanel() == nullptr)
    {
        ZemraEngine::Debug::LogWarning("BindingPanel: no binding panel in this scene");
        return false;
    }
    BindingShare()->view.SetShown(true);
    return true;
}

void BindingPanelBehaviour::UpdateInfo()
{
    if (BindingPanel* panel = LiveBindingPanel())
        panel->UpdateInfo();
}

bool BindingPanelBehaviour::HasMainGameHooks()
{
    const BindingServices* hooks = MainGameHooks();
    return hooks != nullptr && static_cast<bool>(hooks->showTip);
}

// Outside a run of the lobby there is no slot to fill: the hooks are dropped.
void BindingPanelBehaviour::SetMainGameHooks(BindingServices hooks)
{
    if (BindingPart* part = BindingShare())
        part->mainGameHooks = std::move(hooks);
}

void RegisterBindingClasses()
{
    (void)EnsureLobbyState();
    zrt::RegisterClasses<BindingPanelBehaviour>();
}
