// The game's scenes and shared panels as the controllers look them up: object names, their
// places and the behaviours they carry.

#include "tools/demo-data/GameScenes.h"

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
    scene.roots = {Node("GlobalPanel", {"GlobalPanel"}),
                   Node("UI Root", {"UIRoot", "UIPanel"}, {Node("Camera", {"UICamera"}), UpdatePanel()}),
                   Node("ServerMsg", {"ServerMsg"})};
    // The device shell sends its messages to the object named "GlobalPanel"; the shared
    // panels take the local scale of "UI Root".
    scene.lookups = {Root("GlobalPanel", "GlobalPanel", "GlobalPanel"), Root("GlobalPanel", "UI Root"),
                     Carried("ServerMsg", "ServerMsg")};
    AddUpdatePanelLookups(scene.lookups);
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
        Node("LoginEvent", {"LoginEvent"}), Node("ServerMsg", {"ServerMsg"})};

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

// A later scene: in the build settings at its place, its objects to come with its controllers.
GameSceneDescription LaterScene(const char* name)
{
    GameSceneDescription scene;
    scene.name = name;
    return scene;
}

// A shared panel: a prefab whose root carries the panel's behaviour.
GameSceneDescription Panel(const char* name, Objects children)
{
    GameSceneDescription panel;
    panel.name = std::string("GlobalPanelPrefabs/") + name;
    panel.prefab = true;
    panel.roots = {Node(name, {name}, std::move(children))};
    panel.lookups = {Root(name, name, name)};
    return panel;
}

GameObjectDescription PayButton(const char* name)
{
    return Node(name, {}, Nodes({"PayLabel", "PayIcon"}));
}

std::vector<GameSceneDescription> MakeDescriptions()
{
    std::vector<GameSceneDescription> scenes = {
        AwakeScene(),         LoginScene(),          LaterScene("2_Hall"), LaterScene("3_TAVO"),
        LaterScene("4_VUZA"), LaterScene("5_Stone"), LaterScene("6_VURU"), LaterScene("DiceGame")};
    // The nine shared panels in the order the shared panel loads them.
    scenes.push_back(Panel("PropsPanel", {}));
    GameSceneDescription payChoice =
        Panel("PayChoicePanel", {Node("Btn_ClosePayChoicePanel"), PayButton("Btn_PayClick0"),
                                 PayButton("Btn_PayClick1"), PayButton("Btn_PayClick2")});
    Append(payChoice.lookups,
           Deep("PayChoicePanel", "PayChoicePanel",
                {"Btn_ClosePayChoicePanel", "Btn_PayClick0", "Btn_PayClick1", "Btn_PayClick2"}));
    for (const char* button :
         {"PayChoicePanel/Btn_PayClick0", "PayChoicePanel/Btn_PayClick1", "PayChoicePanel/Btn_PayClick2"})
        Append(payChoice.lookups, Deep("PayChoicePanel", button, {"PayLabel", "PayIcon"}));
    scenes.push_back(payChoice);
    GameSceneDescription quit =
        Panel("QuitPanel", Nodes({"Btn_ChangeAccount", "Btn_CloseQuit", "Btn_Quit", "Btn_Back"}));
    Append(quit.lookups, Children("QuitPanel", "QuitPanel", {"Btn_Back", "Btn_CloseQuit", "Btn_Quit"}));
    scenes.push_back(quit);
    scenes.push_back(Panel("BuyTipsPanel", Nodes({"Label_Tips", "Btn_Cancle", "Btn_Buy"})));
    GameSceneDescription guest = Panel(
        "AnonymousPanel", Nodes({"Btn_AnonymousComplete", "Btn_CloseAnonymous", "Btn_Reset", "Input_Account",
                                 "Input_Nickname", "Input_LoginPassword", "Input_ConfirmPassword"}));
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
    scenes.push_back(Panel("ClubDolePanel", {}));
    scenes.push_back(Panel("ReceiveClubPanel", {}));
    scenes.push_back(Panel("ClubTipsPanel", {}));
    return scenes;
}

// The login buttons: layouts by `LoginWay` (AND 7) and the button kinds `ButtonType` picks per
// slot; kind types 1 to 3, so that no kind is hidden while `ShowWay` is 0.
const char kBtnLoginType[] =
    R"({"ButtonNum":[)"
    R"({"showBtnNum":3,"showBtn0":0,"showBtn1":1,"showBtn2":2},)"
    R"({"showBtnNum":2,"showBtn0":0,"showBtn1":1},)"
    R"({"showBtnNum":1,"showBtn0":1}],)"
    R"("ButtonSetting":[)"
    R"({"type":1,"BtnColor":"Btn_Blue","BtnName":"账号登录","BtnIcom":"None","BtnAction":"OnBtn_AccountLoginClick"},)"
    R"({"type":2,"BtnColor":"Btn_Green","BtnName":"游客登录","BtnIcom":"None","BtnAction":"OnBtn_AnonymousLoginClick"},)"
    R"({"type":3,"BtnColor":"Btn_Orange","BtnName":"None","BtnIcom":"Icon_3001","BtnAction":"OnBtn_3001LoginClick"}]})";

// The payment buttons: layouts by `PayWay`'s low bits (AND 7), numbers as decimal text, and
// the looks `PayWay`'s upper bytes pick per slot.
const char kBtnPayType[] = R"({"ButtonNum":[)"
                           R"({"showBtnNum":"3","showBtn0":"0","showBtn1":"1","showBtn2":"2"},)"
                           R"({"showBtnNum":"2","showBtn0":"0","showBtn1":"1"},)"
                           R"({"showBtnNum":"1","showBtn0":"0"}],)"
                           R"("ButtonSetting":[)"
                           R"({"BtnName":"支付宝","BtnIcom":"Icon_AliPay"},)"
                           R"({"BtnName":"微信支付","BtnIcom":"Icon_WeChat"},)"
                           R"({"BtnName":"None","BtnIcom":"Icon_Apple"}]})";
} // namespace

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
