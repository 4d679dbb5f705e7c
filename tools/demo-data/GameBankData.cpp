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
