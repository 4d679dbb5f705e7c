#include "game/Strongbox/BankWindow.h"

#include "base/Utilities/AreaState.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/Panel_DialogBox.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/NetScripts/ServerMessageEvents.h"
#include "game/SceneState/SceneRecords.h"
#include "game/Strongbox/Win_Bank.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <memory>

// The listener of the strongbox's replies on the event bus: one for the window, handing each
// reply once to the controller, which gives it to every panel that exists.
class BankEventListener : public zrt::Object
{
    ZRT_CLASS(BankEventListener, zrt::Object)
public:
    bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1, zrt::Object* eventData2,
                     zrt::Object* eventData3);
};

ZRT_BEGIN_CLASS_NAMED(BankWindow, zrt::kGameAssemblyName, "", "Win_Bank")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_BankDeposit, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnInputChanged);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_BankDrawMoney, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnInputChanged);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_BankInputNum, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnInputChanged);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Panel_BankModifyCode, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnInputChanged);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(BankEventListener, zrt::kGameAssemblyName, "")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

namespace
{
using Client::UIScript::UIBaseWindow;
using Client::UIScript::UIPanel;
using ZemraEngine::GameObject;

// The replies the strongbox listens for: enter, password change, deposit, draw, and the player's
// points that the scene behind asked for.
constexpr MsgID kBankEvents[] = {MsgID::EnterBank, MsgID::ModifyPassWord, MsgID::Deposit, MsgID::DrawMoney,
                                 MsgID::Points};
// The keypad's key captions and their art (keys 10 and 12 are the wide ones).
constexpr const char* kWideKeySprite = "SetPointBtn_1_1";
constexpr int32_t kWideKeyFontSize = 30;
// The panels are laid out on the game's 480-pixel screen.
constexpr int32_t kBankScreenHeight = 480;

// A scene whose windows' root spans more virtual pixels than the panels' screen (the dice game's
// 720) shows the window scaled up by as much, so that it fills the share of the screen it fills
// elsewhere and its texts read at the same size.
void FitToWindowRoot(GameObject* winParent)
{
    GameObject* rootObject = UIMgr::GetInstance()->UIRoot();
    if (!ZemraEngine::Object::Alive(winParent) || !ZemraEngine::Object::Alive(rootObject))
        return;
    ::UIRoot* root = rootObject->GetComponent<::UIRoot>();
    // The height of the root's layout, not of the screen it spans now: a window narrower than
    // the layout shows more virtual pixels over its height, and the window stays fitted in it.
    const int32_t height = UIRootLayoutHeight(root);
    if (height <= 0 || height == kBankScreenHeight)
        return;
    const float scale = float(height) / float(kBankScreenHeight);
    winParent->transform()->set_localScale(ZemraEngine::Vector3(scale, scale, scale));
}

class BankWidgetsView;

struct OpenBank
{
    BankWindow* window = nullptr;
    BankEventListener* listener = nullptr;
    std::unique_ptr<BankWidgetsView> view;
    std::unique_ptr<Win_Bank> controller;
};

// The running strongbox: the open window with its listener, view and controller, and the
// guard of the remembered password. Made by the step "strongbox state" (or by the
// registration of the window's classes in a run without it), deleted by its clean-up, which
// also forgets the remembered password. Main thread only.
struct StrongboxState
{
    OpenBank bank;
    BankPasswordGuard guard;
    ~StrongboxState();
};

StrongboxState* s_Strongbox = nullptr;
using StrongboxStateSteps = AreaStateSteps<StrongboxState, s_Strongbox>;
constexpr const char* kStrongboxStateStep = "strongbox state";

// Reached only while the state is there: through its window, its controller and its view, or
// after WindowAlive.
OpenBank& RunningBank()
{
    return s_Strongbox->bank;
}

bool WindowAlive()
{
    return s_Strongbox != nullptr && RunningBank().window != nullptr && RunningBank().controller != nullptr;
}

void StopListening()
{
    if (s_Strongbox == nullptr || RunningBank().listener == nullptr)
        return;
    if (EventMgr* bus = EventMgr::Instance())
        for (MsgID id : kBankEvents)
            (void)bus->RemoveListener(RunningBank().listener, EventName(id));
    RunningBank().listener = nullptr;
}

class BankWidgetsView final : public IBankView
{
public:
    void MakePanel(BankPanel panel) override { Make(panel); }
    void SetPanelShown(BankPanel panel, bool shown) override
    {
        UIPanel* found = shown ? Make(panel) : Find(panel);
        if (found == nullptr)
            return;
        if (!shown)
            return found->Hide();
        found->Show();
        found->SetPanelDepth();
    }
    void DestroyPanel(BankPanel panel) override
    {
        if (UIPanel* found = Find(panel))
            RunningBank().window->RemovePanel(found);
    }
    void SetShown(BankPanel panel, const std::string& widget, bool shown) override
    {
        LobbyWidgets::Show(Widget(panel, widget), shown);
    }
    bool IsShown(BankPanel panel, const std::string& widget) const override
    {
        GameObject* go = Widget(panel, widget);
        return go != nullptr && go->activeSelf();
    }
    void SetText(BankPanel panel, const std::string& widget, const std::string& text) override
    {
        GameObject* go = Widget(panel, widget);
        if (go == nullptr)
            return;
        if (go->GetComponent<UIInput>() != nullptr)
            return LobbyWidgets::SetInput(go, text);
        if (UILabel* label = LabelOf(go))
            label->set_text(zrt::String::New(text));
    }
    std::string Text(BankPanel panel, const std::string& widget) const override
    {
        GameObject* go = Widget(panel, widget);
        if (go == nullptr)
            return std::string();
        if (go->GetComponent<UIInput>() != nullptr)
            return LobbyWidgets::InputText(go);
        UILabel* label = LabelOf(go);
        return label != nullptr ? zrt::String::ToUTF8(label->text()) : std::string();
    }
    void SetChecked(bool checked) override
    {
        LobbyWidgets::SetToggle(Widget(BankPanel::DrawMoney, "Checkbox_Rember"), checked);
    }
    bool IsChecked() const override
    {
        return LobbyWidgets::ToggleOn(Widget(BankPanel::DrawMoney, "Checkbox_Rember"));
    }
    void SetColliderEnabled(BankPanel panel, const std::string& widget, bool enabled) override
    {
        GameObject* go = Widget(panel, widget);
        if (go == nullptr)
            return;
        if (auto* collider = go->GetComponent<ZemraEngine::BoxCollider>();
            ZemraEngine::Object::Alive(collider))
            collider->set_enabled(enabled);
    }
    std::string CopyBuffer() const override
    {
        return zrt::String::ToUTF8(ZemraEngine::GUIUtility::systemCopyBuffer());
    }
    void ShowDialog(Dialog form, const std::string& text, float seconds) override
    {
        if (RunningBank().window == nullptr)
            return;
        auto* dialog = RunningBank().window->GetUIPanel<DiceGame::Panel_DialogBox>();
        if (dialog == nullptr)
            return;
        // Layouts: 0 none (the timed tip), 1 the single "确定", 2 "确定" and "取消".
        const int32_t buttons = form == Dialog::Timed ? 0 : form == Dialog::Notice ? 1 : 2;
        ArgCallback ok;
        if (form != Dialog::Timed)
            ok = ArgCallback("OnDialogOk",
                             [](zrt::Object*)
                             {
                                 if (WindowAlive())
                                     RunningBank().controller->OnDialogOk();
                             });
        // The dialog shows itself on top and only then starts its own auto-close.
        dialog->SetTipsPanel(zrt::String::Empty(), zrt::String::New(text), seconds, buttons, ok, nullptr);
    }
    void DestroyWindow() override
    {
        BankWindow* window = RunningBank().window;
        StopListening();
        RunningBank().window = nullptr;
        if (window != nullptr)
            UIMgr::GetInstance()->DestroyWindow(window);
    }

private:
    static UIPanel* Find(BankPanel panel) { return PanelOf(panel, false); }
    static UIPanel* Make(BankPanel panel) { return PanelOf(panel, true); }
    // The panel, made from its prefab when `make` is set and it does not exist yet.
    template <class T> static UIPanel* PanelOf(UIBaseWindow* window, bool make)
    {
        return make || window->ContainUIPanel<T>() ? window->GetUIPanel<T>() : nullptr;
    }
    static UIPanel* PanelOf(BankPanel panel, bool make)
    {
        UIBaseWindow* window = RunningBank().window;
        if (window == nullptr)
            return nullptr;
        switch (panel)
        {
        case BankPanel::Deposit:
            return PanelOf<Panel_BankDeposit>(window, make);
        case BankPanel::DrawMoney:
            return PanelOf<Panel_BankDrawMoney>(window, make);
        case BankPanel::InputNum:
            return PanelOf<Panel_BankInputNum>(window, make);
        case BankPanel::ModifyCode:
            return PanelOf<Panel_BankModifyCode>(window, make);
        }
        return nullptr;
    }
    // The widget at `path` below the panel's root; null while the panel is not made.
    static GameObject* Widget(BankPanel panel, const std::string& path)
    {
        UIPanel* found = Find(panel);
        if (found == nullptr || !ZemraEngine::Object::Alive(found->View()))
            return nullptr;
        return LobbyWidgets::Child(found->View(), path, "Win_Bank");
    }
    // The widget's own label, else the first label below it (an amount button's caption).
    static UILabel* LabelOf(GameObject* go)
    {
        if (UILabel* label = go->GetComponent<UILabel>(); ZemraEngine::Object::Alive(label))
            return label;
        UILabel* below = go->GetComponentInChildren<UILabel>();
        return ZemraEngine::Object::Alive(below) ? below : nullptr;
    }
};

// One click listener on every child of the panel's root (the controller matches names), and
// the change listener on every input below it.
template <class Panel> void WireChildren(Panel* panel)
{
    GameObject* root = panel->View();
    if (!ZemraEngine::Object::Alive(root))
        return;
    for (ZemraEngine::Transform* child : root->GetComponentsInChildren<ZemraEngine::Transform>(true))
    {
        GameObject* go = child->gameObject();
        if (go == root)
            continue;
        UIEventListener::Get(go)->onClick = UIEventListener::VoidDelegate::Bind<&Panel::OnChildClick>(panel);
        if (UIInput* input = go->GetComponent<UIInput>(); ZemraEngine::Object::Alive(input))
            EventDelegate::Set(input->onChange, EventDelegate::Callback::New(panel, "OnInputChanged"));
    }
}

void Click(BankPanel panel, GameObject* go)
{
    if (WindowAlive() && ZemraEngine::Object::Alive(go))
        RunningBank().controller->OnClick(panel, go->name());
}

void InputChanged(BankPanel panel)
{
    UIInput* input = UIInput::current();
    if (WindowAlive() && ZemraEngine::Object::Alive(input))
        RunningBank().controller->OnInputChange(panel, input->gameObject()->name());
}

// The window made anew; the previous controller goes only now, never inside its own call.
bool StartBank(bool fromHall)
{
    if (s_Strongbox == nullptr)
    {
        ZemraEngine::Debug::LogError("Win_Bank: the strongbox window could not be made");
        return false;
    }
    UIMgr* manager = UIMgr::GetInstance();
    if (fromHall)
        manager->DestroyAllWindow();
    else if (RunningBank().window != nullptr)
        manager->DestroyWindow(RunningBank().window);
    StopListening();
    RunningBank() = {};
    auto intent = Client::UIScript::Intent::For<BankWindow>();
    UIBaseWindow* window = fromHall ? manager->StartWindow(intent) : manager->AddNewWindow(intent);
    RunningBank().window = zrt::Cast<BankWindow>(window);
    if (RunningBank().window == nullptr)
    {
        ZemraEngine::Debug::LogError("Win_Bank: the strongbox window could not be made");
        return false;
    }
    // The bus's lists keep the listener alive while it listens.
    RunningBank().listener = zrt::New<BankEventListener>();
    if (EventMgr* bus = EventMgr::Instance())
        for (MsgID id : kBankEvents)
            (void)bus->AddListener(RunningBank().listener, EventName(id));
    RunningBank().view = std::make_unique<BankWidgetsView>();
    RunningBank().controller = std::make_unique<Win_Bank>(*RunningBank().view);
    return true;
}
} // namespace

bool BankEventListener::HandleEvent(zrt::String*, zrt::Object* eventData1, zrt::Object*, zrt::Object*)
{
    if (!WindowAlive() || eventData1 == nullptr)
        return false;
    const ScriptMessageStruct& boxed = zrt::Unbox<ScriptMessageStruct>(eventData1);
    SocketClass::MessageStruct message;
    message.MainID = boxed.MainID;
    message.AssistantID = boxed.AssistantID;
    if (boxed.Data != nullptr)
        message.Data = ByteArray(boxed.Data->begin(), boxed.Data->end());
    RunningBank().controller->HandleEvent(message);
    // Others may listen to the same replies (the hall keeps its wallet shown).
    return false;
}

void BankWindow::OnCreate(const std::string& winName)
{
    UIBaseWindow::OnCreate(winName);
    FitToWindowRoot(WinParent());
    WinUIPath = zrt::String::New("UI/Bank/Skin1/");
}

void BankWindow::OnStop()
{
    // The controller stays until the next opening, which may come from inside its own call.
    if (s_Strongbox != nullptr && RunningBank().window == this)
    {
        StopListening();
        RunningBank().window = nullptr;
    }
    UIBaseWindow::OnStop();
}

void Panel_BankDeposit::Construct(UIBaseWindow* window, const std::string& path)
{
    UIPanel::Construct(window, path);
    WireChildren(this);
}

void Panel_BankDeposit::OnChildClick(GameObject* go)
{
    Click(BankPanel::Deposit, go);
}

void Panel_BankDeposit::OnInputChanged()
{
    InputChanged(BankPanel::Deposit);
}

void Panel_BankDrawMoney::Construct(UIBaseWindow* window, const std::string& path)
{
    UIPanel::Construct(window, path);
    WireChildren(this);
}

void Panel_BankDrawMoney::OnChildClick(GameObject* go)
{
    Click(BankPanel::DrawMoney, go);
}

void Panel_BankDrawMoney::OnInputChanged()
{
    InputChanged(BankPanel::DrawMoney);
}

void Panel_BankInputNum::Construct(UIBaseWindow* window, const std::string& path)
{
    UIPanel::Construct(window, path);
    CreateNumBtn();
    WireChildren(this);
    if (GameObject* remove = LobbyWidgets::OptionalChild(View(), "DeleteBtn"))
        UIEventListener::Get(remove)->onPress =
            UIEventListener::BoolDelegate::Bind<&Panel_BankInputNum::OnDeletePress>(this);
}

void Panel_BankInputNum::OnChildClick(GameObject* go)
{
    Click(BankPanel::InputNum, go);
}

void Panel_BankInputNum::OnInputChanged()
{
    InputChanged(BankPanel::InputNum);
}

void Panel_BankInputNum::OnDeletePress(GameObject*, bool pressed)
{
    if (WindowAlive())
        RunningBank().controller->OnDeletePress(pressed);
}

void Panel_BankInputNum::CreateNumBtn()
{
    GameObject* keyboard = LobbyWidgets::Child(View(), "KeyBoard", "Panel_BankInputNum");
    GameObject* key = LobbyWidgets::Child(keyboard, "Sprite", "Panel_BankInputNum");
    if (keyboard == nullptr || key == nullptr)
        return;
    // The template stays hidden; its copies are the keys, in the grid's reading order.
    key->SetActive(false);
    for (int32_t k = 1; k <= 12; ++k)
    {
        GameObject* made = ZemraEngine::Object::Instantiate(key);
        made->SetActive(true);
        made->transform()->set_parent(keyboard->transform());
        made->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
        made->set_name(std::to_string(k));
        UILabel* caption = nullptr;
        if (made->transform()->childCount() > 0)
            caption = made->transform()->GetChild(0)->gameObject()->GetComponent<UILabel>();
        const bool wide = k == 10 || k == 12;
        const std::string text = k == 10 ? "万" : k == 11 ? "0" : k == 12 ? "确定" : std::to_string(k);
        if (ZemraEngine::Object::Alive(caption))
        {
            caption->set_text(zrt::String::New(text));
            if (wide)
                caption->set_fontSize(kWideKeyFontSize);
        }
        if (wide)
        {
            if (UISprite* sprite = made->GetComponent<UISprite>(); ZemraEngine::Object::Alive(sprite))
                sprite->set_spriteName(zrt::String::New(kWideKeySprite));
            if (UIButton* button = made->GetComponent<UIButton>(); ZemraEngine::Object::Alive(button))
                button->set_normalSprite(zrt::String::New(kWideKeySprite));
        }
    }
    if (UIGrid* grid = keyboard->GetComponent<UIGrid>(); ZemraEngine::Object::Alive(grid))
        grid->Reposition();
}

void Panel_BankModifyCode::Construct(UIBaseWindow* window, const std::string& path)
{
    UIPanel::Construct(window, path);
    WireChildren(this);
}

void Panel_BankModifyCode::OnChildClick(GameObject* go)
{
    Click(BankPanel::ModifyCode, go);
}

void Panel_BankModifyCode::OnInputChanged()
{
    InputChanged(BankPanel::ModifyCode);
}

void OpenStrongboxFromHall()
{
    if (StartBank(true))
        RunningBank().controller->ShowDepositPanel();
}

void OpenStrongboxFromGame()
{
    if (StartBank(false))
        RunningBank().controller->ShowDrawMoneyPanel();
}

bool IsStrongboxOpen()
{
    return WindowAlive();
}

StrongboxState::~StrongboxState()
{
    StopListening();
    Bank::BankCode.reset();
}

void RegisterBankWindowClasses()
{
    (void)StrongboxStateSteps::Ensure(StartupLevel::Scripting, kStrongboxStateStep);
    zrt::RegisterClasses<BankWindow, Panel_BankDeposit, Panel_BankDrawMoney, Panel_BankInputNum,
                         Panel_BankModifyCode, BankEventListener>();
}

void UpdateBankWindow()
{
    if (WindowAlive())
        RunningBank().controller->Update(ZemraEngine::Time::deltaTime());
}

void GuardBankPassword(const std::string& sceneName)
{
    if (s_Strongbox != nullptr)
        s_Strongbox->guard.OnFrame(sceneName);
}

void RegisterStrongboxStateStartup()
{
    StrongboxStateSteps::Register(StartupLevel::Scripting, kStrongboxStateStep);
}
