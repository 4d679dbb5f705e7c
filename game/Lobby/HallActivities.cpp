#include "game/Lobby/HallActivities.h"

#include "game/Framework/GameObjectExtend.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyWidgets.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Particles.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Tweens/TweenColor.h"

ZRT_BEGIN_CLASS_NAMED(HallListItem, zrt::kGameAssemblyName, "", "Btn_Activity_Bulletin")
    ZRT_FIELD(str_Activity_ID);
    ZRT_FIELD(str_Activity_isTopID);
    ZRT_FIELD(str_Activity_isReceiveID);
    ZRT_FIELD(str_Activity_HasReceiveID);
    ZRT_FIELD(str_Bulletin_ID);
    ZRT_FIELD(isSendBulletinMsg);
    ZRT_FIELD(int_ToggleID);
    ZRT_METHOD(Start);
    ZRT_METHOD(OnClick);
ZRT_END_CLASS()

namespace
{
// The lobby state's share of the hall's activity and bulletin lists: their widgets.
struct ActivitiesPart final : LobbyStatePart
{
    HallActivityElement ui;
};

HallActivityElement* ActivityUI()
{
    ActivitiesPart* part = LobbyStatePartOf<ActivitiesPart>(LobbyPart::Activities);
    return part != nullptr ? &part->ui : nullptr;
}
constexpr int32_t kHotRenderQueue = 3100;

ZemraEngine::GameObject* ActivityChild(ZemraEngine::GameObject* root, const std::string& path)
{
    return LobbyWidgets::Child(root, path, "HallPanelController_Phone");
}

UIButton* ActivityButton(ZemraEngine::GameObject* go)
{
    if (!ZemraEngine::Object::Alive(go))
        return nullptr;
    UIButton* button = go->GetComponent<UIButton>();
    return ZemraEngine::Object::Alive(button) ? button : nullptr;
}

std::string ItemText(zrt::String* text)
{
    return text != nullptr ? zrt::String::ToUTF8(text) : std::string();
}

// A copy of `templ` as the last child of `parent`, at `position`, scale 1.
ZemraEngine::GameObject* CopyEntry(ZemraEngine::GameObject* templ, ZemraEngine::GameObject* parent,
                                   const ZemraEngine::Vector3& position)
{
    if (!ZemraEngine::Object::Alive(templ) || !ZemraEngine::Object::Alive(parent))
        return nullptr;
    ZemraEngine::GameObject* entry = ZemraEngine::Object::Instantiate(templ);
    entry->transform()->set_parent(parent->transform());
    entry->transform()->set_localPosition(position);
    entry->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
    entry->SetActive(true);
    return entry;
}

// The list item on `button` (a child of an entry); its template carries it.
HallListItem* ItemOf(ZemraEngine::GameObject* button)
{
    if (!ZemraEngine::Object::Alive(button))
        return nullptr;
    HallListItem* item = button->GetComponent<HallListItem>();
    if (!ZemraEngine::Object::Alive(item))
    {
        ZemraEngine::Debug::LogError("HallPanelController_Phone: missing widget Btn_Activity_Bulletin on " +
                                     button->name());
        return nullptr;
    }
    return item;
}

// The first entry below `list` whose button `buttonName` carries `id` (read by `idOf`).
template <typename IdOf>
ZemraEngine::GameObject* FindEntryButton(ZemraEngine::GameObject* list, const char* buttonName,
                                         const std::string& id, IdOf idOf)
{
    if (!ZemraEngine::Object::Alive(list) || id.empty())
        return nullptr;
    ZemraEngine::Transform* children = list->transform();
    for (int32_t i = 0; i < children->childCount(); ++i)
    {
        ZemraEngine::GameObject* button =
            LobbyWidgets::OptionalChild(children->GetChild(i)->gameObject(), buttonName);
        if (!ZemraEngine::Object::Alive(button))
            continue;
        HallListItem* item = button->GetComponent<HallListItem>();
        if (ZemraEngine::Object::Alive(item) && idOf(item) == id)
            return button;
    }
    return nullptr;
}

// Disables an entry's button. An entry made while the panel is hidden takes the disabled colour at
// once: the colour tween begun now would run only when the panel shows, fading the button from its
// rest colour there.
void DisableEntryButton(UIButton* button)
{
    button->set_isEnabled(false);
    if (button->gameObject()->activeInHierarchy() || !ZemraEngine::Object::Alive(button->tweenTarget))
        return;
    if (TweenColor* tween = button->tweenTarget->GetComponent<TweenColor>();
        ZemraEngine::Object::Alive(tween))
    {
        tween->SetCurrentValueToEnd();
        tween->set_enabled(false);
    }
}

// A received activity's button: the received sprite once disabled, and its caption saying so
// (the sprite of that name reads so; here the caption stays over it).
void ShowReceivedLook(UIButton* button)
{
    button->disabledSprite = zrt::String::New("Task_ylq_04");
    LobbyWidgets::SetLabel(LobbyWidgets::OptionalChild(button->gameObject(), "Label"), "已领取");
}

// An activity entry's look by its state: the highlight marks on top, and the button disabled
// once received or while nothing can be received.
void ShowActivityState(HallListItem* item)
{
    ZemraEngine::GameObject* go = item->gameObject();
    if (go->name() != "Btn_ReceiveActivity")
        return;
    if (ItemText(item->str_Activity_isTopID) == "1")
    {
        for (const char* mark : {"Sprite_Hot", "Sprite_Hot2"})
            if (ZemraEngine::GameObject* shown = LobbyWidgets::OptionalChild(go, mark))
                shown->SetActive(true);
        // The highlight draws over the list's other widgets.
        if (ZemraEngine::GameObject* hot = LobbyWidgets::OptionalChild(go, "Sprite_Hot"))
            if (auto* renderer = hot->GetComponent<ZemraEngine::Renderer>();
                ZemraEngine::Object::Alive(renderer))
                if (ZemraEngine::Material* material = renderer->sharedMaterial();
                    ZemraEngine::Object::Alive(material))
                    material->set_renderQueue(kHotRenderQueue);
    }
    UIButton* button = ActivityButton(go);
    if (ItemText(item->str_Activity_HasReceiveID) == "1")
    {
        if (button != nullptr)
        {
            ShowReceivedLook(button);
            DisableEntryButton(button);
        }
        LobbyWidgets::SetSprite(LobbyWidgets::OptionalChild(go, "Background"), "Task_ylq_04");
    }
    if (ItemText(item->str_Activity_isReceiveID) == "0" && button != nullptr)
        DisableEntryButton(button);
}

// The list's grid places its entries on the next frame.
void LayOutEntries(ZemraEngine::GameObject* list)
{
    if (UIGrid* grid = list->GetComponent<UIGrid>(); ZemraEngine::Object::Alive(grid))
        grid->set_repositionNow(true);
}

} // namespace

void HallListItem::Start()
{
    ShowActivityState(this);
}

void HallListItem::OnClick()
{
    HallPanelController_Phone* hall = HallPanelController_Phone::hallpanelcontroller();
    if (hall == nullptr)
        return;
    const std::string name = gameObject()->name();
    if (name == "Btn_ReceiveActivity" && !ItemText(str_Activity_ID).empty())
    {
        ZemraEngine::Debug::Log("活动ID————" + ItemText(str_Activity_ID));
        hall->OnReceiveActivityClick(ItemText(str_Activity_ID));
    }
    else if (name == "Button" && !ItemText(str_Bulletin_ID).empty())
        hall->OnBulletinClick(ItemText(str_Bulletin_ID));
}

namespace HallActivities
{
HallActivityElement* UI()
{
    return ActivityUI();
}

void Find(ZemraEngine::GameObject* ui, ZemraEngine::GameObject* hallPanel)
{
    HallActivityElement* found = ActivityUI();
    if (found == nullptr)
        return;
    HallActivityElement& task = *found;
    task.Go_Activity_Bulletin_Panel = ActivityChild(ui, "Activity_Bulletin_Panel");
    task.Btn_CloseActivityPanel = ActivityChild(task.Go_Activity_Bulletin_Panel, "Btn_CloseActivityPanel");
    task.Go_Hongbao = ActivityChild(task.Go_Activity_Bulletin_Panel, "Go_Hongbao");
    task.Go_ActivityPanel = ActivityChild(task.Go_Activity_Bulletin_Panel, "ActivityPanel/Grid");
    task.Go_Activity_Info = ActivityChild(task.Go_Activity_Bulletin_Panel, "Go_Activity_Info");
    task.Go_BulletinPanel = ActivityChild(hallPanel, "Bulletin Log/BulletinPanel/Table");
    task.Go_Bulletin_Info = ActivityChild(hallPanel, "Bulletin Log/Go_Bulletin_Info");
    for (ZemraEngine::GameObject* hidden : {task.Go_Hongbao, task.Go_Activity_Bulletin_Panel})
        if (ZemraEngine::Object::Alive(hidden))
            hidden->SetActive(false);
}

void CreatActivity()
{
    const HallActivityElement* found = ActivityUI();
    if (found == nullptr)
        return;
    const HallActivityElement& task = *found;
    if (!ZemraEngine::Object::Alive(task.Go_Activity_Info) ||
        !ZemraEngine::Object::Alive(task.Go_ActivityPanel))
        return;
    GameObjectExtend::DestroyAllChildNow(task.Go_ActivityPanel);
    const ZemraEngine::Vector3 origin = task.Go_Activity_Info->transform()->localPosition();
    for (size_t i = 0; i < TaskClass::str_Activity_ID.size(); ++i)
    {
        ZemraEngine::GameObject* entry =
            CopyEntry(task.Go_Activity_Info, task.Go_ActivityPanel,
                      ZemraEngine::Vector3(origin.x, origin.y - 2.0f * float(i), 0));
        if (entry == nullptr)
            return;
        const std::string& id = TaskClass::str_Activity_ID[i];
        if (HallListItem* item = ItemOf(ActivityChild(entry, "Btn_ReceiveActivity")))
        {
            item->str_Activity_ID = zrt::String::New(id);
            item->str_Activity_isTopID = zrt::String::New(TaskClass::str_Activity_isTop[i]);
            item->str_Activity_isReceiveID = zrt::String::New(TaskClass::str_Activity_isReceive[i]);
            item->str_Activity_HasReceiveID = zrt::String::New(TaskClass::str_Activity_HasReceive[i]);
            // At once, not when the item starts: the panel's first frame shows the entry's
            // marks and button as they are.
            ShowActivityState(item);
        }
        LobbyWidgets::SetLabel(ActivityChild(entry, "Label_ActivityTime"),
                               "活动时间:[EEC591]" + TaskClass::str_Activity_StartTime[i] + "[-]到[EEC591]" +
                                   TaskClass::str_Activity_EndTime[i] + "[-]");
        LobbyWidgets::SetLabel(ActivityChild(entry, "Label_ActivityInfo"), TaskClass::str_Activity_Info[i]);
        const std::string& title = TaskClass::str_Activity_Title[i];
        LobbyWidgets::SetLabel(ActivityChild(entry, "Label_ActivityTitle"),
                               TaskClass::str_Activity_HasReceive[i] == "1"
                                   ? title
                                   : title + "(当前进度[FF3030]" + TaskClass::str_Activity_Progress[i] +
                                         "%[-])");
        LobbyWidgets::SetSprite(ActivityChild(entry, "Sprite_ActivityIcon"),
                                "Task_GG_icon0" + TaskClass::str_Activity_IconID[i]);
    }
    LayOutEntries(task.Go_ActivityPanel);
}

void CreatBulletin()
{
    const HallActivityElement* found = ActivityUI();
    if (found == nullptr)
        return;
    const HallActivityElement& task = *found;
    if (!ZemraEngine::Object::Alive(task.Go_Bulletin_Info) ||
        !ZemraEngine::Object::Alive(task.Go_BulletinPanel))
        return;
    GameObjectExtend::DestroyAllChildNow(task.Go_BulletinPanel);
    for (size_t i = 0; i < TaskClass::str_Bulletin_ID.size(); ++i)
    {
        ZemraEngine::GameObject* entry =
            CopyEntry(task.Go_Bulletin_Info, task.Go_BulletinPanel, ZemraEngine::Vector3(0, 0, 0));
        if (HallListItem* item = ItemOf(ActivityChild(entry, "Button")))
        {
            item->str_Bulletin_ID = zrt::String::New(TaskClass::str_Bulletin_ID[i]);
            item->int_ToggleID = int32_t(i);
        }
        LobbyWidgets::SetLabel(ActivityChild(entry, "Label_Title"), TaskClass::str_Bulletin_Title[i]);
    }
    task.Go_BulletinPanel->SetActive(true);
    // A list that comes again while the board shows is laid out anew, not piled where its
    // entries were made.
    LayOutEntries(task.Go_BulletinPanel);
}

void ShowBulletinInfoText(const std::string& id, const std::string& text)
{
    const HallActivityElement* task = ActivityUI();
    ZemraEngine::GameObject* button =
        FindEntryButton(task != nullptr ? task->Go_BulletinPanel : nullptr, "Button", id,
                        [](HallListItem* item) { return ItemText(item->str_Bulletin_ID); });
    if (button == nullptr)
        return;
    ZemraEngine::Transform* entry = button->transform()->parent();
    LobbyWidgets::SetLabel(ActivityChild(entry->gameObject(), "Tween/Label_Description"), text);
}

void MarkActivityReceived(const std::string& id)
{
    const HallActivityElement* task = ActivityUI();
    ZemraEngine::GameObject* button =
        FindEntryButton(task != nullptr ? task->Go_ActivityPanel : nullptr, "Btn_ReceiveActivity", id,
                        [](HallListItem* item) { return ItemText(item->str_Activity_ID); });
    if (UIButton* control = ActivityButton(button))
    {
        // The received look is the disabled button's.
        ShowReceivedLook(control);
        control->set_isEnabled(false);
    }
}

void SetRedPacketEmitting(bool emitting)
{
    const HallActivityElement* task = ActivityUI();
    ZemraEngine::GameObject* hongbao = task != nullptr ? task->Go_Hongbao : nullptr;
    if (!ZemraEngine::Object::Alive(hongbao))
        return;
    if (emitting)
        hongbao->SetActive(true);
    if (auto* emitter = hongbao->GetComponent<ZemraEngine::ParticleEmitter>();
        ZemraEngine::Object::Alive(emitter))
        emitter->set_emit(emitting);
}

void OpenPanel(ZemraEngine::GameObject* background)
{
    if (ZemraEngine::Object::Alive(background))
        if (UIWidget* widget = background->GetComponent<UIWidget>(); ZemraEngine::Object::Alive(widget))
            widget->set_color(ZemraEngine::Color(0.2f, 0.2f, 0.2f, 1));
    const HallActivityElement* task = ActivityUI();
    if (task == nullptr)
        return;
    for (ZemraEngine::GameObject* go : {task->Go_Activity_Bulletin_Panel, task->Go_ActivityPanel})
        if (ZemraEngine::Object::Alive(go))
            go->SetActive(true);
    // Opened again, the list starts from its first entry, not where the last look left it.
    LobbyWidgets::RewindList(task->Go_ActivityPanel);
}

void ClosePanel(ZemraEngine::GameObject* background)
{
    if (ZemraEngine::Object::Alive(background))
        if (UIWidget* widget = background->GetComponent<UIWidget>(); ZemraEngine::Object::Alive(widget))
            widget->set_color(ZemraEngine::Color::white());
    if (const HallActivityElement* task = ActivityUI();
        task != nullptr && ZemraEngine::Object::Alive(task->Go_Activity_Bulletin_Panel))
        task->Go_Activity_Bulletin_Panel->SetActive(false);
}

void Reset()
{
    if (HallActivityElement* task = ActivityUI())
        *task = {};
}
} // namespace HallActivities

void RegisterHallActivityClasses()
{
    zrt::RegisterClasses<HallListItem>();
}
