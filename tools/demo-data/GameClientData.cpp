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
                             {VedioNode("Grid", {}, {VedioButton("Btn_LoadMorePublicVedio", true)})}),
                   VedioNode("Tg_PublicVedioInfo", {"PublicVedioInfo"},
                             {VedioButton("Btn_PlayVedio"), VedioNode("Label_NickName"),
                              VedioNode("Label_Title"), VedioNode("Label_PlayTime")})});
    GameObjectDescription myList =
        VedioNode("MyVedio", {},
                  {VedioNode("MyVedioPanel", {}, {VedioNode("Grid")}),
                   VedioNode("Tg_MyVedioInfo", {"MyVedioInfo"},
                             {VedioButton("Btn_PlayVedio"), VedioButton("Btn_Delete"),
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
    const std::string root = "UI Root/VedioPanel";
    all.push_back({"3_TAVO", root, 0, 0, 600, 420, 40, {30, 44, 80}, "Rounded", "", 0});
    all.push_back({"3_TAVO",
                   root + "/Button/Btn_CloseVedio",
                   280,
                   190,
                   28,
                   28,
                   42,
                   {240, 240, 240},
                   "Icon_Cross",
                   "",
                   0});
    // The labels with the texts they show until the panel fills them: path below the panel,
    // place and width.
    const struct
    {
        const char* path;
        float x, y;
        int32_t width;
        const char* text;
    } labels[] = {
        {"/Label_ShareVedioByPeople", 0, 180, 400, "分享者"},
        {"/Comment/Label_VedioCommentTips", 150, -170, 260, "评论"},
        {"/Comment/CommentPanel/Grid/Lb_CommentLabel", 150, 40, 260, "暂无评论"},
        {"/Vedio/PublicVedio/PublicVedioPanel/Grid/Btn_LoadMorePublicVedio/Label", -150, -170, 200, "更多"},
        {"/Button/Btn_LoadMoreComment/Label", 150, -140, 200, "更多评论"},
        {"/Vedio/PublicVedio/Tg_PublicVedioInfo/Label_NickName", -150, 30, 260, "分享者："},
        {"/Vedio/PublicVedio/Tg_PublicVedioInfo/Label_Title", -150, 0, 260, "标题："},
        {"/Vedio/PublicVedio/Tg_PublicVedioInfo/Label_PlayTime", -150, -30, 260, "播放次数："},
        {"/Vedio/MyVedio/Tg_MyVedioInfo/Label_Time", -150, 0, 260, "未知时间"},
    };
    for (const auto& label : labels)
        all.push_back({"3_TAVO",
                       root + label.path,
                       label.x,
                       label.y,
                       label.width,
                       28,
                       41,
                       {255, 255, 255},
                       "",
                       label.text,
                       18});
}
