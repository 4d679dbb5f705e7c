#pragma once
// The hall's activity and bulletin lists: the list item "Btn_Activity_Bulletin" (an activity's
// receive button or a bulletin's title button) and the lists built from TaskClass's arrays
// into the hall's activity panel and bulletin table. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <string>

// The script class "Btn_Activity_Bulletin" on an entry's button.
class HallListItem : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(HallListItem, ZemraEngine::MonoBehaviour)
public:
    zrt::String* str_Activity_ID = nullptr;
    zrt::String* str_Activity_isTopID = nullptr;
    zrt::String* str_Activity_isReceiveID = nullptr;
    zrt::String* str_Activity_HasReceiveID = nullptr;
    zrt::String* str_Bulletin_ID = nullptr;
    bool isSendBulletinMsg = false;
    int32_t int_ToggleID = 0;

    // An activity's receive button: the highlight marks, and disabled once received or while
    // nothing can be received (the list shows an entry so as it is made; starting shows it again).
    void Start();
    // An activity's receive button asks for its reward (177); a bulletin's title shows its
    // text, asking for it (179) the first time.
    void OnClick();
};

// The activity and bulletin panel's widgets; found when the hall wakes.
struct HallActivityElement
{
    ZemraEngine::GameObject* Go_Activity_Bulletin_Panel = nullptr;
    ZemraEngine::GameObject* Btn_CloseActivityPanel = nullptr;
    ZemraEngine::GameObject* Go_Hongbao = nullptr;
    ZemraEngine::GameObject* Go_ActivityPanel = nullptr;
    ZemraEngine::GameObject* Go_Activity_Info = nullptr;
    ZemraEngine::GameObject* Go_BulletinPanel = nullptr;
    ZemraEngine::GameObject* Go_Bulletin_Info = nullptr;
};

namespace HallActivities
{
// The hall's list widgets in the running lobby's state; null outside a run.
HallActivityElement* UI();
// Finds the widgets below "UI Root" (`ui`) and the hall panel, and hides the red packet.
void Find(ZemraEngine::GameObject* ui, ZemraEngine::GameObject* hallPanel);
// One entry per activity of TaskClass, copies of the template laid out by the grid.
void CreatActivity();
// One entry per bulletin of TaskClass, copies of the template in the table.
void CreatBulletin();
// The bulletin's text under its title.
void ShowBulletinInfoText(const std::string& id, const std::string& text);
// The activity's receive button disabled with the received look.
void MarkActivityReceived(const std::string& id);
void SetRedPacketEmitting(bool emitting);
// The panel with the hall's background dimmed, and closed again.
void OpenPanel(ZemraEngine::GameObject* background);
void ClosePanel(ZemraEngine::GameObject* background);
// Forgets the widgets (the hall leaving).
void Reset();
} // namespace HallActivities

void RegisterHallActivityClasses();
