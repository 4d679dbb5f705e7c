// The game's scenes and shared panels as the controllers look them up: object names, their
// places and the behaviours they carry.

#include "tools/demo-data/GameBonusData.h"
#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameMedia.h"
#include "tools/demo-data/GameScenes.h"

#include <algorithm>
#include <string_view>

namespace
{
using Objects = std::vector<GameObjectDescription>;

GameObjectDescription Node(std::string name, std::vector<std::string> behaviours = {}, Objects children = {})
{
    return GameObjectDescription{std::move(name), std::move(behaviours), std::move(children)};
}

// Plain objects of these names.
Objects Nodes(std::initializer_list<const char*> names)
{
    Objects nodes;
    for (const char* name : names)
        nodes.push_back(Node(name));
    return nodes;
}

GameLookup Root(const char* owner, const char* name, const char* behaviour = "")
{
    return GameLookup{owner, GameLookupScope::Root, "", name, behaviour};
}

GameLookup Carried(const char* owner, const char* behaviour)
{
    return GameLookup{owner, GameLookupScope::Behaviour, "", "", behaviour};
}

// Each name below `root`, depth first.
std::vector<GameLookup> Deep(const char* owner, const char* root, std::initializer_list<const char*> names)
{
    std::vector<GameLookup> lookups;
    for (const char* name : names)
        lookups.push_back(GameLookup{owner, GameLookupScope::Deep, root, name, ""});
    return lookups;
}

// Each name a direct child of `root`.
std::vector<GameLookup> Children(const char* owner, const char* root,
                                 std::initializer_list<const char*> names)
{
    std::vector<GameLookup> lookups;
    for (const char* name : names)
        lookups.push_back(GameLookup{owner, GameLookupScope::Child, root, name, ""});
    return lookups;
}

void Append(std::vector<GameLookup>& to, std::vector<GameLookup> more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The update offer: the start scene's, and the login scene's that also carries the external
// logins' failures.
GameObjectDescription UpdatePanel()
{
    return Node("UpdatePanel", {"UpdatePanel"},
                Nodes({"Label_Update", "Btn_Update", "Btn_Update2", "Btn_Close", "Btn_Close2"}));
}

void AddUpdatePanelLookups(std::vector<GameLookup>& lookups)
{
    lookups.push_back(Carried("UpdatePanel", "UpdatePanel"));
    Append(lookups, Deep("UpdatePanel", "UI Root/UpdatePanel",
                         {"Label_Update", "Btn_Update", "Btn_Update2", "Btn_Close", "Btn_Close2"}));
}

GameSceneDescription AwakeScene()
{
    GameSceneDescription scene;
    scene.name = "0_Awake";
    // The shared panel's object lives through every scene, and with it the main-thread queue
    // that runs the actions other threads hand over. The application root, living as long, caps
    // the frame rate, cleans up memory now and then and sets the window manager's prefab prefix
    // before any window opens.
    scene.roots = {Node("GameApp", {"GameApp"}), Node("GlobalPanel", {"GlobalPanel", "GlobalUpdate"}),
                   Node("UI Root", {"UIRoot", "UIPanel"}, {Node("Camera", {"UICamera"}), UpdatePanel()}),
                   Node("ServerMsg", {"ServerMsg"})};
    // The device shell sends its messages to the object named "GlobalPanel"; the shared
    // panels take the local scale of "UI Root".
    scene.lookups = {Root("GlobalPanel", "GlobalPanel", "GlobalPanel"), Root("GlobalPanel", "UI Root"),
                     Carried("ServerMsg", "ServerMsg")};
    AddUpdatePanelLookups(scene.lookups);
    AddGameAudioObject(scene);
    return scene;
}

GameObjectDescription LoginButton(const char* name)
{
    return Node(name, {}, Nodes({"Label", "Icon"}));
}

GameSceneDescription LoginScene()
{
    GameSceneDescription scene;
    scene.name = "1_Login";
    const GameObjectDescription thirdLogin =
        Node("ThirdLoginPanel", {"ThirdLoginPanel"},
             {LoginButton("Btn_Click0"), LoginButton("Btn_Click1"), LoginButton("Btn_Click2")});
    const GameObjectDescription login = Node("LoginPanel", {"LoginPanel"},
                                             Nodes({"Btn_Login", "Btn_CloseLoginPanel", "Btn_Register",
                                                    "Toggle_Account", "Input_Account", "Input_Password"}));
    Objects registerChildren =
        Nodes({"Btn_RegisterComplete", "Btn_CloseRegister", "Btn_Reset", "Input_Account", "Input_Nickname",
               "Input_LoginPassword", "Input_ConfirmPassword", "Toggle_PrivacyPolicy", "Btn_PrivacyPolicy"});
    registerChildren.push_back(Node("PrivacyPolicyPanel", {}, Nodes({"Btn_ClosePrivacyPolicy"})));
    const GameObjectDescription registration = Node("RegisterPanel", {"RegisterPanel"}, registerChildren);
    const GameObjectDescription guest = Node("AnonymousTipsPanel", {"AnonymousTipsPanel"},
                                             Nodes({"Btn_AnonymousCancel", "Btn_AnonymousSure"}));
    scene.roots = {
        Node("UI Root", {"UIRoot", "UIPanel"},
             {Node("Camera", {"UICamera"}), thirdLogin, login, registration, guest, UpdatePanel()}),
        Node("LoginEvent", {"LoginEvent"}), Node("ServerMsg", {"ServerMsg"}),
        // Starts the crash reports, the start scene having learnt the device serial they carry.
        Node("TestinInit", {"TestinInit"})};

    scene.lookups = {Carried("ServerMsg", "ServerMsg"),
                     Carried("LoginEvent", "LoginEvent"),
                     Carried("ThirdLoginPanel", "ThirdLoginPanel"),
                     Carried("LoginPanel", "LoginPanel"),
                     Carried("RegisterPanel", "RegisterPanel"),
                     Carried("AnonymousTipsPanel", "AnonymousTipsPanel")};
    Append(scene.lookups,
           Deep("ThirdLoginPanel", "UI Root/ThirdLoginPanel", {"Btn_Click0", "Btn_Click1", "Btn_Click2"}));
    for (const char* button : {"UI Root/ThirdLoginPanel/Btn_Click0", "UI Root/ThirdLoginPanel/Btn_Click1",
                               "UI Root/ThirdLoginPanel/Btn_Click2"})
        Append(scene.lookups, Children("ThirdLoginPanel", button, {"Label", "Icon"}));
    Append(scene.lookups, Deep("LoginPanel", "UI Root/LoginPanel",
                               {"Btn_Login", "Btn_CloseLoginPanel", "Btn_Register", "Toggle_Account",
                                "Input_Account", "Input_Password"}));
    Append(scene.lookups, Deep("RegisterPanel", "UI Root/RegisterPanel",
                               {"Btn_RegisterComplete", "Btn_Reset", "Btn_CloseRegister", "Input_Account",
                                "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword",
                                "Btn_PrivacyPolicy", "Toggle_PrivacyPolicy", "PrivacyPolicyPanel"}));
    Append(scene.lookups,
           Deep("RegisterPanel", "UI Root/RegisterPanel/PrivacyPolicyPanel", {"Btn_ClosePrivacyPolicy"}));
    Append(scene.lookups, Deep("AnonymousTipsPanel", "UI Root/AnonymousTipsPanel",
                               {"Btn_AnonymousCancel", "Btn_AnonymousSure"}));
    AddUpdatePanelLookups(scene.lookups);
    return scene;
}

// The object at `path` below these ("Toggle/Toggle_Music" makes "Toggle" with its child),
// sharing the objects that earlier paths made.
void Insert(Objects& nodes, const std::string& path)
{
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    auto node = std::find_if(nodes.begin(), nodes.end(),
                             [&](const GameObjectDescription& n) { return n.name == first; });
    if (node == nodes.end())
    {
        nodes.push_back(Node(first));
        node = nodes.end() - 1;
    }
    if (slash != std::string::npos)
        Insert(node->children, path.substr(slash + 1));
}

// Objects at these paths below one parent, in the order each name first appears.
Objects Tree(const std::vector<std::string>& paths)
{
    Objects nodes;
    for (const std::string& path : paths)
        Insert(nodes, path);
    return nodes;
}

// An array of widgets: `prefix` followed by the index, 0 to count - 1 ("Sprite_Prize/Sprite0").
std::vector<std::string> Indexed(const std::string& prefix, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(prefix + std::to_string(i));
    return paths;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> lists)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// The controller finds each name below `root`: a plain name by the deep search, a path
// ("Toggle/Toggle_Music") by its first name's deep search, then child by child; with
// `childPath` the first name too is a direct child of `root`.
std::vector<GameLookup> Found(const char* owner, const std::string& root,
                              const std::vector<std::string>& names, bool childPath = false)
{
    std::vector<GameLookup> lookups;
    for (const std::string& name : names)
    {
        size_t slash = name.find('/');
        lookups.push_back(GameLookup{owner, childPath ? GameLookupScope::Child : GameLookupScope::Deep, root,
                                     name.substr(0, slash), ""});
        while (slash != std::string::npos)
        {
            const size_t next = name.find('/', slash + 1);
            lookups.push_back(GameLookup{owner, GameLookupScope::Child, root + "/" + name.substr(0, slash),
                                         name.substr(slash + 1, next - slash - 1), ""});
            slash = next;
        }
    }
    return lookups;
}

// The guild screen: its sub-panels below its root, each with the controls the guild finds in it.
GameObjectDescription ClubScreen(std::vector<GameLookup>& lookups)
{
    const std::vector<std::pair<const char*, std::vector<std::string>>> panels = {
        {"ClubChoicePanel", {"Btn_CloseClubChoice", "Btn_CreatClub", "Btn_SearchClub"}},
        {"CreatClubPanel",
         {"Btn_CloseCreatClub", "Btn_CreatMyClub", "Lb_CreatClubCost", "Lb_CreatClubLevel",
          "Input_ClubName"}},
        {"SearchClubPanel",
         {"Btn_CloseSearchClub", "Btn_JoinClub", "Btn_Search", "Lb_ClubName", "Input_ClubID"}},
        {"ClubInfoPanel",
         {"Btn_Upgrade", "Btn_CloseClubInfo", "Btn_ClubDole", "Btn_ClubTask", "Btn_Jurisdiction",
          "Btn_ApplicantionInfo", "Btn_ClubSignOut", "Label/Lb_MyClubName", "Label/Lb_MyClubID",
          "Label/Lb_MyClubMemberCount", "Label/Lb_MyClubLevel", "MyClubPanel/Grid", "ClubMemberInfo",
          "Go_ClubListInfo", "Go_ClubJoinMsg", "ClubJoinPanel/Grid", "ClubJoinInfo"}},
        {"ClubUpgradePanel",
         {"Btn_CloseClubUpgrade", "Btn_UpgradeClub", "Lb_NextLevel", "Lb_ClubNum", "Lb_UpgradeCost",
          "Lb_MyScore", "Go_UpgradeInfoList", "Go_UpgradeInfo"}},
        {"ClubTaskPanel", {"Btn_CloseClubTask"}},
        {"SignOutClubPanel", {"Btn_CloseSignOut", "Btn_SignOutClub"}},
        {"JurisdictionPanel",
         {"Btn_CloseJurisdictionPanel", "Btn_Setting", "JurisdictionInfo", "JurisdictionInfoPanel/Grid",
          "UIP_JurisdictionControl"}},
        {"PostionSettingPanel",
         {"Btn_ClosePostionSetting", "Btn_PostionSetting", "Btn_MemberSignOut", "PostionSettingInfo",
          "PostionPanel/Grid"}}};
    const std::string root = "UI Root/ClubPanel";
    Objects children;
    lookups.push_back(Carried("ClubPanel", "ClubPanel"));
    for (const auto& [panel, names] : panels)
    {
        Objects controls = Tree(names);
        // The sub-panels that open over the guild's view draw above its scrolling lists.
        children.push_back(Node(panel,
                                PanelOverLists("2_Hall", panel) ? std::vector<std::string>{"UIPanel"}
                                                                : std::vector<std::string>{},
                                std::move(controls)));
        Append(lookups, Found("ClubPanel", root, {panel}));
        Append(lookups, Found("ClubPanel", root + "/" + panel, names));
        for (GameObjectDescription& control : children.back().children)
            if (Objects rowChildren = ClubControlChildren(control.name); !rowChildren.empty())
            {
                std::vector<std::string> childNames;
                for (const GameObjectDescription& child : rowChildren)
                    childNames.push_back(child.name);
                control.children = std::move(rowChildren);
                Append(lookups, Found("ClubPanel", root + "/" + panel + "/" + control.name, childNames));
            }
    }
    return Node("ClubPanel", {"ClubPanel", "UIPanel"}, std::move(children));
}

// The phone binding panel under the scene's UI root `ui`; it finds its own widgets.
GameObjectDescription BindingPanelNode(const std::string& ui, std::vector<GameLookup>& lookups)
{
    const std::vector<std::string> binding = {"Btn_GetCode/Label",
                                              "Btn_Sure/Label",
                                              "Btn_Close",
                                              "Input_PhoneNum",
                                              "Input_SecurityCode",
                                              "Label_Tips",
                                              "Bg_Binding/Label_PhoneNum",
                                              "Bg_Binding/Label_Title"};
    lookups.push_back(Carried("BindingPanel", "BindingPanel"));
    Append(lookups, Found("BindingPanel", ui + "/BindingPanel", binding));
    Objects children = Tree(Joined({binding, HallPanelDrawnPaths("BindingPanel")}));
    // The phone number and the code are typed into text inputs.
    for (GameObjectDescription& child : children)
        if (child.name == "Input_PhoneNum" || child.name == "Input_SecurityCode")
            child.behaviours.push_back("UIInput");
    return Node("BindingPanel", {"BindingPanel", "UIPanel"}, std::move(children));
}

GameSceneDescription HallScene()
{
    GameSceneDescription scene;
    scene.name = "2_Hall";
    const char* owner = "HallPanelController_Phone";
    const std::string ui = "UI Root";

    // The hall's main panel: its buttons and labels by their own names, the binding mark on its
    // button, the VIP mark on the level bar, the bulletin table and template.
    const std::vector<std::string> hall = {"Bg_Hall",
                                           "Btn_Start",
                                           "Btn_SettingHall",
                                           "Btn_FeedBackHall",
                                           "Btn_Club",
                                           "Btn_Stone",
                                           "Btn_Signin",
                                           "Btn_Binding/Go_Sprite_Binding",
                                           "Btn_VIPHall",
                                           "Btn_Five",
                                           "Btn_Dice",
                                           "Btn_Activity_Bulletin",
                                           "Btn_Mall",
                                           "Btn_HelpHall",
                                           "Label_UserAccount",
                                           "Label_UserScore",
                                           "Label_UserLevel",
                                           "Label_UserID",
                                           "Pro_LevelExp/Foreground",
                                           "Pro_LevelExp/Sprite_VIP",
                                           "Go_ArenaCount/Label",
                                           "Bulletin Log/BulletinPanel/Table",
                                           "Bulletin Log/Go_Bulletin_Info/Button",
                                           "Bulletin Log/Go_Bulletin_Info/Label_Title",
                                           "Bulletin Log/Go_Bulletin_Info/Tween/Label_Description"};
    const std::vector<std::string> tips = {"Label_Tips", "Btn_TipsSure"};
    const std::vector<std::string> signIn = Joined({{"Btn_CloseSignIn", "Btn_Receive", "Label_SignInInfo"},
                                                    Indexed("Sprite_Prize/Sprite", 7),
                                                    Indexed("Sprite_SignIn_Bg/Sprite", 7),
                                                    Indexed("Label_PrizeAccount/Label", 7),
                                                    Indexed("Tick/Sprite", 7)});
    const std::vector<std::string> vip = {"Btn_CloseVIP",         "Btn_BecomeVIP",     "Btn_NotToBeVIP",
                                          "Btn_RenewVIP",         "Label_VIPTimes",    "Btn_VIPMonth/Label",
                                          "Btn_VIPQuarter/Label", "Btn_VIPYear/Label", "Toggle_VIPInfo",
                                          "Toggle_VIPPrivilege",  "Label_VIPPrivilege"};
    // The activity template: the entries are copies of it laid out by the grid; the receive
    // button shows its highlight marks for a highlighted activity.
    const std::vector<std::string> activity = {"Btn_CloseActivityPanel",
                                               "Go_Hongbao",
                                               "ActivityPanel/Grid",
                                               "Go_Activity_Info/Btn_ReceiveActivity",
                                               "Go_Activity_Info/Label_ActivityTime",
                                               "Go_Activity_Info/Label_ActivityInfo",
                                               "Go_Activity_Info/Label_ActivityTitle",
                                               "Go_Activity_Info/Sprite_ActivityIcon",
                                               "Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot",
                                               "Go_Activity_Info/Btn_ReceiveActivity/Sprite_Hot2"};
    const std::vector<std::string> setting = {"Toggle/Toggle_Music", "Toggle/Toggle_Sound",
                                              "Btn_CloseSetting", "Btn_LogOut"};
    // The help pages and their controls, connected by the scene itself.
    const std::vector<std::string> help = {"Bg_Help1",          "Bg_Help2",       "Btn_CloseHelp",
                                           "Btn_PageDown",      "Btn_PageUp",     "Label_Pages",
                                           "Label_CurrentPage", "Toggle_Explain", "Toogle_Introduce"};
    const std::vector<std::pair<const char*, const std::vector<std::string>*>> panels = {
        {"HallPanel", &hall},
        {"TipsPanel", &tips},
        {"SignInPanel", &signIn},
        {"VIPPanel", &vip},
        {"Activity_Bulletin_Panel", &activity},
        {"SettingPanel", &setting},
        {"HelpPanel", &help}};
    // The captions of the hall's buttons, which no code looks up.
    const std::vector<std::string> captions = {"Btn_Start/Label",
                                               "Btn_Five/Label",
                                               "Btn_Stone/Label",
                                               "Btn_Dice/Label",
                                               "Btn_Mall/Label",
                                               "Btn_TipsSure/Label",
                                               "Btn_SettingHall/Label",
                                               "Btn_FeedBackHall/Label",
                                               "Btn_Club/Label",
                                               "Btn_Signin/Label",
                                               "Btn_Binding/Label",
                                               "Btn_VIPHall/Label",
                                               "Btn_Activity_Bulletin/Label",
                                               "Btn_HelpHall/Label"};
    Objects uiChildren = {Node("Camera", {"UICamera"})};
    for (const auto& [panel, names] : panels)
    {
        std::vector<std::string> drawn = Joined({*names, HallPanelDrawnPaths(panel)});
        for (const std::string& caption : captions)
        {
            const std::string button = caption.substr(0, caption.find('/'));
            if (std::any_of(names->begin(), names->end(),
                            [&](const std::string& name)
                            { return name.substr(0, name.find('/')) == button; }))
                drawn.push_back(caption);
        }
        // A screen over the hall's scrolling lists draws above them.
        uiChildren.push_back(Node(panel,
                                  PanelOverLists("2_Hall", panel) ? std::vector<std::string>{"UIPanel"}
                                                                  : std::vector<std::string>{},
                                  Tree(drawn)));
        Append(scene.lookups, Found(owner, ui, {panel}));
        if (names != &help)
            Append(scene.lookups, Found(owner, ui + "/" + panel, *names));
    }
    uiChildren.push_back(ClubScreen(scene.lookups));
    uiChildren.push_back(BindingPanelNode(ui, scene.lookups));
    scene.roots = {Node(ui, {"UIRoot", "UIPanel"}, std::move(uiChildren)), Node("HallController", {owner}),
                   Node("ServerMsg", {"ServerMsg"})};
    // The dice button is a direct child of the hall panel.
    Append(scene.lookups, Children(owner, "UI Root/HallPanel", {"Btn_Dice"}));
    scene.lookups.push_back(Carried(owner, owner));
    scene.lookups.push_back(Carried("ServerMsg", "ServerMsg"));
    return scene;
}

GameSceneDescription MainGameScene()
{
    GameSceneDescription scene;
    scene.name = "3_TAVO";
    const char* owner = "GamePanelController_Phone";
    const std::string ui = "UI Root";
    // Each panel root, found by its scene-wide name, and its widgets at their child paths.
    const std::vector<std::pair<const char*, std::vector<std::string>>> panels = {
        {"ExitPanel",
         {"Btn_CloseExit", "Btn_GiveUpExit", "Btn_KeepExit", "Label_TodayScore", "Label_TotalScore"}},
        {"GamePanel",
         Joined({{"Btn_Addcount", "Btn_Addline", "Btn_ExitGame", "Btn_HelpGame", "Btn_MyBank", "Btn_ClubDole",
                  "Btn_MakeSure", "Btn_Minusline", "Btn_Minuscount", "Btn_PropsGame", "Btn_TaskGame",
                  "Btn_VedioGame", "Btn_VedioGame/Go_VedioTip1", "Btn_Ranklist", "Btn_SuperBet",
                  "Btn_SuperBet/Btn_SuperBetSprite", "Btn_SuperBet/Go_SuperBetBoxClider"},
                 Indexed("Btn_SuperBet/Toggle_Count", 4),
                 {"Btn_SuperBet/Sprite_50W", "Btn_Setting", "Btn_SoltHelp", "Btn_Trusteeship",
                  "Btn_TrusteeshipCancel", "Pro_WallLeft/Foreground", "Pro_WallRight/Foreground",
                  "Pro_WallButton/Foreground", "Go_WallTips/Btn_CloseWallTips", "Slider_Count", "Label_Line",
                  "Label_Count/Label_Count", "Label_SlotScore", "Label_TodayScore", "Label_TotalScore",
                  "Btn_LoudSpeaker", "Btn_Lucky", "Go_Slot_Sprite"},
                 Indexed("Label_Count/Label_Count", 5),
                 Indexed("Sprite_Line/Sprite_Line", 5),
                 {"Label_LoudSpeakerAmount", "Label_LuckyAmount"}})},
        {"HelpPanel", Joined({Indexed("Bg_Help", 5),
                              {"Btn_CloseHelp", "Btn_PageDown", "Btn_PageUp", "Label_Pages",
                               "Label_CurrentPage", "Toggle_Explain", "Toogle_Introduce"}})},
        {"SettingPanel", {"Toggle/Toggle_Music", "Toggle/Toggle_Sound", "Btn_CloseSetting"}},
        {"TipsPanel", {"Label_Tips", "Btn_TipsSure"}},
        {"ClearingPanel", {"Btn_BackHall", "Label_TodayScore", "Label_TotalScore"}},
        {"InfoPanel",
         {"Bg_Sprite_enterLevel", "Bg_Trusteeship/Btn_CloseTrusteeship", "Bg_Gauanqia", "Bg_GameLevel",
          "Sprite_LoudSpeakerBg", "Go_Slot/Label_Go_Slot", "Label_WinningScore", "Sprite/Label",
          "Props_LoudSpeaker/Btn_LoudSpeakerCancel", "Props_LoudSpeaker/Btn_LoudSpeakerSure",
          "Props_LoudSpeaker/Input_LoudSpeaker", "Props_Lucky/Btn_LuckyCancel", "Props_Lucky/Btn_LuckySure"}},
        {"LoudSpeakerPanel", {"Label_LoudSpeaker"}},
        {"SlotHelpPanel", {"Btn_CloseSlotHelp"}},
        {"TaskPanel",
         {"Btn_CloseTask", "Btn_ReceiveGame", "Label_ReceiveScore", "Label_ReceiveConditions",
          "Label_ReceiveTimes"}},
        {"RanklistPanel", Joined({{"Btn_CloseRanklist"},
                                  Indexed("RanklistPanel", 5),
                                  Indexed("RanklistInfo", 5),
                                  Indexed("Label_RanklistPanel", 4),
                                  Indexed("Toggle_Ranklist", 4),
                                  {"Label_MyRanklistInfo_CFPH", "Label_MyRanklistInfo_JRXYX_Tips",
                                   "Label_MyRanklistInfo_JRXYX", "Label_MyRanklistInfo_ZRXYX", "Btn_Pay",
                                   "Btn_Receive", "RanklistInfo1/Btn_Like", "RanklistInfo1/Btn_UnLike",
                                   "Toggle_JackPot", "Toggle_AwardFixed"}})},
        {"UpLoadingPanel", {"Btn_CloseUpLoading", "Btn_Up", "Input_VedioTitle"}},
        {"ExitSurePanel", {"Slider_Exit/Thumb_Sure", "Btn_ExitCancel"}},
        {"Go_groupBallance", {"Label_groupAmount", "Label_groupScore", "Sprite_jewel"}},
        {"Go_NewBie",
         {"Bg_NewBie/Go_Add_NewBie", "Bg_NewBie/Go_Minus_NewBie", "Bg_NewBie/Label_NewBie",
          "Bg_NewBie/Go_Bricks_NewBie", "Bg_NewBie/Go_Drill_NewBie", "Bg_NewBie/Go_Jewel_NewBie",
          "Btn_NewBieSkip", "Btn_NewBieBinding", "Btn_NoBinding", "Go_Hand_NewBie", "Go_Tips_NewBie",
          "Go_Arrow_NewBie", "Go_Sp_NewBie1", "Go_Sp_NewBie2"}}};
    Objects uiChildren = {Node("Camera", {"UICamera"})};
    for (const auto& [panel, controls] : panels)
    {
        const std::vector<std::string> paths = Joined({controls, MainGameSidePanelPaths(panel)});
        // The loudspeaker's lines scroll in a panel of their own, which clips them to the strip;
        // the main screen's panel clips it to the layout's frame; a panel that opens over the
        // strip draws above the lines; the round's floating group scores, copies of their
        // template, each draw in a panel of their own beneath the screen's.
        const bool panelled = std::string_view(panel) == "LoudSpeakerPanel" ||
                              std::string_view(panel) == "GamePanel" || PanelOverLists(scene.name, panel) ||
                              DrawsBeneathTheMainScreen(scene.name, panel);
        uiChildren.push_back(Node(
            panel, panelled ? std::vector<std::string>{"UIPanel"} : std::vector<std::string>{}, Tree(paths)));
        Append(scene.lookups, Found(owner, ui, {panel}));
        Append(scene.lookups, Found(owner, ui + "/" + panel, paths, true));
    }
    // The slot panel's sound player, which the game switches on when a round wins the slot; the
    // guide's band below its speech box, which its own behaviour scrolls.
    for (GameObjectDescription& panel : uiChildren)
        for (GameObjectDescription& child : panel.children)
        {
            if (panel.name == "InfoPanel" && child.name == "Go_Slot")
                child.behaviours.push_back("PlayAudioForEnable");
            if (panel.name == "InfoPanel" && DrawsBeneathTheMainScreen(scene.name, child.name))
                child.behaviours.push_back("UIPanel");
            if (panel.name == "Go_NewBie" && child.name == "Bg_NewBie")
                child.children.push_back(
                    Node(kMainGameGuideBand.substr(kMainGameGuideBand.rfind('/') + 1), {"NewBie"}));
        }
    scene.lookups.push_back(
        GameLookup{owner, GameLookupScope::Child, ui + "/InfoPanel", "Go_Slot", "PlayAudioForEnable"});
    uiChildren.push_back(VedioPanelScreen(scene.lookups));
    uiChildren.push_back(BindingPanelNode(ui, scene.lookups));
    // The board's camera draws the pieces beneath the UI.
    scene.roots = {Node(ui, {"UIRoot", "UIPanel"}, std::move(uiChildren)), Node("GameController", {owner}),
                   Node("ServerMsg", {"ServerMsg"}), Node("BoardCamera", {"LayoutCameraFit"})};
    scene.lookups.push_back(Carried(owner, owner));
    scene.lookups.push_back(Carried("ServerMsg", "ServerMsg"));
    return scene;
}

// A shared panel: a prefab whose root carries the panel's behaviour.
GameSceneDescription Panel(const char* name, Objects children)
{
    GameSceneDescription panel;
    panel.name = std::string("GlobalPanelPrefabs/") + name;
    panel.prefab = true;
    // A toolkit root of its own: kept across the scenes, it keeps the scenes' scale whatever
    // shape the window takes.
    panel.roots = {Node(name, {"UIRoot", name}, std::move(children))};
    panel.lookups = {Root(name, name, name)};
    return panel;
}

// A panel of the strongbox window: the prefab "UI/Bank/Skin1/" + the panel's class name, whose
// widgets and controls the panel finds by name below its root (and the buttons' `captions`,
// which it does not look up). The root is a toolkit panel, to which the window gives a depth
// above the scene's own panels.
GameSceneDescription BankPanel(const char* name, const std::vector<std::string>& paths,
                               const std::vector<std::string>& captions = {})
{
    GameSceneDescription panel;
    panel.name = std::string("UI/Bank/Skin1/") + name;
    panel.prefab = true;
    panel.roots = {Node(name, {"UIPanel"}, Tree(Joined({paths, captions})))};
    panel.lookups = Found(name, name, paths);
    return panel;
}

std::vector<GameSceneDescription> MakeDescriptions()
{
    std::vector<GameSceneDescription> scenes = {AwakeScene(),    LoginScene(),     HallScene(),
                                                MainGameScene(), BonusGameScene(), StoneScene(),
                                                FiveSuitScene(), DiceGameScene()};
    // The nine shared panels in the order the shared panel loads them.
    scenes.push_back(LobbyShopPanel());
    scenes.push_back(LobbyPayChoicePanel());
    GameSceneDescription quit =
        Panel("QuitPanel", Nodes({"Btn_ChangeAccount", "Btn_CloseQuit", "Btn_Quit", "Btn_Back"}));
    Append(quit.lookups, Children("QuitPanel", "QuitPanel", {"Btn_Back", "Btn_CloseQuit", "Btn_Quit"}));
    scenes.push_back(quit);
    scenes.push_back(Panel("BuyTipsPanel", Nodes({"Label_Tips", "Btn_Cancle", "Btn_Buy"})));
    GameSceneDescription guest =
        Panel("AnonymousPanel",
              Nodes({"Label_Title", "Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset",
                     "Input_Account", "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"}));
    Append(guest.lookups,
           Children("AnonymousPanel", "AnonymousPanel",
                    {"Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset", "Input_Account",
                     "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"}));
    scenes.push_back(guest);
    GameSceneDescription tips =
        Panel("TipsPanel", Nodes({"Label_Tips", "Btn_TipsSure", "Btn_TipsCancel", "Btn_Yes"}));
    Append(tips.lookups,
           Deep("TipsPanel", "TipsPanel", {"Label_Tips", "Btn_TipsSure", "Btn_TipsCancel", "Btn_Yes"}));
    scenes.push_back(tips);
    scenes.push_back(Panel("ClubDolePanel", Nodes({"Btn_CloseClubDole", "Btn_Receive", "Btn_Contribution",
                                                   "Btn_ReceiveAll", "Lb_ClubDole", "Lb_Contribution",
                                                   "Lb_ReceiveDole", "Lb_ReceiveDoleTimes", "Lb_MyPoint"})));
    scenes.push_back(Panel(
        "ReceiveClubPanel",
        Nodes({"Btn_CloseReceive_Contribution", "Btn_Receive_Contribution", "Lb_Receive_Contribution"})));
    scenes.push_back(Panel("ClubTipsPanel", Nodes({"Btn_CloseClubTips", "Lb_ClubTips"})));
    // The window manager's root, made once per scene for its windows: a toolkit root whose
    // "UIWin" holds the windows (the scene's UI camera draws them).
    GameSceneDescription windows;
    windows.name = "UI/UI Root";
    windows.prefab = true;
    windows.roots = {Node("UI Root", {"UIRoot", "UIPanel"}, Nodes({"UIWin"}))};
    windows.lookups = Found("UIMgr", "UI Root", {"UIWin"}, true);
    scenes.push_back(windows);
    // The on-screen log of the debug mode (the server's configuration turns it on): a toolkit
    // root of its own, kept across loads, whose "Chat Area" lists the logged lines.
    GameSceneDescription screenLog;
    screenLog.name = "showDebugForWin";
    screenLog.prefab = true;
    screenLog.roots = {Node("showDebugForWin", {"UIRoot", "UIPanel"},
                            {Node("Window", {}, {Node("Chat Area", {"UITextList"})})})};
    screenLog.lookups = {
        GameLookup{"debug", GameLookupScope::Deep, "showDebugForWin", "Chat Area", "UITextList"}};
    scenes.push_back(screenLog);
    // The strongbox window's panels, opened from the hall: deposit, draw, keypad and password.
    scenes.push_back(BankPanel("Panel_BankDeposit",
                               {"Input", "ProtectPoints", "UsedPoints", "PassWord", "Label_PassError",
                                "AllMoneyBtn", "DrawToggle", "OKBtn", "CloseBtn"},
                               {"AllMoneyBtn/Label", "DrawToggle/Label", "OKBtn/Label"}));
    scenes.push_back(BankPanel("Panel_BankDrawMoney",
                               {"InputPassWord/Tips", "InputPoints/Num", "HelpTips", "Tips", "BG",
                                "ProtectPoints", "UsedPoints", "BottomInfo", "Label_PassError",
                                "Checkbox_Rember", "DepositToggle", "PasteBtn", "PasteBtn2", "AllMoneyBtn",
                                "CloseBtn", "HelpBtn", "ModifyPassWordBtn", "OKBtn"}));
    scenes.push_back(
        BankPanel("Panel_BankInputNum", {"Input/Label", "DeleteBtn", "KeyBoard/Sprite", "CloseBtn"}));
    scenes.push_back(BankPanel("Panel_BankModifyCode",
                               {"InputOld", "InputNew", "InputNew2", "Tips", "BG", "CloseBtn", "OKBtn"}));
    // The window's own tips dialog: timed tips, confirms and notices.
    scenes.push_back(BankPanel("Panel_DialogBox", {"Label_Title", "Label_Content", "Btn_Cancle/Label",
                                                   "Btn_Yes/Label", "Btn_OK/Label"}));
    AppendMainGameDescriptions(scenes);
    scenes.push_back(OnlineTimePage());
    // The dice game's window panels.
    AppendDiceGamePrefabs(scenes);
    AddControlObjects(scenes);
    return scenes;
}

// The login buttons: layouts by `LoginWay` (AND 7) and the button kinds `ButtonType` picks per
// slot; the external login's kind has type 1, which `ShowWay` 1 (no social-login application
// on the device) hides.
const char kBtnLoginType[] =
    R"({"ButtonNum":[)"
    R"({"showBtnNum":3,"showBtn0":0,"showBtn1":1,"showBtn2":2},)"
    R"({"showBtnNum":2,"showBtn0":0,"showBtn1":1},)"
    R"({"showBtnNum":1,"showBtn0":1}],)"
    R"("ButtonSetting":[)"
    R"({"type":2,"BtnColor":"Rounded","BtnName":"账号登录","BtnIcom":"Icon_Person","BtnAction":"OnBtn_AccountLoginClick"},)"
    R"({"type":3,"BtnColor":"Rounded","BtnName":"游客登录","BtnIcom":"Icon_Person","BtnAction":"OnBtn_AnonymousLoginClick"},)"
    R"({"type":1,"BtnColor":"Rounded","BtnName":"微信登录","BtnIcom":"Icon_Person","BtnAction":"OnBtn_3001LoginClick"}]})";

// The payment buttons: layouts by `PayWay`'s low bits (AND 7), numbers as decimal text, and
// the looks `PayWay`'s upper bytes pick per slot.
const char kBtnPayType[] = R"({"ButtonNum":[)"
                           R"({"showBtnNum":"3","showBtn0":"0","showBtn1":"1","showBtn2":"2"},)"
                           R"({"showBtnNum":"2","showBtn0":"0","showBtn1":"1"},)"
                           R"({"showBtnNum":"1","showBtn0":"0"}],)"
                           R"("ButtonSetting":[)"
                           R"({"BtnName":"支付宝","BtnIcom":"Icon_Circle"},)"
                           R"({"BtnName":"微信支付","BtnIcom":"Icon_Ring"},)"
                           R"({"BtnName":"None","BtnIcom":"Icon_Check"}]})";
} // namespace

GameObjectDescription GameSceneNode(std::string name, std::vector<std::string> behaviours,
                                    std::vector<GameObjectDescription> children)
{
    return Node(std::move(name), std::move(behaviours), std::move(children));
}

std::vector<GameObjectDescription> GameSceneTree(const std::vector<std::string>& paths)
{
    return Tree(paths);
}

std::vector<GameLookup> GameSceneFound(const char* owner, const std::string& root,
                                       const std::vector<std::string>& names, bool childPath)
{
    return Found(owner, root, names, childPath);
}

const std::vector<GameSceneDescription>& GameSceneDescriptions()
{
    static const std::vector<GameSceneDescription> scenes = MakeDescriptions();
    return scenes;
}

const std::vector<GameTextAsset>& GameTextAssets()
{
    static const std::vector<GameTextAsset> assets = {{"JsonSetting/BtnLoginType", kBtnLoginType},
                                                      {"JsonSetting/BtnPayType", kBtnPayType}};
    return assets;
}
