// The strongbox window's widgets: the deposit and draw panels (their titles, the two balances
// with their names, the amount and the password with theirs, the buttons), the keypad, the
// password change and the window's tips dialog.

#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"

#include <initializer_list>
#include <iterator>

namespace
{
// The dialog's cancel: red beside the green confirm.
constexpr unsigned char kCancelColour[3] = {170, 80, 70};
} // namespace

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
    // A label or a caption placed by hand, with the text its control gives it.
    auto text = [&](const char* panel, const std::string& path, float x, float y, int32_t w, int32_t size,
                    int32_t depth, std::initializer_list<unsigned char> rgb)
    {
        const std::string scene = std::string("UI/Bank/Skin1/") + panel;
        GameWidget widget{scene,     panel + path, x,  y,  w,
                          size + 10, depth,        {}, "", GameControlText(scene, panel + path),
                          size};
        std::copy(rgb.begin(), rgb.end(), widget.rgb);
        all.push_back(widget);
    };
    // The deposit panel: the title, the balances with their names, the amount button (it opens
    // the keypad) with the amount and its name, the lock notice, and the buttons along the bottom
    // and in the corner.
    add("Panel_BankDeposit", "", 0, 0, 520, 320, 0, {40, 55, 85}, "Rounded");
    // What the draw panel shows too (the title, the balances, the switch and the confirm) stands
    // where the draw panel has it, at its size: the switch turns the one panel into the other
    // without anything moving.
    text("Panel_BankDeposit", "/Label_Title", 0, 141, 300, 22, 3, {255, 255, 255});
    text("Panel_BankDeposit", "/Label_ProtectPoints", -150, 112, 130, 18, 3, {200, 210, 230});
    add("Panel_BankDeposit", "/ProtectPoints", 60, 112, 260, 32, 3, {255, 220, 120}, "", "0", 22);
    text("Panel_BankDeposit", "/Label_UsedPoints", -150, 80, 130, 18, 3, {200, 210, 230});
    add("Panel_BankDeposit", "/UsedPoints", 60, 80, 260, 32, 3, {255, 255, 255}, "", "0", 22);
    add("Panel_BankDeposit", "/Input", 20, 0, 240, 40, 1, {70, 85, 120}, "Bordered");
    // The amount's name left of its box.
    text("Panel_BankDeposit", "/Input/Label", -200, 0, 110, 18, 3, {200, 210, 230});
    add("Panel_BankDeposit", "/PassWord", 20, 0, 220, 30, 3, {255, 255, 255}, "", "0", 22);
    add("Panel_BankDeposit", "/Label_PassError", 0, -50, 420, 30, 3, {255, 110, 90}, "", "保险箱已锁定", 20);
    add("Panel_BankDeposit", "/AllMoneyBtn", 190, 0, 70, 36, 2, {90, 140, 210}, "Rounded");
    add("Panel_BankDeposit", "/DrawToggle", -170, -125, 130, 46, 2, {230, 140, 40}, "Rounded");
    add("Panel_BankDeposit", "/OKBtn", 170, -125, 130, 46, 2, {60, 190, 90}, "Rounded");
    // The close cross in the top right corner, across from the draw panel's help button, white as
    // every panel's close of the game.
    add("Panel_BankDeposit", "/CloseBtn", 233, 144, 24, 24, 2, {240, 240, 240}, "Icon_Cross");
    // The draw panel: the title, the balances, the password and the amount with their names and
    // buttons, the remember box and the notice beside it, and the switch, the password change
    // and the draw along the bottom; the help text over it all while it shows.
    add("Panel_BankDrawMoney", "", 0, 0, 520, 320, 0, {40, 55, 85}, "Rounded");
    add("Panel_BankDrawMoney", "/BG", 0, 0, 500, 300, 1, {45, 60, 92}, "Flat");
    // The background and the help text take presses but do not light up under the pointer: the
    // tint goes to a face of their own drawn beneath them.
    add("Panel_BankDrawMoney", "/BG/Background", 0, 0, 4, 4, 0, {45, 60, 92}, "Flat");
    text("Panel_BankDrawMoney", "/Label_Title", 0, 141, 300, 22, 3, {255, 255, 255});
    text("Panel_BankDrawMoney", "/Label_ProtectPoints", -150, 112, 130, 18, 3, {200, 210, 230});
    add("Panel_BankDrawMoney", "/ProtectPoints", 60, 112, 260, 32, 3, {255, 220, 120}, "", "0", 22);
    text("Panel_BankDrawMoney", "/Label_UsedPoints", -150, 80, 130, 18, 3, {200, 210, 230});
    add("Panel_BankDrawMoney", "/UsedPoints", 60, 80, 260, 32, 3, {255, 255, 255}, "", "0", 22);
    text("Panel_BankDrawMoney", "/Label_PassWord", -180, 38, 110, 18, 3, {200, 210, 230});
    add("Panel_BankDrawMoney", "/InputPassWord", 20, 38, 240, 40, 3, {250, 250, 255}, "Bordered");
    // The inline error in the gap between the password and the amount, clear of both borders.
    add("Panel_BankDrawMoney", "/InputPassWord/Tips", 0, -30, 260, 18, 5, {255, 110, 90}, "", "-", 16);
    add("Panel_BankDrawMoney", "/PasteBtn", 190, 38, 70, 36, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/PasteBtn2", 190, 38, 70, 36, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/InputPoints", 20, -22, 240, 40, 3, {70, 85, 120}, "Bordered");
    add("Panel_BankDrawMoney", "/InputPoints/Num", 0, 0, 220, 30, 4, {255, 255, 255}, "", "0", 22);
    // The amount's name left of its box.
    text("Panel_BankDrawMoney", "/InputPoints/Label", -200, 0, 110, 18, 4, {200, 210, 230});
    add("Panel_BankDrawMoney", "/AllMoneyBtn", 190, -22, 70, 36, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/Checkbox_Rember", -215, -66, 26, 26, 3, {90, 110, 140}, "Bordered");
    // The remember box's name right of it.
    text("Panel_BankDrawMoney", "/Checkbox_Rember/Label", 55, 0, 80, 16, 4, {200, 210, 230});
    add("Panel_BankDrawMoney", "/Label_PassError", 90, -66, 300, 26, 3, {255, 110, 90}, "", "保险箱已锁定",
        18);
    add("Panel_BankDrawMoney", "/BottomInfo", 90, -66, 300, 26, 3, {200, 210, 230}, "", "每次最少取出1点",
        16);
    add("Panel_BankDrawMoney", "/Tips", 0, 100, 300, 26, 6, {255, 220, 120}, "", "-", 16);
    add("Panel_BankDrawMoney", "/HelpBtn", -233, 144, 24, 24, 3, {90, 140, 210}, "Icon_Ring");
    add("Panel_BankDrawMoney", "/HelpTips", 0, 30, 440, 170, 20, {30, 40, 60}, "Rounded");
    text("Panel_BankDrawMoney", "/HelpTips/Label", 0, 0, 410, 18, 21, {255, 255, 255});
    all.back().height = 140;
    add("Panel_BankDrawMoney", "/HelpTips/Background", 0, 0, 4, 4, 19, {30, 40, 60}, "Flat");
    add("Panel_BankDrawMoney", "/DepositToggle", -170, -125, 130, 46, 3, {230, 140, 40}, "Rounded");
    add("Panel_BankDrawMoney", "/ModifyPassWordBtn", 0, -125, 130, 46, 3, {90, 140, 210}, "Rounded");
    add("Panel_BankDrawMoney", "/OKBtn", 170, -125, 130, 46, 3, {60, 190, 90}, "Rounded");
    add("Panel_BankDrawMoney", "/CloseBtn", 233, 144, 24, 24, 3, {240, 240, 240}, "Icon_Cross");
    // The keypad: the amount and its delete key above three keys a line (the grid copies its
    // key template), the close cross in the corner. The strongbox's panels stand clear of the
    // hall's row of buttons along the bottom of the screen. The keypad opens over the deposit or
    // draw panel, darker than it, so that it reads as the card on top.
    add("Panel_BankInputNum", "", 0, 0, 320, 310, 0, {28, 38, 62}, "Rounded");
    add("Panel_BankInputNum", "/Input", -40, 123, 200, 44, 1, {250, 250, 255}, "Bordered");
    // The amount, or the limit it may reach, on one line: a long limit shrinks rather than breaks.
    add("Panel_BankInputNum", "/Input/Label", 0, 0, 186, 30, 2, {40, 40, 40}, "", "0", 20);
    all.back().maxLines = 1;
    add("Panel_BankInputNum", "/DeleteBtn", 95, 123, 60, 44, 1, {200, 90, 80}, "Rounded");
    add("Panel_BankInputNum", "/KeyBoard/Sprite", 0, 0, 86, 50, 1, {70, 100, 150}, "Rounded");
    add("Panel_BankInputNum", "/KeyBoard/Sprite/Label", 0, 0, 80, 34, 2, {255, 255, 255}, "", "1", 24);
    add("Panel_BankInputNum", "/CloseBtn", 142, 137, 24, 24, 2, {240, 240, 240}, "Icon_Cross");
    // The password change: the title, the three inputs with their names, the rule, the inline
    // error below them, the confirm. It opens over the draw panel and is a little larger, so the
    // draw panel's close button lies under it: the only cross in sight is this panel's own, and a
    // press meant for it cannot close the whole strongbox.
    add("Panel_BankModifyCode", "", 0, 0, 540, 330, 0, {40, 55, 85}, "Rounded");
    add("Panel_BankModifyCode", "/BG", 0, 0, 520, 320, 1, {45, 60, 92}, "Flat");
    add("Panel_BankModifyCode", "/BG/Background", 0, 0, 4, 4, 0, {45, 60, 92}, "Flat");
    text("Panel_BankModifyCode", "/Label_Title", 0, 130, 300, 22, 3, {255, 255, 255});
    add("Panel_BankModifyCode", "/InputOld", 0, 90, 260, 40, 3, {250, 250, 255}, "Bordered");
    add("Panel_BankModifyCode", "/InputNew", 0, 40, 260, 40, 3, {250, 250, 255}, "Bordered");
    add("Panel_BankModifyCode", "/InputNew2", 0, -10, 260, 40, 3, {250, 250, 255}, "Bordered");
    text("Panel_BankModifyCode", "/Label_Rule", 0, -45, 400, 14, 3, {200, 210, 230});
    add("Panel_BankModifyCode", "/Tips", 0, -72, 360, 26, 4, {255, 110, 90}, "", "-", 18);
    add("Panel_BankModifyCode", "/OKBtn", 0, -118, 140, 46, 3, {60, 190, 90}, "Rounded");
    add("Panel_BankModifyCode", "/CloseBtn", 243, 149, 24, 24, 3, {240, 240, 240}, "Icon_Cross");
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
        if (button.x > 0)
            std::copy(std::begin(kCancelColour), std::end(kCancelColour), all.back().rgb);
        add("Panel_DialogBox", std::string(button.path) + "/Label", 0, 0, 100, 30, 103, {255, 255, 255}, "",
            button.caption, 22);
    }
}
