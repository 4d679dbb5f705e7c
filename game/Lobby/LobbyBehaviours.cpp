#include "game/Lobby/LobbyBehaviours.h"

#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/SocketClass.h"
#include "game/Net/SocketWork.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/UILabel.h"
#include "toolkit/Interaction/UIEventListener.h"

ZRT_BEGIN_CLASS_NAMED(GlobalPanelBehaviour, zrt::kGameAssemblyName, "", "GlobalPanel")
    ZRT_FIELD(This);
    ZRT_FIELD(PanelList);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Update);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(ServerMsgBehaviour, zrt::kGameAssemblyName, "", "ServerMsg")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnDestroy);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(TipsPanelBehaviour, zrt::kGameAssemblyName, "", "TipsPanel")
    ZRT_FIELD(tipsPanel);
    ZRT_FIELD(Label_Tips).NotSerialized();
    ZRT_FIELD(Btn_TipsSure).NotSerialized();
    ZRT_FIELD(Btn_TipsCancel).NotSerialized();
    ZRT_FIELD(Btn_Yes).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnBtn_TipsSureClick);
    ZRT_METHOD(OnBtn_TipsCancelClick);
    ZRT_METHOD(OnBtn_YesClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(UpdatePanelBehaviour, zrt::kGameAssemblyName, "", "UpdatePanel")
    ZRT_FIELD(Btn_Update).NotSerialized();
    ZRT_FIELD(Btn_Update2).NotSerialized();
    ZRT_FIELD(Label_Update).NotSerialized();
    ZRT_FIELD(Btn_Close).NotSerialized();
    ZRT_FIELD(Btn_Close2).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(CloseUpdatePanel);
    ZRT_METHOD(OnBtn_CloseClick);
    ZRT_METHOD(OnBtn_UpdateClick);
ZRT_END_CLASS()

GlobalPanelBehaviour* GlobalPanelBehaviour::This = nullptr;
zrt::List<ZemraEngine::GameObject*>* GlobalPanelBehaviour::PanelList = nullptr;
TipsPanelBehaviour* TipsPanelBehaviour::tipsPanel = nullptr;

namespace
{
// The shared panels, in the order every scene finds them in PanelList.
constexpr const char* kSharedPanels[] = {
    "GlobalPanelPrefabs/PropsPanel",     "GlobalPanelPrefabs/PayChoicePanel",
    "GlobalPanelPrefabs/QuitPanel",      "GlobalPanelPrefabs/BuyTipsPanel",
    "GlobalPanelPrefabs/AnonymousPanel", "GlobalPanelPrefabs/TipsPanel",
    "GlobalPanelPrefabs/ClubDolePanel",  "GlobalPanelPrefabs/ReceiveClubPanel",
    "GlobalPanelPrefabs/ClubTipsPanel",
};
constexpr int32_t kStartupShellEvent = 3000;

GlobalPanelBehaviour::ShellEventSender s_ShellEvents = nullptr;
GlobalPanelBehaviour::LostConnectionHandler s_LostConnection = nullptr;
// A lost connection is handed on once; it counts again after the connection came back.
bool s_ConnectionLostReported = false;

ZemraEngine::GameObject* FindChildObject(ZemraEngine::GameObject* root, const char* name)
{
    ZemraEngine::Transform* found = GameUtility::UItool::FindDeepChild(root, name);
    if (!ZemraEngine::Object::Alive(found))
    {
        ZemraEngine::Debug::LogError(std::string("missing child ") + name);
        return nullptr;
    }
    return found->gameObject();
}

void SetObjectShown(ZemraEngine::GameObject* go, bool shown)
{
    if (ZemraEngine::Object::Alive(go))
        go->SetActive(shown);
}

void SetLabelText(ZemraEngine::GameObject* go, const std::string& text)
{
    if (!ZemraEngine::Object::Alive(go))
        return;
    if (UILabel* label = go->GetComponent<UILabel>(); ZemraEngine::Object::Alive(label))
        label->set_text(zrt::String::New(text));
}

template <auto Method, class Target> void OnClick(ZemraEngine::GameObject* button, Target* target)
{
    if (ZemraEngine::Object::Alive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}

// The tip panel's widgets as its plain code sees them.
class TipsPanelView final : public ITipsView
{
public:
    void SetShown(bool shown) override
    {
        if (TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel; ZemraEngine::Object::Alive(panel))
            panel->gameObject()->SetActive(shown);
    }
    void SetButtons(bool sure, bool cancel, bool yes) override
    {
        if (TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel; ZemraEngine::Object::Alive(panel))
        {
            SetObjectShown(panel->Btn_TipsSure, sure);
            SetObjectShown(panel->Btn_TipsCancel, cancel);
            SetObjectShown(panel->Btn_Yes, yes);
        }
    }
    void SetText(const std::string& text) override
    {
        if (TipsPanelBehaviour* panel = TipsPanelBehaviour::tipsPanel; ZemraEngine::Object::Alive(panel))
            SetLabelText(panel->Label_Tips, text);
    }
};
TipsPanelView s_TipsView;

// The start scene's update panel; the latest one that woke.
UpdatePanelBehaviour* s_UpdatePanel = nullptr;

class UpdateOfferView final : public IUpdateOffer
{
public:
    void ShowOffer(int32_t updateType, const std::string& content) override
    {
        UpdatePanelBehaviour* panel = s_UpdatePanel;
        if (!ZemraEngine::Object::Alive(panel))
            return;
        const bool update = updateType != 2 && updateType != 3;
        const bool update2 = updateType != 2 && updateType != 4;
        const bool close = updateType != 3 && updateType != 4;
        const bool close2 = updateType != 2 && updateType != 4;
        SetObjectShown(panel->Btn_Update, update);
        SetObjectShown(panel->Btn_Update2, update2);
        SetObjectShown(panel->Btn_Close, close);
        SetObjectShown(panel->Btn_Close2, close2);
        panel->gameObject()->SetActive(true);
        SetLabelText(panel->Label_Update, content);
    }
};
UpdateOfferView s_UpdateOffer;
} // namespace

void GlobalPanelBehaviour::Awake()
{
    if (ZemraEngine::Object::Alive(This) && This != this)
    {
        // The start scene loaded again: the shared panels and their listeners exist already.
        ZemraEngine::Debug::LogWarning(
            zrt::String::New("GlobalPanel exists already; the new one is removed"));
        ZemraEngine::Object::Destroy(gameObject());
        return;
    }
    This = this;
    ZemraEngine::Object::DontDestroyOnLoad(gameObject());
    if (PanelList == nullptr)
        PanelList = zrt::List<ZemraEngine::GameObject*>::New();
    for (const char* path : kSharedPanels)
    {
        auto* prefab = ZemraEngine::Resources::Load<ZemraEngine::GameObject>(zrt::String::New(path));
        if (!ZemraEngine::Object::Alive(prefab))
        {
            ZemraEngine::Debug::LogError(std::string("GlobalPanel: no prefab ") + path);
            return;
        }
        PanelList->Add(ZemraEngine::Object::Instantiate(prefab, ZemraEngine::Vector3(0, 0, -2),
                                                        transform()->rotation()));
    }
    ZemraEngine::GameObject* root = ZemraEngine::GameObject::Find("UI Root");
    if (!ZemraEngine::Object::Alive(root))
    {
        ZemraEngine::Debug::LogError(zrt::String::New("GlobalPanel: the start scene has no \"UI Root\""));
        return;
    }
    const ZemraEngine::Vector3 scale = root->transform()->localScale();
    for (int32_t i = 0; i < PanelList->Count(); ++i)
    {
        ZemraEngine::GameObject* panel = (*PanelList)[i];
        panel->transform()->set_localScale(scale);
        ZemraEngine::Object::DontDestroyOnLoad(panel);
    }
    if (s_ShellEvents != nullptr)
        s_ShellEvents(kStartupShellEvent, "");
    else
        ZemraEngine::Debug::LogError(zrt::String::New("GlobalPanel: no device shell to ask for the serial"));
}

void GlobalPanelBehaviour::Update()
{
    if (This != this)
        return;
    TipsPanel::Update(ZemraEngine::Time::deltaTime());
    const std::shared_ptr<SocketClass::SocketClass> socket = SocketWork::PySocket();
    if (socket == nullptr || socket->IsConnect())
    {
        s_ConnectionLostReported = false;
        return;
    }
    if (s_ConnectionLostReported)
        return;
    s_ConnectionLostReported = true;
    if (s_LostConnection != nullptr)
        s_LostConnection(zrt::String::ToUTF8(ZemraEngine::Application::loadedLevelName()));
}

void GlobalPanelBehaviour::OnDestroy()
{
    if (This == this)
        This = nullptr;
}

void GlobalPanelBehaviour::SetShellEventSender(ShellEventSender sender)
{
    s_ShellEvents = sender;
}

bool GlobalPanelBehaviour::HasShellEventSender()
{
    return s_ShellEvents != nullptr;
}

void GlobalPanelBehaviour::SetLostConnectionHandler(LostConnectionHandler handler)
{
    s_LostConnection = handler;
}

bool GlobalPanelBehaviour::HasLostConnectionHandler()
{
    return s_LostConnection != nullptr;
}

namespace
{
ServerMsg s_ServerMsg;
}

void ServerMsgBehaviour::Awake()
{
    s_ServerMsg.Awake();
}

void ServerMsgBehaviour::OnDestroy()
{
    s_ServerMsg.OnDestroy();
}

void TipsPanelBehaviour::Awake()
{
    tipsPanel = this;
    Label_Tips = FindChildObject(gameObject(), "Label_Tips");
    Btn_TipsSure = FindChildObject(gameObject(), "Btn_TipsSure");
    Btn_TipsCancel = FindChildObject(gameObject(), "Btn_TipsCancel");
    Btn_Yes = FindChildObject(gameObject(), "Btn_Yes");
    OnClick<&TipsPanelBehaviour::OnBtn_TipsSureClick>(Btn_TipsSure, this);
    OnClick<&TipsPanelBehaviour::OnBtn_TipsCancelClick>(Btn_TipsCancel, this);
    OnClick<&TipsPanelBehaviour::OnBtn_YesClick>(Btn_Yes, this);
    TipsPanel::SetView(&s_TipsView);
}

void TipsPanelBehaviour::Start()
{
    TipsPanel::ClosePanel();
    TipsPanel::SetTipsPanel(TipsEnum::ID3003, 10, 0);
}

void TipsPanelBehaviour::OnDestroy()
{
    if (tipsPanel == this)
    {
        tipsPanel = nullptr;
        TipsPanel::RemoveView(&s_TipsView);
    }
}

void TipsPanelBehaviour::OnBtn_TipsSureClick(ZemraEngine::GameObject*)
{
    TipsPanel::ClosePanel();
}

void TipsPanelBehaviour::OnBtn_TipsCancelClick(ZemraEngine::GameObject*)
{
    TipsPanel::ClosePanel();
}

void TipsPanelBehaviour::OnBtn_YesClick(ZemraEngine::GameObject*)
{
    if (const auto socket = SocketWork::PySocket())
        socket->CloseSocket(0);
    ZemraEngine::Application::LoadLevel(zrt::String::New("1_Login"));
}

void UpdatePanelBehaviour::Awake()
{
    s_UpdatePanel = this;
    Label_Update = FindChildObject(gameObject(), "Label_Update");
    Btn_Update = FindChildObject(gameObject(), "Btn_Update");
    Btn_Update2 = FindChildObject(gameObject(), "Btn_Update2");
    Btn_Close = FindChildObject(gameObject(), "Btn_Close");
    Btn_Close2 = FindChildObject(gameObject(), "Btn_Close2");
    OnClick<&UpdatePanelBehaviour::OnBtn_UpdateClick>(Btn_Update, this);
    OnClick<&UpdatePanelBehaviour::OnBtn_UpdateClick>(Btn_Update2, this);
    OnClick<&UpdatePanelBehaviour::OnBtn_CloseClick>(Btn_Close, this);
    OnClick<&UpdatePanelBehaviour::OnBtn_CloseClick>(Btn_Close2, this);
    ServerMsg::SetUpdateOffer(&s_UpdateOffer);
}

void UpdatePanelBehaviour::Start()
{
    CloseUpdatePanel();
}

void UpdatePanelBehaviour::OnDestroy()
{
    if (s_UpdatePanel == this)
    {
        s_UpdatePanel = nullptr;
        ServerMsg::RemoveUpdateOffer(&s_UpdateOffer);
    }
}

void UpdatePanelBehaviour::CloseUpdatePanel()
{
    gameObject()->SetActive(false);
}

void UpdatePanelBehaviour::OnBtn_CloseClick(ZemraEngine::GameObject*)
{
    CloseUpdatePanel();
    ZemraEngine::Application::LoadLevel(zrt::String::New("1_Login"));
}

void UpdatePanelBehaviour::OnBtn_UpdateClick(ZemraEngine::GameObject*)
{
    ZemraEngine::Debug::Log(std::string("更新按钮"));
    if (UpdateUrlMayOpen(GameInfoForConfig::UpdateURL))
    {
        ZemraEngine::Application::OpenURL(zrt::String::New(GameInfoForConfig::UpdateURL));
        return;
    }
    SetLabelText(Label_Update, "获取更新地址失败！");
    Invoke("CloseUpdatePanel", 2.0f);
}

void RegisterLobbyClasses()
{
    zrt::RegisterClasses<GlobalPanelBehaviour, ServerMsgBehaviour, TipsPanelBehaviour,
                         UpdatePanelBehaviour>();
}

void ResetLobbyBehaviours()
{
    GlobalPanelBehaviour::This = nullptr;
    GlobalPanelBehaviour::PanelList = nullptr;
    TipsPanelBehaviour::tipsPanel = nullptr;
    s_UpdatePanel = nullptr;
    s_ShellEvents = nullptr;
    s_LostConnection = nullptr;
    s_ConnectionLostReported = false;
}
