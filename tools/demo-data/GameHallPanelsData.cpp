// The hall's remaining panels as they are drawn: the VIP panel (tabs, the three plans as radio
// buttons with their prices, the membership text and its buttons), the activity panel (its list
// grid and the activity row template), the bulletin board on the hall's right (its table and the
// bulletin template, whose text opens under its title) and the phone binding panel of the hall
// and the main game. Over the hall's own widgets (depths 0 to 4, labels 30 and 31) and under its
// tips box (100): the VIP panel from 40, the activity panel from 50, the binding panel from 60,
// the sign-in panel from 70, the settings panel from 80 and the help pages from 86.
// Within a panel the labels keep depths of their own, which no sprite shares: the toolkit batches
// the widgets of one depth window and material together.

#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"

namespace
{
// A label of several lines in `scene`, at its whole path, with room between its lines (the
// bulletin board's narrow entries keep theirs close: `lineSpacing` 0).
void AddTextBlock(std::vector<GameWidget>& all, const std::string& scene, const std::string& path, float x,
                  float y, int32_t w, int32_t h, const char* text, int32_t size, int32_t depth,
                  int32_t lineSpacing = -1)
{
    GameWidgetAdder(all, scene, "")
        .Block(path, x, y, w, h, text, size, depth, lineSpacing < 0 ? ReadingLineSpacing(size) : lineSpacing);
}

// A rounded button with its caption.
void AddCaptionedButton(GameWidgetAdder& ui, const std::string& path, float x, float y, int32_t w, int32_t h,
                        int32_t depth, std::initializer_list<unsigned char> rgb, const char* caption,
                        int32_t size = 18)
{
    ui.Sprite(path, x, y, w, h, depth, rgb, "Rounded");
    ui.Label(path + "/Label", 0, 0, w - 8, caption, size, depth + 1);
}

void AddVipWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder vip(all, "2_Hall", "UI Root/VIPPanel");
    vip.Sprite("", 0, 10, 480, 330, 40, {45, 40, 75}, "Rounded");
    vip.Label("/Label_Title", 0, 145, 200, "VIP会员", 22, 42);
    vip.Sprite("/Btn_CloseVIP", 215, 145, 24, 24, 43, {240, 240, 240}, "Icon_Cross");
    // The tabs: the checked one underlined.
    const char* const tabs[][2] = {{"/Toggle_VIPInfo", "VIP信息"}, {"/Toggle_VIPPrivilege", "VIP特权"}};
    for (int i = 0; i < 2; ++i)
    {
        const std::string tab = tabs[i][0];
        AddCaptionedButton(vip, tab, -75.0f + 150.0f * float(i), 105, 130, 34, 41, {80, 70, 130}, tabs[i][1]);
        vip.Sprite(tab + "/Check", 0, -21, 110, 4, 43, {250, 200, 60}, "Flat");
    }
    AddTextBlock(all, "2_Hall", "UI Root/VIPPanel/Label_VIPTimes", 0, 45, 420, 72, "-", 16, 42);
    AddTextBlock(all, "2_Hall", "UI Root/VIPPanel/Label_VIPPrivilege", 0, -5, 420, 150,
                 "VIP特权：\n每日签到领取奖励\n购买道具享受VIP价格\n专属VIP标识", 18, 42);
    // The plans, the chosen one ticked; their labels show the prices.
    const char* const plans[] = {"/Btn_VIPMonth", "/Btn_VIPQuarter", "/Btn_VIPYear"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string plan = plans[i];
        vip.Sprite(plan, -150.0f + 150.0f * float(i), -40, 136, 52, 41, {90, 80, 140}, "Bordered");
        vip.Label(plan + "/Label", -8, 0, 110, "-", 16, 42);
        vip.Sprite(plan + "/Check", 52, 14, 16, 16, 43, {120, 230, 120}, "Icon_Check");
    }
    AddCaptionedButton(vip, "/Btn_BecomeVIP", -85, -115, 150, 42, 41, {240, 170, 40}, "开通VIP");
    AddCaptionedButton(vip, "/Btn_RenewVIP", -85, -115, 150, 42, 41, {240, 170, 40}, "续费VIP");
    AddCaptionedButton(vip, "/Btn_NotToBeVIP", 85, -115, 150, 42, 41, {110, 110, 130}, "以后再说");
}

void AddActivityWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder panel(all, "2_Hall", "UI Root/Activity_Bulletin_Panel");
    panel.Sprite("", -70, 20, 460, 300, 50, {40, 50, 80}, "Rounded");
    panel.Label("/Label_Title", 0, 130, 200, "活动", 22, 54);
    panel.Sprite("/Btn_CloseActivityPanel", 210, 130, 24, 24, 52, {240, 240, 240}, "Icon_Cross");
    panel.Sprite("/Go_Hongbao", -200, 130, 28, 28, 53, {230, 50, 50}, "Icon_Circle");
    // The page under the title; the grid's rows start at its top, where a thin rule lies under
    // the first row.
    panel.Sprite("/ActivityPanel", 0, -15, 430, 250, 51, {30, 40, 65}, "Flat");
    panel.Sprite("/ActivityPanel/Grid", 0, 65, 410, 2, 52, {90, 110, 150}, "Flat");
    // The row template: icon, title with the progress, time span, description, receive button.
    const std::string row = "/Go_Activity_Info";
    panel.Sprite(row, 0, 0, 410, 100, 52, {60, 80, 120}, "Bordered");
    panel.Sprite(row + "/Sprite_ActivityIcon", -175, 14, 32, 32, 53, {250, 200, 60}, "Icon_Ring");
    panel.Label(row + "/Label_ActivityTitle", -30, 30, 250, "-", 18, 54);
    panel.Label(row + "/Label_ActivityTime", -30, 4, 250, "-", 14, 54);
    AddTextBlock(all, "2_Hall", "UI Root/Activity_Bulletin_Panel" + row + "/Label_ActivityInfo", -30, -28,
                 250, 36, "-", 14, 54);
    // The button's own sprite in the row's colour: its face below is what shows, the received
    // look (a check) once the activity is received.
    AddCaptionedButton(panel, row + "/Btn_ReceiveActivity", 160, 0, 70, 36, 53, {60, 80, 120}, "领取", 16);
    // A highlighted activity's marks: a dot on its button's corner, a bar along the row's left.
    panel.Sprite(row + "/Btn_ReceiveActivity/Background", 0, 0, 70, 36, 54, {240, 170, 40}, "Rounded");
    panel.Sprite(row + "/Btn_ReceiveActivity/Sprite_Hot", 33, 16, 12, 12, 55, {240, 50, 50}, "Icon_Circle");
    panel.Sprite(row + "/Btn_ReceiveActivity/Sprite_Hot2", -362, 0, 6, 92, 55, {240, 90, 60}, "Flat");
}

void AddBulletinWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder board(all, "2_Hall", "UI Root/HallPanel/Bulletin Log");
    board.Sprite("", 245, 35, 130, 250, 2, {25, 45, 40}, "Bordered");
    board.Label("/Label", 0, 108, 120, "公告", 18, 31);
    // The table lays the bulletins out one under the other from below the title, where a thin
    // rule lies under the first one.
    board.Sprite("/BulletinPanel/Table", 0, 75, 120, 2, 3, {80, 120, 100}, "Flat");
    // The bulletin template: its title is the button; its text opens under it, a hint that says
    // so until then.
    const std::string entry = "/Go_Bulletin_Info";
    // The bulletin's face, in the colour of the board's centre, takes the drags that start on its
    // text or between two bulletins, not only those on its title: it reaches from the title's top
    // edge to the next bulletin's.
    board.Sprite(entry + "/Bg", 0, -33, 120, 94, 2, {15, 26, 24}, "Flat");
    board.Sprite(entry + "/Button", 0, 0, 120, 28, 3, {60, 110, 90}, "Rounded");
    // The title on one line: a long one shrinks to the button's width rather than breaking.
    board.Label(entry + "/Label_Title", 0, 0, 112, "-", 15, 31);
    all.back().maxLines = 1;
    AddTextBlock(all, "2_Hall", "UI Root/HallPanel/Bulletin Log" + entry + "/Tween/Label_Description", 0, -40,
                 120, 44, "点击标题查看", 13, 31, 0);
}

// The sign-in panel: title, the greeting with the days signed, a row of seven day boxes (each
// with its prize picture, the prize's words and the tick of a signed day) and the receive
// button.
void AddSignInWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder signIn(all, "2_Hall", "UI Root/SignInPanel");
    signIn.Sprite("", 0, 10, 500, 320, 70, {45, 60, 85}, "Rounded");
    signIn.Label("/Label_Title", 0, 140, 200, "每日签到", 22, 74);
    signIn.Sprite("/Btn_CloseSignIn", 225, 140, 24, 24, 73, {240, 240, 240}, "Icon_Cross");
    signIn.Label("/Label_SignInInfo", 0, 100, 440, "-", 16, 74);
    for (int i = 0; i < 7; ++i)
    {
        const float x = -198.0f + 66.0f * float(i);
        const std::string day = std::to_string(i);
        signIn.Sprite("/Sprite_SignIn_Bg/Sprite" + day, x, 20, 60, 96, 71, {80, 100, 140}, "Bordered");
        signIn.Sprite("/Sprite_Prize/Sprite" + day, x, 38, 40, 40, 72, {255, 255, 255}, "Coin01");
        signIn.Label("/Label_PrizeAccount/Label" + day, x, -10, 58, "-", 13, 74);
        signIn.Sprite("/Tick/Sprite" + day, x + 18, 56, 20, 20, 73, {120, 230, 120}, "Icon_Check");
    }
    AddCaptionedButton(signIn, "/Btn_Receive", 0, -100, 160, 44, 72, {240, 170, 40}, "签到领取");
}

// The settings panel: title, the music and sound switches (as the main game's: a check box each,
// "开" in it while it is on, empty while it is off, its caption on its right), the logout and the
// close button.
void AddSettingWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder setting(all, "2_Hall", "UI Root/SettingPanel");
    setting.Sprite("", 0, 0, 360, 280, 80, {45, 60, 85}, "Rounded");
    setting.Label("/Label_Title", 0, 110, 200, "设置", 22, 84);
    setting.Sprite("/Btn_CloseSetting", 160, 115, 24, 24, 83, {240, 240, 240}, "Icon_Cross");
    const char* const toggles[] = {"/Toggle/Toggle_Music", "/Toggle/Toggle_Sound"};
    const char* const captions[] = {"音乐", "音效"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string toggle = toggles[i];
        setting.Sprite(toggle, -50, 50.0f - 60.0f * float(i), 40, 40, 81, {80, 100, 140}, "Bordered");
        setting.Label(toggle + "/Check", 0, 0, 30, "开", 20, 84);
        setting.Label(toggle + "/Label", 60, 0, 70, captions[i], 20, 84);
    }
    AddCaptionedButton(setting, "/Btn_LogOut", 0, -90, 160, 42, 81, {170, 80, 70}, "退出登录");
}

// The help pages: the two tabs (the chosen one underlined) above the page they show, the page's
// text, the page number of the pages and the page buttons below it, the close button.
void AddHelpWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder help(all, "2_Hall", "UI Root/HelpPanel");
    help.Sprite("", 0, 0, 500, 320, 86, {40, 50, 80}, "Rounded");
    help.Label("/Label_Title", 0, 140, 200, "帮助", 22, 90);
    help.Sprite("/Btn_CloseHelp", 225, 140, 24, 24, 89, {240, 240, 240}, "Icon_Cross");
    const char* const tabs[] = {"/Toogle_Introduce", "/Toggle_Explain"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string tab = tabs[i];
        help.Sprite(tab, -75.0f + 150.0f * float(i), 105, 130, 34, 87, {80, 70, 130}, "Rounded");
        help.Sprite(tab + "/Check", 0, -21, 110, 4, 89, {250, 200, 60}, "Flat");
    }
    const char* const pages[] = {
        "欢迎来到游戏大厅！\n大厅里有五色、骰子和石头剪刀布三种游戏，\n点击“开始游戏”进入主游戏。",
        "玩法说明：\nVIP会员每天签到可领取奖励；\n商城可购买点数与道具，保险箱可存取点数。"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string page = "/Bg_Help" + std::to_string(i + 1);
        help.Sprite(page, 0, 5, 460, 150, 87, {30, 40, 65}, "Flat");
        AddTextBlock(all, "2_Hall", "UI Root/HelpPanel" + page + "/Label", 0, 0, 440, 130, pages[i], 16, 90);
    }
    help.Label("/Label_CurrentPage", -20, -90, 30, "1", 18, 90);
    help.Label("/Label_Pages", 20, -90, 30, "2", 18, 90);
    help.Label("/Label_Slash", 0, -90, 20, "/", 18, 90);
    AddCaptionedButton(help, "/Btn_PageUp", -120, -90, 100, 36, 87, {70, 130, 220}, "上一页", 16);
    AddCaptionedButton(help, "/Btn_PageDown", 120, -90, 100, 36, 87, {70, 130, 220}, "下一页", 16);
}

// The binding panel below the scene's UI root: title, the phone number and code inputs, the
// get-code button, the explanation and the confirm button. Its replies show in the scene's tip
// box at the screen's centre for three seconds, and the box takes the presses on it: the fields
// and the get-code button stand above it and the confirm button below it, so that only the
// explanation lies under a tip.
void AddBindingWidgets(std::vector<GameWidget>& all, const char* scene)
{
    const std::string root = "UI Root/BindingPanel";
    GameWidgetAdder binding(all, scene, root);
    // The card's children stand in its own coordinates, the others in the panel's.
    binding.Sprite("/Bg_Binding", 0, 37, 440, 382, 60, {40, 55, 90}, "Rounded");
    binding.Label("/Bg_Binding/Label_Title", 0, 171, 240, "绑定手机", 22, 62);
    binding.Sprite("/Btn_Close", 195, 210, 24, 24, 61, {240, 240, 240}, "Icon_Cross");
    binding.Label("/Bg_Binding/Label_PhoneNum", -140, 133, 120, "手机号", 16, 62);
    // The two fields one under the other from one left edge, the get-code button closing the
    // second row at the first field's right edge.
    binding.Sprite("/Input_PhoneNum", 65, 170, 270, 38, 61, {235, 240, 250}, "Bordered");
    // The inputs show their hints, and then what is typed, light on the fields' grey centres.
    binding.Label("/Input_PhoneNum/Label", 0, 0, 250, "请输入手机号", 18, 62);
    binding.Sprite("/Input_SecurityCode", 0, 124, 140, 38, 61, {235, 240, 250}, "Bordered");
    binding.Label("/Input_SecurityCode/Label", 0, 0, 120, "请输入验证码", 16, 62);
    AddCaptionedButton(binding, "/Btn_GetCode", 140, 124, 120, 38, 61, {70, 130, 220}, "获取验证码", 16);
    AddTextBlock(all, scene, root + "/Label_Tips", 0, 30, 400, 72, "-", 15, 62);
    AddCaptionedButton(binding, "/Btn_Sure", 0, -125, 150, 42, 61, {60, 170, 90}, "绑定");
}
} // namespace

std::vector<std::string> HallPanelDrawnPaths(const std::string& panel)
{
    if (panel == "HallPanel")
        return {"Bulletin Log/Label", "Bulletin Log/Go_Bulletin_Info/Bg"};
    if (panel == "VIPPanel")
        return {"Label_Title",
                "Btn_BecomeVIP/Label",
                "Btn_RenewVIP/Label",
                "Btn_NotToBeVIP/Label",
                "Btn_VIPMonth/Check",
                "Btn_VIPQuarter/Check",
                "Btn_VIPYear/Check",
                "Toggle_VIPInfo/Label",
                "Toggle_VIPInfo/Check",
                "Toggle_VIPPrivilege/Label",
                "Toggle_VIPPrivilege/Check"};
    if (panel == "Activity_Bulletin_Panel")
        return {"Label_Title", "Go_Activity_Info/Btn_ReceiveActivity/Label"};
    if (panel == "BindingPanel")
        return {"Input_PhoneNum/Label", "Input_SecurityCode/Label"};
    if (panel == "SignInPanel")
        return {"Label_Title"};
    if (panel == "SettingPanel")
        return {"Label_Title", "Toggle/Toggle_Music/Check", "Toggle/Toggle_Sound/Check"};
    if (panel == "HelpPanel")
        return {"Label_Title",
                "Label_Slash",
                "Bg_Help1/Label",
                "Bg_Help2/Label",
                "Toogle_Introduce/Check",
                "Toggle_Explain/Check"};
    return {};
}

const std::vector<GameToggle>& GameToggles()
{
    // The VIP panel's plans and its tabs, each a radio group.
    // Then the toggles of the other screens.
    static const std::vector<GameToggle> toggles = []
    {
        std::vector<GameToggle> all = {{"2_Hall", "UI Root/VIPPanel/Btn_VIPMonth", 1, "Check"},
                                       {"2_Hall", "UI Root/VIPPanel/Btn_VIPQuarter", 1, "Check"},
                                       {"2_Hall", "UI Root/VIPPanel/Btn_VIPYear", 1, "Check"},
                                       {"2_Hall", "UI Root/VIPPanel/Toggle_VIPInfo", 2, "Check"},
                                       {"2_Hall", "UI Root/VIPPanel/Toggle_VIPPrivilege", 2, "Check"}};
        AddControlToggles(all);
        // The stone screen opens on its arena list, and a challenge starts with stone chosen: the
        // challenge sends whatever gesture is chosen, unchecked.
        for (GameToggle& toggle : all)
            toggle.startsOn =
                toggle.scene == "5_Stone" &&
                (toggle.path == "UI Root/StonePanel/Toggle_Challenge" ||
                 toggle.path == "UI Root/StonePanel/Panel_Challenge/Arena_Challenge4/Toggle_Challenge_Stone");
        return all;
    }();
    return toggles;
}

void AddHallPanelWidgets(std::vector<GameWidget>& all)
{
    AddVipWidgets(all);
    AddActivityWidgets(all);
    AddBulletinWidgets(all);
    AddBindingWidgets(all, "2_Hall");
    AddBindingWidgets(all, "3_TAVO");
    AddSignInWidgets(all);
    AddSettingWidgets(all);
    AddHelpWidgets(all);
}
