#include "game/Client/VedioBehaviours.h"
#include "game/Client/ClientState.h"

#include "base/Utilities/StateField.h"
#include "game/Client/ListRows.h"

#include "base/Utilities/AreaState.h"
#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/LobbyWidgets.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"

#include <memory>
#include <optional>

ZRT_BEGIN_CLASS_NAMED(VedioPanelBehaviour, zrt::kGameAssemblyName, "", "VedioPanel")
    ZRT_STATE_FIELD_NAMED("vedioPanel", This, GetClientFields());
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(InitOpenVedioPanel);
    ZRT_METHOD(OnTg_MyVedioClick);
    ZRT_METHOD(OnTg_PublicVedioClick);
    ZRT_METHOD(OnBtn_CloseVedioClick);
    ZRT_METHOD(OnBtn_SendClick);
    ZRT_METHOD(OnBtn_LoadMoreCommentClick);
    ZRT_METHOD(OnBtn_LoadMorePublicVedioClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(MyVedioInfoBehaviour, zrt::kGameAssemblyName, "", "MyVedioInfo")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnBtn_PlayVedioClick);
    ZRT_METHOD(OnBtn_UpLoadingClick);
    ZRT_METHOD(OnBtn_DeleteClick);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS_NAMED(PublicVedioInfoBehaviour, zrt::kGameAssemblyName, "", "PublicVedioInfo")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnBtn_PlayVedioClick);
ZRT_END_CLASS()

namespace
{
using ZemraEngine::GameObject;

bool VedioAlive(const ZemraEngine::Object* object)
{
    return ZemraEngine::Object::Alive(object);
}

// The object at `path` below `root` (a path of child names); null, with one error line, when
// there is none.
GameObject* VedioWidgetAt(GameObject* root, const std::string& path)
{
    ZemraEngine::Transform* found = VedioAlive(root) ? root->transform()->Find(path) : nullptr;
    if (!VedioAlive(found))
    {
        ZemraEngine::Debug::LogError("VedioPanel: no widget " + path);
        return nullptr;
    }
    return found->gameObject();
}

template <auto Method, class Target> void HookVedioClick(GameObject* button, Target* target)
{
    if (VedioAlive(button))
        UIEventListener::Get(button)->onClick = UIEventListener::VoidDelegate::Bind<Method>(target);
}

void SetVedioLabel(GameObject* go, const std::string& text)
{
    if (!VedioAlive(go))
        return;
    if (UILabel* label = go->GetComponent<UILabel>(); VedioAlive(label))
        label->set_text(zrt::String::New(text));
}

std::string VedioLabelText(GameObject* go)
{
    if (!VedioAlive(go))
        return std::string();
    UILabel* label = go->GetComponent<UILabel>();
    return VedioAlive(label) ? zrt::String::ToUTF8(label->text()) : std::string();
}

void SetVedioButtonEnabled(GameObject* go, bool enabled)
{
    if (!VedioAlive(go))
        return;
    if (UIButton* button = go->GetComponent<UIButton>(); VedioAlive(button))
        button->set_isEnabled(enabled);
}

void SetVedioShown(GameObject* go, bool shown)
{
    if (VedioAlive(go))
        go->SetActive(shown);
}

// A cloned entry's widgets; the entry is held weakly (it may be destroyed with its scene).
class EngineRowWidgets final : public IRowWidgets
{
public:
    explicit EngineRowWidgets(GameObject* entry) : m_Entry(entry) {}
    GameObject* Entry() const { return m_Entry.Get(); }

    void SetActive(const std::string& child, bool active) override { SetVedioShown(Child(child), active); }
    void SetButtonEnabled(const std::string& child, bool enabled) override
    {
        SetVedioButtonEnabled(Child(child), enabled);
    }
    void SetDisabledSprite(const std::string& child, const std::string& sprite) override
    {
        GameObject* go = Child(child);
        if (UIButton* button = VedioAlive(go) ? go->GetComponent<UIButton>() : nullptr; VedioAlive(button))
            button->disabledSprite = zrt::String::New(sprite);
    }
    void SetSpriteName(const std::string& child, const std::string& sprite) override
    {
        GameObject* go = Child(child);
        if (UISprite* picture = VedioAlive(go) ? go->GetComponent<UISprite>() : nullptr; VedioAlive(picture))
            picture->set_spriteName(zrt::String::New(sprite));
    }
    void SetRenderQueue(const std::string& child, int32_t queue) override
    {
        GameObject* go = Child(child);
        ZemraEngine::Renderer* renderer =
            VedioAlive(go) ? go->GetComponent<ZemraEngine::Renderer>() : nullptr;
        if (VedioAlive(renderer) && VedioAlive(renderer->sharedMaterial()))
            renderer->sharedMaterial()->set_renderQueue(queue);
    }
    void SetLabel(const std::string& child, const std::string& text) override
    {
        SetVedioLabel(Child(child), text);
    }
    std::string GetLabel(const std::string& child) override { return VedioLabelText(Child(child)); }
    void Destroy() override
    {
        if (GameObject* entry = Entry(); VedioAlive(entry))
            ZemraEngine::Object::Destroy(entry);
    }

private:
    GameObject* Child(const std::string& child) const
    {
        GameObject* entry = Entry();
        if (!VedioAlive(entry) || child.empty())
            return entry;
        ZemraEngine::Transform* found = GameUtility::UItool::FindDeepChild(entry, child);
        return VedioAlive(found) ? found->gameObject() : nullptr;
    }

    zrt::WeakHandle<GameObject> m_Entry;
};

// The panel's widgets as its plain code sees them, on the live behaviour.
class EngineVedioView final : public IVedioView
{
public:
    void SetShown(Part part, bool shown) override
    {
        if (VedioPanelBehaviour* panel = Live())
        {
            GameObject* const objects[] = {panel->VedioUI.Go_VedioPanel, panel->VedioUI.MyVedio,
                                           panel->VedioUI.PublicVedio,
                                           panel->VedioUI.Label_ShareVedioByPeople};
            SetVedioShown(objects[static_cast<int>(part)], shown);
        }
    }
    void SetSharerText(const std::string& text) override
    {
        if (VedioPanelBehaviour* panel = Live())
            SetVedioLabel(panel->VedioUI.Label_ShareVedioByPeople, text);
    }
    void SetCloseEnabled(bool enabled) override
    {
        if (VedioPanelBehaviour* panel = Live())
            SetVedioButtonEnabled(panel->VedioUI.Btn_CloseVedio, enabled);
    }
    std::string CommentInput() override
    {
        VedioPanelBehaviour* panel = Live();
        UIInput* input = panel != nullptr && VedioAlive(panel->VedioUI.Input_Comment)
                             ? panel->VedioUI.Input_Comment->GetComponent<UIInput>()
                             : nullptr;
        return VedioAlive(input) ? zrt::String::ToUTF8(input->value()) : std::string();
    }
    std::string CommentLabel() override
    {
        VedioPanelBehaviour* panel = Live();
        return panel != nullptr ? VedioLabelText(panel->VedioUI.Lb_CommentLabel) : std::string();
    }
    void SetCommentLabel(const std::string& text) override
    {
        if (VedioPanelBehaviour* panel = Live())
            SetVedioLabel(panel->VedioUI.Lb_CommentLabel, text);
    }
    void SetCommentTips(const std::string& text) override
    {
        if (VedioPanelBehaviour* panel = Live())
            SetVedioLabel(panel->VedioUI.Label_VedioCommentTips, text);
    }
    void ShowReachedBottom(LoadMore which, bool reached) override
    {
        VedioPanelBehaviour* panel = Live();
        if (panel == nullptr)
            return;
        GameObject* button = which == LoadMore::PublicVedio ? panel->VedioUI.Btn_LoadMorePublicVedio
                                                            : panel->VedioUI.Btn_LoadMoreComment;
        SetVedioButtonEnabled(button, !reached);
        if (!VedioAlive(button))
            return;
        ZemraEngine::Transform* label = button->transform()->Find("Label");
        if (!VedioAlive(label))
            return;
        // The caption the layout gave, kept from the first time the bottom shows.
        std::optional<std::string>& caption = m_Captions[static_cast<int>(which)];
        if (reached)
        {
            if (!caption)
                caption = VedioLabelText(label->gameObject());
            SetVedioLabel(label->gameObject(), "已到底部");
        }
        else if (caption)
            SetVedioLabel(label->gameObject(), *caption);
    }
    IRowWidgets& NewEntry(List which, const std::string& name) override
    {
        VedioPanelBehaviour* panel = Live();
        GameObject* entry = nullptr;
        if (panel != nullptr)
        {
            GameObject* source =
                which == List::MyVedio ? panel->VedioUI.Tg_MyVedioInfo : panel->VedioUI.Tg_PublicVedioInfo;
            GameObject* grid =
                which == List::MyVedio ? panel->VedioUI.MyVedioPanel : panel->VedioUI.PublicVedioPanel;
            if (VedioAlive(source) && VedioAlive(grid))
            {
                const ZemraEngine::Vector3 at = source->transform()->localPosition();
                entry = ZemraEngine::Object::Instantiate<GameObject>(source);
                entry->transform()->set_parent(grid->transform());
                entry->transform()->set_localPosition(at);
                entry->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
                entry->set_name(name);
                entry->SetActive(true);
            }
        }
        m_Entries.push_back(std::make_unique<EngineRowWidgets>(entry));
        return *m_Entries.back();
    }
    void LayOut(List which) override
    {
        VedioPanelBehaviour* panel = Live();
        GameObject* grid = panel == nullptr         ? nullptr
                           : which == List::MyVedio ? panel->VedioUI.MyVedioPanel
                                                    : panel->VedioUI.PublicVedioPanel;
        // Laid out at once as well as by the enabled grid next frame: the frame that first shows a
        // page has its entries in their cells, not on top of each other at the template's place.
        if (UIGrid* layout = VedioAlive(grid) ? grid->GetComponent<UIGrid>() : nullptr; VedioAlive(layout))
        {
            layout->Reposition();
            layout->set_enabled(true);
        }
    }
    void RewindComments() override
    {
        if (VedioPanelBehaviour* panel = Live(); panel != nullptr && VedioAlive(panel->VedioUI.CommentPanel))
            LobbyWidgets::RewindList(panel->VedioUI.CommentPanel);
    }
    // The widgets of the entry object; null for an object that is no entry.
    EngineRowWidgets* Find(GameObject* entry)
    {
        for (const auto& widgets : m_Entries)
            if (widgets->Entry() == entry)
                return widgets.get();
        return nullptr;
    }

private:
    static VedioPanelBehaviour* Live()
    {
        VedioPanelBehaviour* panel = VedioPanelBehaviour::This();
        return VedioAlive(panel) ? panel : nullptr;
    }

    std::vector<std::unique_ptr<EngineRowWidgets>> m_Entries;
    std::optional<std::string> m_Captions[2]; // by LoadMore
};

// The running client's state: the rows' hooks, and the video panel's (the main game's hooks,
// and the live panel's view and plain code). Made by the step "client state" (or by the registration of the
// classes in a run without it), deleted by its clean-up, which also forgets the live panel. Main thread only.
struct VedioEngineState
{
    // First: the panel's destruction below clears its entry.
    std::unique_ptr<ClientFields> fields = std::make_unique<ClientFields>();
    // The rows' hooks into the screens around them (ListRows.h).
    ListRowHooks rowHooks;
    VedioPanelHooks hooks;
    std::unique_ptr<EngineVedioView> view;
    std::unique_ptr<VedioPanel> panel;

    ~VedioEngineState() { panel.reset(); }
};

VedioEngineState* s_Client = nullptr;
using ClientStateSteps = AreaStateSteps<VedioEngineState, s_Client>;
constexpr const char* kClientStateStep = "client state";

template <class Row, class List> Row* RowOfEntry(List& rows, GameObject* entry)
{
    EngineVedioView* view = s_Client != nullptr ? s_Client->view.get() : nullptr;
    EngineRowWidgets* widgets = view != nullptr ? view->Find(entry) : nullptr;
    for (const auto& row : rows)
        if (widgets != nullptr && &row->Widgets() == widgets)
            return row.get();
    return nullptr;
}
} // namespace

ClientFields* GetClientFields()
{
    return s_Client != nullptr ? s_Client->fields.get() : nullptr;
}

ZEMRA_STATE_FIELD(VedioPanelBehaviour, This, GetClientFields())

void VedioPanelBehaviour::UI_InitScene()
{
    GameObject* root = gameObject();
    VedioUI.Go_VedioPanel = root;
    VedioUI.PublicVedio = VedioWidgetAt(root, "Vedio/PublicVedio");
    VedioUI.PublicVedioPanel = VedioWidgetAt(VedioUI.PublicVedio, "PublicVedioPanel/Grid");
    VedioUI.Tg_PublicVedioInfo = VedioWidgetAt(VedioUI.PublicVedio, "Tg_PublicVedioInfo");
    VedioUI.MyVedio = VedioWidgetAt(root, "Vedio/MyVedio");
    VedioUI.MyVedioPanel = VedioWidgetAt(VedioUI.MyVedio, "MyVedioPanel/Grid");
    VedioUI.Tg_MyVedioInfo = VedioWidgetAt(VedioUI.MyVedio, "Tg_MyVedioInfo");
    VedioUI.Btn_LoadMorePublicVedio = VedioWidgetAt(VedioUI.PublicVedioPanel, "Btn_LoadMorePublicVedio");
    VedioUI.Input_Comment = VedioWidgetAt(root, "Comment/Input_Comment");
    VedioUI.CommentPanel = VedioWidgetAt(root, "Comment/CommentPanel/Grid");
    VedioUI.Lb_CommentLabel = VedioWidgetAt(VedioUI.CommentPanel, "Lb_CommentLabel");
    VedioUI.Tg_MyVedio = VedioWidgetAt(root, "Button/Tg_MyVedio");
    VedioUI.Tg_PublicVedio = VedioWidgetAt(root, "Button/Tg_PublicVedio");
    VedioUI.Btn_CloseVedio = VedioWidgetAt(root, "Button/Btn_CloseVedio");
    VedioUI.Btn_Send = VedioWidgetAt(root, "Button/Btn_Send");
    VedioUI.Btn_LoadMoreComment = VedioWidgetAt(root, "Button/Btn_LoadMoreComment");
    VedioUI.Label_ShareVedioByPeople = VedioWidgetAt(root, "Label_ShareVedioByPeople");
    VedioUI.Label_VedioCommentTips = VedioWidgetAt(root, "Comment/Label_VedioCommentTips");
}

void VedioPanelBehaviour::AddButtonEnvent()
{
    HookVedioClick<&VedioPanelBehaviour::OnTg_MyVedioClick>(VedioUI.Tg_MyVedio, this);
    HookVedioClick<&VedioPanelBehaviour::OnTg_PublicVedioClick>(VedioUI.Tg_PublicVedio, this);
    HookVedioClick<&VedioPanelBehaviour::OnBtn_CloseVedioClick>(VedioUI.Btn_CloseVedio, this);
    HookVedioClick<&VedioPanelBehaviour::OnBtn_SendClick>(VedioUI.Btn_Send, this);
    HookVedioClick<&VedioPanelBehaviour::OnBtn_LoadMoreCommentClick>(VedioUI.Btn_LoadMoreComment, this);
    HookVedioClick<&VedioPanelBehaviour::OnBtn_LoadMorePublicVedioClick>(VedioUI.Btn_LoadMorePublicVedio,
                                                                         this);
}

void VedioPanelBehaviour::Awake()
{
    This() = this;
    UI_InitScene();
    AddButtonEnvent();

    if (s_Client == nullptr)
        return;
    VedioEngineState& state = *s_Client;
    // A deleted own entry's list closes up.
    state.rowHooks.repositionMyVedioGrid = []
    {
        VedioPanelBehaviour* panel = VedioPanelBehaviour::This();
        GameObject* grid = VedioAlive(panel) ? panel->VedioUI.MyVedioPanel : nullptr;
        if (UIGrid* layout = VedioAlive(grid) ? grid->GetComponent<UIGrid>() : nullptr; VedioAlive(layout))
            layout->set_repositionNow(true);
    };
    // A second panel replaces the first one's plain code.
    state.panel.reset();
    state.view = std::make_unique<EngineVedioView>();
    state.panel = std::make_unique<VedioPanel>(*state.view, state.hooks);
    state.panel->Awake();
}

void VedioPanelBehaviour::Start()
{
    if (VedioPanel* panel = Panel())
        panel->Start();
}

void VedioPanelBehaviour::OnDestroy()
{
    if (s_Client == nullptr || s_Client->fields->This != this)
        return;
    s_Client->fields->This = nullptr;
    s_Client->rowHooks.repositionMyVedioGrid = nullptr;
    s_Client->panel.reset();
    s_Client->view.reset();
}

void VedioPanelBehaviour::InitOpenVedioPanel()
{
    if (VedioPanel* panel = Panel())
        panel->InitOpenVedioPanel();
}

void VedioPanelBehaviour::OnTg_MyVedioClick(GameObject*)
{
    if (VedioPanel* panel = Panel())
        panel->OnTg_MyVedioClick();
}

void VedioPanelBehaviour::OnTg_PublicVedioClick(GameObject*)
{
    if (VedioPanel* panel = Panel())
        panel->OnTg_PublicVedioClick();
}

void VedioPanelBehaviour::OnBtn_CloseVedioClick(GameObject*)
{
    if (VedioPanel* panel = Panel())
        panel->OnBtn_CloseVedioClick();
}

void VedioPanelBehaviour::OnBtn_SendClick(GameObject*)
{
    if (VedioPanel* panel = Panel())
        panel->OnBtn_SendClick();
}

void VedioPanelBehaviour::OnBtn_LoadMoreCommentClick(GameObject*)
{
    if (VedioPanel* panel = Panel())
        panel->OnBtn_LoadMoreCommentClick();
}

void VedioPanelBehaviour::OnBtn_LoadMorePublicVedioClick(GameObject*)
{
    if (VedioPanel* panel = Panel())
        panel->OnBtn_LoadMorePublicVedioClick();
}

VedioPanel* VedioPanelBehaviour::Panel()
{
    return s_Client != nullptr ? s_Client->panel.get() : nullptr;
}

bool VedioPanelBehaviour::HasMainGameHooks()
{
    return s_Client != nullptr && static_cast<bool>(s_Client->hooks.closeVedioPanel);
}

void VedioPanelBehaviour::SetMainGameHooks(VedioPanelHooks hooks)
{
    if (s_Client == nullptr)
        return;
    VedioEngineState& state = *s_Client;
    state.hooks = std::move(hooks);
    state.rowHooks.showUploadPanel = state.hooks.showUploadPanel;
    if (state.panel)
        state.panel->SetHooks(state.hooks);
}

void MyVedioInfoBehaviour::Awake()
{
    GameObject* entry = gameObject();
    HookVedioClick<&MyVedioInfoBehaviour::OnBtn_PlayVedioClick>(VedioWidgetAt(entry, "Btn_PlayVedio"), this);
    HookVedioClick<&MyVedioInfoBehaviour::OnBtn_DeleteClick>(VedioWidgetAt(entry, "Btn_Delete"), this);
    HookVedioClick<&MyVedioInfoBehaviour::OnBtn_UpLoadingClick>(VedioWidgetAt(entry, "Btn_UpLoading"), this);
}

void MyVedioInfoBehaviour::OnBtn_PlayVedioClick(GameObject*)
{
    if (VedioPanel* panel = VedioPanelBehaviour::Panel())
        if (MyVedioInfo* row = RowOfEntry<MyVedioInfo>(panel->MyVedioList, gameObject()))
            row->OnBtn_PlayVedioClick();
}

void MyVedioInfoBehaviour::OnBtn_UpLoadingClick(GameObject*)
{
    if (VedioPanel* panel = VedioPanelBehaviour::Panel())
        if (MyVedioInfo* row = RowOfEntry<MyVedioInfo>(panel->MyVedioList, gameObject()))
            row->OnBtn_UpLoadingClick();
}

void MyVedioInfoBehaviour::OnBtn_DeleteClick(GameObject*)
{
    if (VedioPanel* panel = VedioPanelBehaviour::Panel())
        if (MyVedioInfo* row = RowOfEntry<MyVedioInfo>(panel->MyVedioList, gameObject()))
            row->OnBtn_DeleteClick();
}

void PublicVedioInfoBehaviour::Awake()
{
    HookVedioClick<&PublicVedioInfoBehaviour::OnBtn_PlayVedioClick>(
        VedioWidgetAt(gameObject(), "Btn_PlayVedio"), this);
}

void PublicVedioInfoBehaviour::OnBtn_PlayVedioClick(GameObject*)
{
    if (VedioPanel* panel = VedioPanelBehaviour::Panel())
        if (PublicVedioInfo* row = RowOfEntry<PublicVedioInfo>(panel->PublicVedioList, gameObject()))
            row->OnBtn_PlayVedioClick();
}

void RegisterVedioClasses()
{
    (void)ClientStateSteps::Ensure(StartupLevel::Scripting, kClientStateStep);
    zrt::RegisterClasses<VedioPanelBehaviour, MyVedioInfoBehaviour, PublicVedioInfoBehaviour>();
}

ListRowHooks* ListRows::Hooks()
{
    return s_Client != nullptr ? &s_Client->rowHooks : nullptr;
}

void RegisterClientStateStartup()
{
    ClientStateSteps::Register(StartupLevel::Scripting, kClientStateStep);
}
