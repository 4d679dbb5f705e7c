// The strongbox window's widgets: the deposit panel as the hall's strongbox button opens it
// (its frame, the two balances, the amount and its buttons) and the window's tips dialog.

#include "tools/demo-data/GameScenes.h"

#include <initializer_list>

void AddBankWidgets(std::vector<GameWidget>& all)
{
    auto add = [&](const char* panel, const std::string& path, float x, float y, int32_t w, int32_t h,
                   int32_t depth, std::initializer_list<unsigned char> rgb, const char* sprite,
                   const char* text = "", int32_t size = 0)
    {
        GameWidget widget{std::string("UI/Bank/Skin1/") + panel,
                          std::string(panel) + path,
                          x,
                          y,
                          w,
                          h,
                          depth,
                          {},
                          sprite,
                          text,
                          size};
        std::copy(rgb.begin(), rgb.end(), widget.rgb);
        all.push_back(widget);
    };
    // The deposit panel: the balances above, the amount button (it opens the keypad) with the
    // amount, the lock notice, and the buttons along the bottom and in the corner.
    add("Panel_BankDeposit", "", 0, 0, 520, 340, 0, {40, 55, 85}, "Rounded");
    add("Panel_BankDeposit", "/ProtectPoints", 60, 110, 260, 40, 3, {255, 220, 120}, "", "0", 26);
    add("Panel_BankDeposit", "/UsedPoints", 60, 60, 260, 40, 3, {255, 255, 255}, "", "0", 26);
    add("Panel_BankDeposit", "/Input", 60, 0, 280, 48, 1, {70, 85, 120}, "Bordered");
    add("Panel_BankDeposit", "/PassWord", 60, 0, 260, 40, 3, {255, 255, 255}, "", "0", 24);
    add("Panel_BankDeposit", "/Label_PassError", 0, -50, 420, 30, 3, {255, 110, 90}, "", "保险箱已锁定", 20);
    add("Panel_BankDeposit", "/AllMoneyBtn", 200, 0, 70, 44, 2, {90, 140, 210}, "Rounded");
    add("Panel_BankDeposit", "/DrawToggle", -120, -120, 140, 50, 2, {230, 140, 40}, "Rounded");
    add("Panel_BankDeposit", "/OKBtn", 120, -120, 140, 50, 2, {60, 190, 90}, "Rounded");
    add("Panel_BankDeposit", "/CloseBtn", 240, 150, 40, 40, 2, {200, 70, 70}, "Icon_Cross");
    // The buttons' captions: the whole wallet, over to the drawing panel, deposit.
    for (const auto& [button, caption] : {std::pair<const char*, const char*>{"/AllMoneyBtn/Label", "全部"},
                                          {"/DrawToggle/Label", "取款"},
                                          {"/OKBtn/Label", "存入"}})
        add("Panel_BankDeposit", button, 0, 0, 120, 30, 4, {255, 255, 255}, "", caption, 20);
    // The draw panel: the balances, the password and the amount with their buttons, the
    // remember box, the help text, and the switch, the password change and the draw along the
    // bottom.
    add("Panel_BankDrawMoney", "", 0, 0, 520, 340, 0, {40, 55, 85}, "Rounded");
    add("Panel_BankDrawMoney", "/BG", 0, 0, 500, 320, 1, {45, 60, 92}, "Flat");
    add("Panel_BankDrawMoney", "/ProtectPoints", 60, 120, 260, 36, 3, {255, 220, 120}, "", "0", 24);
    add("Panel_BankDrawMoney", "/UsedPoints", 60, 82, 260, 36, 3, {255, 255, 255}, "", "0", 24);
    add("Panel_BankDrawMoney", "/InputPassWord", 30, 36, 240, 40, 3, {250, 250, 255}, "Bordered");
    add("Panel_BankDrawMoney", "/InputPassWord/Tips", 0, -30, 240, 22, 5, {255, 110, 90}, "", "-", 16);
    add("Panel_BankDrawMoney", "/Checkbox_Rember", -140, 36, 30, 30, 3, {90, 110, 140}, "Bordered");
    add("Panel_BankDrawMoney", "/PasteBtn", 190, 36, 60, 36, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/PasteBtn2", 190, 36, 60, 36, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/InputPoints", 30, -26, 240, 40, 3, {70, 85, 120}, "Bordered");
    add("Panel_BankDrawMoney", "/InputPoints/Num", 0, 0, 220, 30, 4, {255, 255, 255}, "", "0", 22);
    add("Panel_BankDrawMoney", "/AllMoneyBtn", 190, -26, 60, 36, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/Label_PassError", 0, -70, 420, 26, 3, {255, 110, 90}, "", "保险箱已锁定",
        18);
    add("Panel_BankDrawMoney", "/BottomInfo", 0, -70, 420, 26, 3, {200, 210, 230}, "", "每次最少取出1点", 16);
    add("Panel_BankDrawMoney", "/Tips", 0, 100, 300, 26, 6, {255, 220, 120}, "", "-", 16);
    add("Panel_BankDrawMoney", "/HelpBtn", -230, 140, 30, 30, 3, {90, 140, 210}, "Icon_Ring");
    add("Panel_BankDrawMoney", "/HelpTips", 0, 40, 400, 120, 8, {30, 40, 60}, "Rounded");
    add("Panel_BankDrawMoney", "/DepositToggle", -170, -125, 130, 46, 3, {230, 140, 40}, "Rounded");
    add("Panel_BankDrawMoney", "/ModifyPassWordBtn", 0, -125, 130, 46, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/OKBtn", 170, -125, 130, 46, 3, {60, 190, 90}, "Rounded");
    add("Panel_BankDrawMoney", "/CloseBtn", 240, 150, 40, 40, 3, {200, 70, 70}, "Icon_Cross");
    // The keypad: the amount and its delete key above three keys a line (the grid copies its
    // key template), the close cross in the corner.
    add("Panel_BankInputNum", "", 0, 0, 320, 380, 0, {40, 55, 85}, "Rounded");
    add("Panel_BankInputNum", "/Input", -35, 140, 210, 44, 1, {250, 250, 255}, "Bordered");
    add("Panel_BankInputNum", "/Input/Label", 0, 0, 196, 30, 2, {40, 40, 40}, "", "0", 20);
    add("Panel_BankInputNum", "/DeleteBtn", 105, 140, 70, 44, 1, {200, 90, 80}, "Rounded");
    add("Panel_BankInputNum", "/KeyBoard/Sprite", 0, 0, 86, 50, 1, {70, 100, 150}, "Rounded");
    add("Panel_BankInputNum", "/KeyBoard/Sprite/Label", 0, 0, 80, 34, 2, {255, 255, 255}, "", "1", 24);
    add("Panel_BankInputNum", "/CloseBtn", 140, 175, 30, 30, 2, {240, 240, 240}, "Icon_Cross");
    // The password change: the three inputs, the inline error below them, the confirm.
    add("Panel_BankModifyCode", "", 0, 0, 440, 320, 0, {40, 55, 85}, "Rounded");
    add("Panel_BankModifyCode", "/BG", 0, 0, 420, 300, 1, {45, 60, 92}, "Flat");
    add("Panel_BankModifyCode", "/InputOld", 0, 90, 260, 40, 3, {250, 250, 255}, "Bordered");
    add("Panel_BankModifyCode", "/InputNew", 0, 40, 260, 40, 3, {250, 250, 255}, "Bordered");
    add("Panel_BankModifyCode", "/InputNew2", 0, -10, 260, 40, 3, {250, 250, 255}, "Bordered");
    add("Panel_BankModifyCode", "/Tips", 0, -52, 360, 26, 4, {255, 110, 90}, "", "-", 18);
    add("Panel_BankModifyCode", "/OKBtn", 0, -110, 140, 46, 3, {60, 190, 90}, "Rounded");
    add("Panel_BankModifyCode", "/CloseBtn", 200, 140, 36, 36, 3, {240, 240, 240}, "Icon_Cross");
    // The tips dialog above the panels.
    add("Panel_DialogBox", "", 0, 0, 360, 200, 100, {50, 60, 90}, "Rounded");
    add("Panel_DialogBox", "/Label_Title", 0, 70, 300, 30, 101, {255, 255, 255}, "", "提示", 22);
    add("Panel_DialogBox", "/Label_Content", 0, 20, 320, 60, 101, {255, 255, 255}, "", "提示", 22);
    struct DialogButton
    {
        const char* path;
        float x;
        const char* caption;
    };
    for (const DialogButton& button :
         {DialogButton{"/Btn_OK", -80, "确定"}, DialogButton{"/Btn_Cancle", 80, "取消"},
          DialogButton{"/Btn_Yes", 0, "确定"}})
    {
        add("Panel_DialogBox", button.path, button.x, -60, 120, 44, 102, {60, 190, 90}, "Rounded");
        add("Panel_DialogBox", std::string(button.path) + "/Label", 0, 0, 100, 30, 103, {255, 255, 255}, "",
            button.caption, 22);
    }
}
