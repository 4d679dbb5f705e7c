// The main game's video panel as its behaviour finds it: the public and own lists with their
// grids and entry templates, the comment area and the buttons, and the widgets drawn on them.

#include "tools/demo-data/GameScenes.h"

namespace
{
GameObjectDescription VedioNode(std::string name, std::vector<std::string> behaviours = {},
                                std::vector<GameObjectDescription> children = {})
{
    return GameObjectDescription{std::move(name), std::move(behaviours), std::move(children)};
}

// A button with its caption ("Label"). The writer stores no fields of the toolkit's controls
// yet, so the buttons, grids and the input field are plain objects here.
GameObjectDescription VedioButton(std::string name, bool caption = false)
{
    std::vector<GameObjectDescription> children;
    if (caption)
        children.push_back(VedioNode("Label"));
    return VedioNode(std::move(name), {}, std::move(children));
}

void LookUpVedio(std::vector<GameLookup>& lookups, const std::string& root, const std::string& path)
{
    std::string parent = root;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash - start);
        lookups.push_back(GameLookup{"VedioPanel", GameLookupScope::Child, parent, name, ""});
        if (slash == std::string::npos)
            return;
        parent += "/" + name;
        start = slash + 1;
    }
}
} // namespace

GameObjectDescription VedioPanelScreen(std::vector<GameLookup>& lookups)
{
    const std::string root = "UI Root/VedioPanel";
    const std::string publicVedio = root + "/Vedio/PublicVedio";
    const std::string myVedio = root + "/Vedio/MyVedio";
    GameObjectDescription publicList =
        VedioNode("PublicVedio", {},
                  {VedioNode("PublicVedioPanel", {},
                             {VedioNode("Label_Title"),
                              VedioNode("Grid", {}, {VedioButton("Btn_LoadMorePublicVedio", true)})}),
                   VedioNode("Tg_PublicVedioInfo", {"PublicVedioInfo"},
                             {VedioNode("Bg"), VedioButton("Btn_PlayVedio"), VedioNode("Label_NickName"),
                              VedioNode("Label_Title"), VedioNode("Label_PlayTime")})});
    GameObjectDescription myList =
        VedioNode("MyVedio", {},
                  {VedioNode("MyVedioPanel", {}, {VedioNode("Label_Title"), VedioNode("Grid")}),
                   VedioNode("Tg_MyVedioInfo", {"MyVedioInfo"},
                             {VedioNode("Bg"), VedioButton("Btn_PlayVedio"), VedioButton("Btn_Delete"),
                              VedioButton("Btn_UpLoading"), VedioNode("Label_Time")})});
    GameObjectDescription comment =
        VedioNode("Comment", {},
                  {VedioNode("Input_Comment"),
                   VedioNode("CommentPanel", {}, {VedioNode("Grid", {}, {VedioNode("Lb_CommentLabel")})}),
                   VedioNode("Label_VedioCommentTips")});
    GameObjectDescription buttons =
        VedioNode("Button", {},
                  {VedioButton("Tg_MyVedio"), VedioButton("Tg_PublicVedio"), VedioButton("Btn_CloseVedio"),
                   VedioButton("Btn_Send"), VedioButton("Btn_LoadMoreComment", true)});

    for (const char* path : {"Vedio/PublicVedio", "Vedio/MyVedio", "Comment/Input_Comment",
                             "Comment/CommentPanel/Grid", "Comment/Label_VedioCommentTips",
                             "Button/Tg_MyVedio", "Button/Tg_PublicVedio", "Button/Btn_CloseVedio",
                             "Button/Btn_Send", "Button/Btn_LoadMoreComment", "Label_ShareVedioByPeople"})
        LookUpVedio(lookups, root, path);
    for (const char* path : {"PublicVedioPanel/Grid", "Tg_PublicVedioInfo"})
        LookUpVedio(lookups, publicVedio, path);
    LookUpVedio(lookups, publicVedio + "/PublicVedioPanel/Grid", "Btn_LoadMorePublicVedio");
    for (const char* path : {"MyVedioPanel/Grid", "Tg_MyVedioInfo"})
        LookUpVedio(lookups, myVedio, path);
    LookUpVedio(lookups, root + "/Comment/CommentPanel/Grid", "Lb_CommentLabel");
    lookups.push_back(GameLookup{"VedioPanel", GameLookupScope::Behaviour, "", "", "VedioPanel"});

    return VedioNode("VedioPanel", {"VedioPanel"},
                     {VedioNode("Vedio", {}, {std::move(publicList), std::move(myList)}), std::move(comment),
                      std::move(buttons), VedioNode("Label_ShareVedioByPeople")});
}

void AddVedioPanelWidgets(std::vector<GameWidget>& all)
{
    // The panel leaves the board clear between its two columns, so that a video plays where it
    // can be watched: the lists down the left edge, the sharer and the comments down the right.
    // The columns start under the main game's scores (总点数, 今日得分, 彩金池), which stay in
    // sight while a video plays.
    GameWidgetAdder ui(all, "3_TAVO", "UI Root/VedioPanel");
    // An entry's card, its play button, below the entry's place.
    constexpr float kCardY = -48;
    ui.Sprite("", 0, 0, 0, 0, 40, {255, 255, 255}, "");
    // The lists' column is the dialog's card, taking the presses meant for what lies under it.
    ui.Sprite("/Vedio", -241, kVedioColumnY, 154, kVedioColumnHeight, 40, {30, 44, 80}, "Rounded");
    ui.Sprite("/Comment", 241, kVedioColumnY, 154, kVedioColumnHeight, 40, {30, 44, 80}, "Rounded");
    ui.Sprite("/Button/Btn_CloseVedio", 302, 176, 24, 24, 42, {240, 240, 240}, "Icon_Cross");
    ui.Label("/Label_ShareVedioByPeople", 226, 174, 110, "分享者", 16, 41);
    // The two lists' tabs at the top left.
    ui.Sprite("/Button/Tg_PublicVedio", -279, 172, 72, 28, 42, {70, 120, 190}, "Rounded");
    ui.Sprite("/Button/Tg_MyVedio", -203, 172, 72, 28, 42, {70, 120, 190}, "Rounded");
    // Each list: a framed column whose grid starts under its title (the entries scroll below it);
    // an entry is a card (its play button) with its labels, the public list's "load more" button
    // the cell after the last entry.
    for (const char* list : {"Public", "My"})
    {
        const std::string at = std::string("/Vedio/") + list + "Vedio";
        ui.Sprite(at + "/" + list + "VedioPanel", 0, -15, 148, 388, 41, {22, 34, 62}, "Bordered");
        ui.Label(at + "/" + list + "VedioPanel/Label_Title", 0, 176, 140,
                 *list == 'P' ? "公共视频" : "我的视频", 16, 42);
        ui.Sprite(at + "/" + list + "VedioPanel/Grid", 0, 176, 0, 0, 0, {255, 255, 255}, "");
        ui.Sprite(at + "/Tg_" + list + "VedioInfo/Btn_PlayVedio", 0, kCardY, int32_t(kVedioEntryWidth),
                  int32_t(kVedioCardHeight), 42, {60, 80, 130}, "Bordered");
        // Under the card, in the column's ground as its framed sprite draws it, the entry's whole
        // cell from the card's top to the next card's: a finger that lands between two cards
        // drags the list too. It lies under everything of the list (the load-more button below
        // the last card stays in sight over it).
        ui.Sprite(at + "/Tg_" + list + "VedioInfo/Bg", 0, kCardY + (kVedioCardHeight - kVedioEntryHeight) / 2,
                  int32_t(kVedioEntryWidth), int32_t(kVedioEntryHeight), 0, {13, 20, 36}, "Flat");
    }
    // Each entry's play button says so at the card's top right, on the sharer's line inside the
    // card's frame; an own entry's upload and delete buttons sit along its bottom.
    for (const char* list : {"Public", "My"})
        ui.Label(std::string("/Vedio/") + list + "Vedio/Tg_" + list + "VedioInfo/Btn_PlayVedio/Label", 48,
                 kVedioCardHeight / 2 - 13, 36, "播放", 14, 44);
    const std::string mine = "/Vedio/MyVedio/Tg_MyVedioInfo/";
    ui.Sprite(mine + "Btn_UpLoading", -32, -68, 60, 22, 44, {60, 170, 90}, "Rounded");
    ui.Sprite(mine + "Btn_Delete", 32, -68, 60, 22, 44, {170, 80, 70}, "Rounded");
    const std::string entry = "/Vedio/PublicVedio/Tg_PublicVedioInfo/";
    ui.Label(entry + "Label_NickName", -18, -26, 104, "分享者：", 13, 43);
    ui.Label(entry + "Label_Title", 0, -46, 140, "标题：", 13, 43);
    ui.Label(entry + "Label_PlayTime", 0, -66, 140, "播放次数：", 13, 43);
    ui.Label("/Vedio/MyVedio/Tg_MyVedioInfo/Label_Time", -10, -44, 120, "未知时间", 13, 43);
    ui.Label("/Vedio/PublicVedio/PublicVedioPanel/Grid/Btn_LoadMorePublicVedio/Label", 0, 0, 120, "更多", 16,
             43);
    // The comments on the right; under them the button for more, the cost of a comment, and
    // the input with its send button.
    ui.Sprite("/Comment/CommentPanel", 0, 29, 148, 300, 41, {22, 34, 62}, "Bordered");
    // The comments, a line each, from the panel's top down at their size: more than the panel
    // holds scroll in it (GameWidgets.cpp), every page the player asks for after the last.
    ui.Sprite("/Comment/CommentPanel/Grid", 0, kCommentViewHeight / 2, 0, 0, 0, {255, 255, 255}, "");
    ui.Block("/Comment/CommentPanel/Grid/Lb_CommentLabel", 0, 0, 140, int32_t(kCommentViewHeight), "暂无评论",
             14, 42);
    all.back().growsDown = true;
    ui.Sprite("/Button/Btn_LoadMoreComment", 241, -162, 120, 26, 42, {70, 120, 190}, "Rounded");
    ui.Label("/Button/Btn_LoadMoreComment/Label", 0, 0, 110, "更多评论", 14, 43);
    // The cost ("发送一次评论需要消耗" + count + "个喇叭") takes two lines at its size between the
    // button above and the input below.
    ui.Label("/Comment/Label_VedioCommentTips", 0, -191 - kVedioColumnY, 148, "评论", 12, 42);
    all.back().height = 24;
    ui.Sprite("/Comment/Input_Comment", -22, -218 - kVedioColumnY, 100, 26, 42, {250, 250, 255}, "Bordered");
    ui.Sprite("/Button/Btn_Send", 290, -218, 48, 26, 42, {60, 170, 90}, "Rounded");
}
