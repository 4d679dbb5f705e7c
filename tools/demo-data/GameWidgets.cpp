// The game's atlas, drawn at write time, and the widgets the writer adds to described objects.

#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace
{
// The hall's background picture: one colour.
constexpr unsigned char kHallBackground[3] = {30, 60, 50};

// Texels of an atlas image addressed from the top left, as sprite rectangles are; the stored
// rows run from the bottom.
class AtlasImage
{
public:
    AtlasImage() : m_Pixels(size_t(kGameAtlasSize * kGameAtlasSize * 4), 0) {}
    // White at `alpha` (0 to 1); widgets tint it.
    void Plot(int x, int y, float alpha, uint8_t level = 255)
    {
        uint8_t* texel = &m_Pixels[size_t(((kGameAtlasSize - 1 - y) * kGameAtlasSize + x) * 4)];
        texel[0] = texel[1] = texel[2] = level;
        texel[3] = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    // A texel in its own colour, `rgba` as stored.
    void Put(int x, int y, const uint8_t* rgba)
    {
        std::copy(rgba, rgba + 4, &m_Pixels[size_t(((kGameAtlasSize - 1 - y) * kGameAtlasSize + x) * 4)]);
    }
    // Opaque, in its own colour.
    void PlotColour(int x, int y, const unsigned char rgb[3])
    {
        const uint8_t rgba[4] = {rgb[0], rgb[1], rgb[2], 255};
        Put(x, y, rgba);
    }
    // Gives every clear texel beside a shown one the mean colour of its shown neighbours (by
    // their coverage), its alpha staying 0. Filtering mixes a clear texel's colour into the edge
    // of what is shown beside it, and straight alpha blending does not weigh that colour by its
    // zero coverage, so a clear black texel would draw a dark fringe round every picture's outline
    // and at every sprite's edge that meets the gap between sprites.
    void BleedIntoClearTexels()
    {
        const std::vector<uint8_t> drawn = m_Pixels;
        for (int y = 0; y < kGameAtlasSize; ++y)
            for (int x = 0; x < kGameAtlasSize; ++x)
            {
                uint8_t* texel = &m_Pixels[size_t((y * kGameAtlasSize + x) * 4)];
                if (texel[3] != 0)
                    continue;
                float sum[3] = {0, 0, 0}, weight = 0;
                for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, kGameAtlasSize - 1); ++ny)
                    for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, kGameAtlasSize - 1); ++nx)
                    {
                        const uint8_t* near = &drawn[size_t((ny * kGameAtlasSize + nx) * 4)];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += float(near[c]) * float(near[3]);
                        weight += float(near[3]);
                    }
                if (weight > 0)
                    for (int c = 0; c < 3; ++c)
                        texel[c] = uint8_t(sum[c] / weight + 0.5f);
            }
    }
    std::vector<uint8_t> Take() { return std::move(m_Pixels); }

private:
    std::vector<uint8_t> m_Pixels;
};

// How much of the texel at (x, y) of a w x h box lies inside the box with corners rounded by
// `radius`: 1 inside, 0 outside, a one-texel smooth edge between.
float RoundedCoverage(int x, int y, int w, int h, float radius)
{
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float dx = std::max({radius - px, px - (float(w) - radius), 0.0f});
    const float dy = std::max({radius - py, py - (float(h) - radius), 0.0f});
    return std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// An icon's coverage at a texel centre of a kGameIconSize square.
float IconCoverage(const std::string& name, float px, float py)
{
    constexpr float c = kGameIconSize / 2.0f;
    const float r = std::sqrt((px - c) * (px - c) + (py - c) * (py - c));
    auto stroke = [](float distance, float half) { return std::clamp(half - distance + 0.5f, 0.0f, 1.0f); };
    if (name == "Icon_Circle")
        return std::clamp(c - 1.0f - r + 0.5f, 0.0f, 1.0f);
    if (name == "Icon_Ring")
        return stroke(std::fabs(r - (c - 3.0f)), 1.5f);
    if (name == "Icon_Cross")
        return std::max(stroke(SegmentDistance(px, py, 3, 3, 13, 13), 1.5f),
                        stroke(SegmentDistance(px, py, 13, 3, 3, 13), 1.5f));
    if (name == "Icon_Check")
        return std::max(stroke(SegmentDistance(px, py, 2, 8, 6, 12), 1.5f),
                        stroke(SegmentDistance(px, py, 6, 12, 14, 3), 1.5f));
    // "Icon_Person": a head over shoulders.
    const float head =
        std::clamp(3.0f - std::sqrt((px - c) * (px - c) + (py - 5) * (py - 5)) + 0.5f, 0.0f, 1.0f);
    const float body = py > 10.0f ? std::clamp(6.0f - std::fabs(px - c) + 0.5f, 0.0f, 1.0f) : 0.0f;
    return std::max(head, body);
}

// The update offer over the start and login scenes: its text, and the buttons two by two (the
// offer's kind leaves one, two or all four of them). The login scene's panel shows only its
// confirm, in the middle (its failure texts offer no update).
void AddUpdatePanelWidgets(std::vector<GameWidget>& all, const char* scene)
{
    GameWidgetAdder ui(all, scene, "UI Root/UpdatePanel");
    ui.Sprite("", 0, 0, 400, 270, 80, {50, 60, 100}, "Rounded");
    ui.Block("/Label_Update", 0, 55, 360, 110, "-", 17, 81);
    ui.Sprite("/Btn_Update", -90, -50, 150, 40, 81, {60, 170, 90}, "Rounded");
    const bool confirmOnly = std::string_view(scene) == "1_Login";
    ui.Sprite("/Btn_Close", confirmOnly ? 0 : 90, -50, 150, 40, 81, {70, 120, 190}, "Rounded");
    ui.Sprite("/Btn_Update2", -90, -100, 150, 40, 81, {60, 170, 90}, "Rounded");
    ui.Sprite("/Btn_Close2", 90, -100, 150, 40, 81, {90, 90, 100}, "Rounded");
}

// The hall's main panel: the user's bar along the top (name and ID, level over the experience
// bar, points, the mall), the three games in the middle left, the bulletin board right of them
// (GameHallPanelsData.cpp), the start button below the games and the row of feature buttons at
// the bottom; the hall's own tip box over it. The labels the server fills start as "-".
void AddHallWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder ui(all, "2_Hall", "UI Root/");
    const std::string hall = "HallPanel/";
    // The background is a picture in its own colours, which the hall dims while its activity
    // panel is open and shows untinted (white) again after.
    ui.Sprite(hall + "Bg_Hall", 0, 0, 640, 480, 0, {255, 255, 255}, "HallBackground");
    ui.Sprite(hall + "Pro_LevelExp", -110, 196, 140, 12, 2, {20, 35, 30}, "Flat");
    ui.Sprite(hall + "Pro_LevelExp/Foreground", 0, 0, 140, 12, 3, {250, 200, 60}, "Flat");
    // The VIP mark at the bar's left end: the VIP plans' gold crown.
    ui.Sprite(hall + "Pro_LevelExp/Sprite_VIP", -86, 0, 22, 22, 4, {255, 255, 255}, "Props_VIP03");
    ui.Label(hall + "Label_UserAccount", -250, 212, 120, "-", 20);
    ui.Label(hall + "Label_UserID", -250, 186, 120, "-", 16);
    ui.Label(hall + "Label_UserLevel", -110, 218, 80, "-", 16);
    ui.Label(hall + "Label_UserScore", 60, 200, 140, "-", 22);
    ui.Sprite(hall + "Btn_Mall", 220, 200, 110, 40, 2, {240, 170, 40}, "Rounded");
    ui.Label(hall + "Btn_Mall/Label", 0, 0, 100, "商城", 20, 31);
    const char* const games[][2] = {{"Btn_Five", "五色"}, {"Btn_Dice", "骰子"}, {"Btn_Stone", "石头剪刀布"}};
    const unsigned char colours[][3] = {{200, 70, 70}, {70, 120, 210}, {150, 90, 200}};
    for (int i = 0; i < 3; ++i)
    {
        ui.Sprite(hall + games[i][0], -235.0f + 165.0f * float(i), 50, 150, 180, 2, {}, "Rounded");
        std::copy(colours[i], colours[i] + 3, all.back().rgb);
        ui.Label(hall + games[i][0] + "/Label", 0, 0, 140, games[i][1], 24, 31);
    }
    ui.Sprite(hall + "Btn_Start", -70, -105, 240, 56, 2, {60, 190, 90}, "Rounded");
    ui.Label(hall + "Btn_Start/Label", 0, 0, 220, "开始游戏", 26, 31);
    // The binding button, which the login's switch may hide, stands last: hidden, it leaves the
    // row's end empty rather than a gap between its neighbours.
    const char* const row[] = {"Btn_SettingHall", "Btn_FeedBackHall",      "Btn_Club",     "Btn_Signin",
                               "Btn_VIPHall",     "Btn_Activity_Bulletin", "Btn_HelpHall", "Btn_Binding"};
    const char* const rowCaptions[] = {"设置", "保险箱", "公会", "签到", "VIP", "活动", "帮助", "绑定"};
    for (int i = 0; i < 8; ++i)
    {
        ui.Sprite(hall + row[i], -266.0f + 76.0f * float(i), -195, 64, 56, 2, {70, 100, 90}, "Bordered");
        ui.Label(hall + row[i] + "/Label", 0, 0, 60, rowCaptions[i], 16, 31);
    }
    ui.Sprite(hall + "Btn_Binding/Go_Sprite_Binding", 22, 22, 14, 14, 3, {240, 60, 60}, "Icon_Circle");
    ui.Sprite(hall + "Go_ArenaCount", 135, 122, 70, 26, 3, {40, 40, 40}, "Rounded");
    ui.Label(hall + "Go_ArenaCount/Label", 0, 0, 70, "0", 18);

    ui.Sprite("TipsPanel", 0, 0, 380, 200, 100, {50, 60, 90}, "Rounded");
    // Room for the tips of two lines (and a long one broken in two) at their full size.
    ui.Block("TipsPanel/Label_Tips", 0, 25, 340, 90, "-", 22, 101);
    ui.Sprite("TipsPanel/Btn_TipsSure", 0, -60, 120, 40, 101, {60, 170, 90}, "Rounded");
    ui.Label("TipsPanel/Btn_TipsSure/Label", 0, 0, 100, "确定", 20, 102);
}

// The shared panels' message boxes, drawn over any scene (depths from 100): a rounded box, its
// text and its buttons.
void AddSharedPanelWidgets(std::vector<GameWidget>& all)
{
    auto add = [&](const char* panel, const std::string& path, float x, float y, int32_t w, int32_t h,
                   int32_t depth, std::initializer_list<unsigned char> rgb, const char* sprite,
                   const char* text = "", int32_t size = 0)
    {
        GameWidget widget{
            std::string("GlobalPanelPrefabs/") + panel, path, x, y, w, h, depth, {}, sprite, text, size};
        std::copy(rgb.begin(), rgb.end(), widget.rgb);
        all.push_back(widget);
    };
    add("TipsPanel", "TipsPanel", 0, 0, 360, 200, 100, {50, 60, 90}, "Rounded");
    add("TipsPanel", "TipsPanel/Label_Tips", 0, 30, 320, 60, 101, {255, 255, 255}, "", "提示", 22);
    add("TipsPanel", "TipsPanel/Btn_TipsSure", -80, -60, 120, 40, 101, {60, 170, 90}, "Rounded");
    add("TipsPanel", "TipsPanel/Btn_TipsCancel", 80, -60, 120, 40, 101, {170, 80, 70}, "Rounded");
    add("TipsPanel", "TipsPanel/Btn_Yes", 0, -60, 120, 40, 101, {60, 170, 90}, "Rounded");
    add("QuitPanel", "QuitPanel", 0, 0, 360, 220, 100, {50, 60, 90}, "Rounded");
    // The question in the dice game's words for the same quit.
    add("QuitPanel", "QuitPanel/Label_Quit", 0, 40, 300, 30, 101, {255, 255, 255}, "", "确定退出游戏？", 22);
    add("QuitPanel", "QuitPanel/Btn_CloseQuit", 160, 90, 24, 24, 102, {240, 240, 240}, "Icon_Cross");
    add("QuitPanel", "QuitPanel/Btn_Quit", -80, -40, 120, 40, 101, {170, 80, 70}, "Rounded");
    add("QuitPanel", "QuitPanel/Btn_Back", 80, -40, 120, 40, 101, {60, 170, 90}, "Rounded");
    add("QuitPanel", "QuitPanel/Btn_ChangeAccount", 0, 10, 200, 40, 101, {70, 130, 220}, "Rounded");
    // The debug mode's on-screen log: a grey strip across the screen's foot (the lines come in
    // black, yellow and red), its list's label on it (the list replaces the caption).
    all.push_back(
        {"showDebugForWin", "showDebugForWin/Window", 0, -205, 620, 60, 200, {150, 150, 150}, "Flat", ""});
    all.push_back({"showDebugForWin",
                   "showDebugForWin/Window/Chat Area",
                   0,
                   0,
                   600,
                   54,
                   201,
                   {255, 255, 255},
                   "",
                   "调试日志",
                   14});
    add("BuyTipsPanel", "BuyTipsPanel", 0, 0, 360, 200, 100, {50, 60, 90}, "Rounded");
    add("BuyTipsPanel", "BuyTipsPanel/Label_Tips", 0, 30, 320, 60, 101, {255, 255, 255}, "", "购买", 22);
    add("BuyTipsPanel", "BuyTipsPanel/Btn_Buy", -80, -60, 120, 40, 101, {240, 170, 40}, "Rounded");
    add("BuyTipsPanel", "BuyTipsPanel/Btn_Cancle", 80, -60, 120, 40, 101, {170, 80, 70}, "Rounded");
    // The guest's account naming: its title, the four inputs one under the other, the three
    // buttons.
    GameWidgetAdder guest(all, "GlobalPanelPrefabs/AnonymousPanel", "AnonymousPanel");
    guest.Sprite("", 0, 0, 420, 320, 100, {55, 70, 115}, "Rounded");
    guest.Label("/Label_Title", 0, 138, 300, "游客账号升级", 22, 104);
    const char* const inputs[] = {"/Input_Account", "/Input_Nickname", "/Input_LoginPassword",
                                  "/Input_ConfirmPassword"};
    for (int i = 0; i < 4; ++i)
        guest.Sprite(inputs[i], 0, 95.0f - 50.0f * float(i), 300, 40, 101, {250, 250, 255}, "Bordered");
    guest.Sprite("/Btn_AnonymousComplete", -130, -125, 120, 42, 101, {240, 170, 40}, "Rounded");
    guest.Sprite("/Btn_Reset", 0, -125, 110, 42, 101, {110, 110, 130}, "Rounded");
    guest.Sprite("/Btn_CloseAnonymous", 130, -125, 110, 42, 101, {170, 80, 70}, "Rounded");
}

const char* const kGameIcons[] = {"Icon_Circle", "Icon_Ring", "Icon_Cross", "Icon_Check", "Icon_Person"};
// Sprite names the game's code sets, drawn as an icon or a shape of the atlas: the activities'
// icons (an icon number is one digit the server sends), the received look of an activity's
// button, and the sign-in's day boxes (a signed day's and the next day's).
const char* const kGameIconAliases[][2] = {
    {"Task_GG_icon01", "Icon_Ring"},   {"Task_GG_icon02", "Icon_Circle"},  {"Task_GG_icon03", "Icon_Ring"},
    {"Task_GG_icon04", "Icon_Person"}, {"Task_GG_icon05", "Icon_Circle"},  {"Task_GG_icon06", "Icon_Ring"},
    {"Task_GG_icon07", "Icon_Person"}, {"Task_GG_icon08", "Icon_Circle"},  {"Task_GG_icon09", "Icon_Ring"},
    {"Task_ylq_04", "Icon_Check"},     {"Task_qiandaokuan01", "Bordered"}, {"Task_qiandaokuan02", "Rounded"}};
// The nine-slice border of a shape's alias, in texels.
constexpr int32_t kGameAliasBorder = 5;

// The icon a sprite of that name shows: its own, or the one it stands for.
std::string IconShape(const std::string& name)
{
    for (const auto& [alias, icon] : kGameIconAliases)
        if (name == alias)
            return icon;
    return name;
}

// The white shapes and icons the widgets tint, above the pictures.
const std::vector<DemoWriter::AtlasSprite>& GameShapeSprites()
{
    static const std::vector<DemoWriter::AtlasSprite> sprites = []
    {
        std::vector<DemoWriter::AtlasSprite> all = {{"Flat", 0, 0, 8, 8, 2},
                                                    {"Bordered", 10, 0, 24, 24, 6},
                                                    {"Rounded", 36, 0, 32, 32, 12},
                                                    {"HallBackground", 70, 0, 8, 8, 2},
                                                    // The dice keypad's wide keys: the rounded shape again.
                                                    {"num_btn_1", 80, 0, 32, 32, 12},
                                                    // The main game's line marker of a line in
                                                    // play, and its give-up slider's thumb.
                                                    {"Sprite_Line01", 114, 0, 8, 8, 2},
                                                    {"UIBtn_12", 124, 0, 32, 32, 12},
                                                    {"UIBtn_13", 158, 0, 32, 32, 12},
                                                    // The strongbox keypad's wide keys ("万", "确定").
                                                    {"SetPointBtn_1_1", 192, 0, 32, 32, 12},
                                                    // The main game's bonus entry plaque, which
                                                    // the game names as it shows it.
                                                    {"vuza_17", 226, 0, 32, 32, 12}};
        // Two texels apart, so that filtering at a sprite's edge does not reach its neighbour.
        int x = 0;
        for (const char* icon : kGameIcons)
        {
            all.push_back({icon, x, 36, kGameIconSize, kGameIconSize, 0});
            x += kGameIconSize + kGameAtlasMargin;
        }
        // The icons under the game's names, on the same line after them.
        for (const auto& alias : kGameIconAliases)
        {
            const bool shape = std::string(alias[1]).rfind("Icon_", 0) != 0;
            all.push_back({alias[0], x, 36, kGameIconSize, kGameIconSize, shape ? kGameAliasBorder : 0});
            x += kGameIconSize + kGameAtlasMargin;
        }
        // Two texels from the atlas's top and left edges too: the texture repeats, so filtering
        // at a sprite's edge on the atlas's edge would read the far side of the atlas.
        for (DemoWriter::AtlasSprite& sprite : all)
        {
            sprite.x += kGameAtlasMargin;
            sprite.y += kGameAtlasMargin;
        }
        return all;
    }();
    return sprites;
}
} // namespace

void GameWidgetAdder::Sprite(const std::string& path, float x, float y, int32_t w, int32_t h, int32_t depth,
                             std::initializer_list<unsigned char> rgb, const char* sprite)
{
    GameWidget widget{m_Scene, m_Prefix + path, x, y, w, h, depth, {}, sprite, "", 0};
    std::copy(rgb.begin(), rgb.end(), widget.rgb);
    m_All.push_back(widget);
}

void GameWidgetAdder::Label(const std::string& path, float x, float y, int32_t w, const char* text,
                            int32_t size, int32_t depth)
{
    m_All.push_back({m_Scene, m_Prefix + path, x, y, w, size + 8, depth, {255, 255, 255}, "", text, size});
}

void GameWidgetAdder::GrowingLine(const std::string& path, float x, float y, int32_t w, const char* text,
                                  int32_t size, int32_t depth)
{
    Label(path, x, y, w, text, size, depth);
    m_All.back().growsWithText = true;
}

void GameWidgetAdder::LoudSpeakerLine(const std::string& path, float x, float y, int32_t w, int32_t size,
                                      int32_t depth)
{
    GrowingLine(path, x, y, w, "喇叭", size, depth);
    Sprite(path + "/Sprite", -12, 2, size, size, depth + 1, {255, 255, 255}, kGameVipCrown);
}

void GameWidgetAdder::Block(const std::string& path, float x, float y, int32_t w, int32_t h, const char* text,
                            int32_t size, int32_t depth, int32_t lineSpacing)
{
    m_All.push_back(
        {m_Scene, m_Prefix + path, x, y, w, h, depth, {255, 255, 255}, "", text, size, lineSpacing});
}

void GameWidgetAdder::ScoreLines(const std::string& panel, float totalY, float todayY, int32_t depth)
{
    Label(panel + "Label_TotalScoreTitle", -70, totalY, 120, "总点数", 18, depth);
    Label(panel + "Label_TotalScore", 60, totalY, 140, "0", 20, depth);
    Label(panel + "Label_TodayScoreTitle", -70, todayY, 120, "今日得分", 18, depth);
    Label(panel + "Label_TodayScore", 60, todayY, 140, "0", 20, depth);
}

void GameWidgetAdder::OwnProps(const std::string& page, float y, float step, int32_t icon, int32_t size,
                               int32_t depth)
{
    const char* const own[][3] = {{"LoudSpeaker", "喇叭", "Label_LoudSpeakerAmount"},
                                  {"LuckCard", "幸运卡", "Label_LuckyAmount"}};
    for (int i = 0; i < 2; ++i)
    {
        const float at = y - step * float(i);
        Sprite(page + own[i][0], -130, at, icon, icon, depth, {255, 255, 255}, own[i][0]);
        Label(page + own[i][0] + "Name", -30, at, 120, own[i][1], size, depth);
        Label(page + own[i][2], 100, at, 110, "0", size, depth);
    }
}

const std::vector<DemoWriter::AtlasSprite>& GameAtlasSprites()
{
    static const std::vector<DemoWriter::AtlasSprite> sprites = []
    {
        std::vector<DemoWriter::AtlasSprite> all = GameShapeSprites();
        all.insert(all.end(), GameArtSprites().begin(), GameArtSprites().end());
        return all;
    }();
    return sprites;
}

std::vector<uint8_t> GameAtlasPixels()
{
    AtlasImage image;
    for (const DemoWriter::AtlasSprite& sprite : GameArtSprites())
    {
        const std::vector<uint8_t> picture = GameArtPixels(sprite);
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x)
                image.Put(sprite.x + x, sprite.y + y, &picture[size_t((y * sprite.width + x) * 4)]);
    }
    for (const DemoWriter::AtlasSprite& sprite : GameShapeSprites())
    {
        const std::string shape = IconShape(sprite.name);
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x)
            {
                const int ax = sprite.x + x, ay = sprite.y + y;
                if (sprite.name == "Flat" || sprite.name == "Sprite_Line01")
                    image.Plot(ax, ay, 1.0f);
                else if (sprite.name == "HallBackground")
                    image.PlotColour(ax, ay, kHallBackground);
                else if (shape == "Bordered")
                {
                    // A white frame round a grey centre, both tinted.
                    const bool frame = std::min({x, y, sprite.width - 1 - x, sprite.height - 1 - y}) < 3;
                    image.Plot(ax, ay, 1.0f, frame ? 255 : kGameBorderedCentreLevel);
                }
                else if (sprite.name == "Rounded" || sprite.name == "num_btn_1" ||
                         sprite.name.rfind("UIBtn_", 0) == 0 || sprite.name == "SetPointBtn_1_1" ||
                         sprite.name == "vuza_17")
                    image.Plot(ax, ay, RoundedCoverage(x, y, sprite.width, sprite.height, 10.0f));
                else if (shape == "Rounded")
                    image.Plot(ax, ay, RoundedCoverage(x, y, sprite.width, sprite.height, 5.0f));
                else if (shape.rfind("Icon_", 0) == 0)
                    image.Plot(ax, ay, IconCoverage(shape, float(x) + 0.5f, float(y) + 0.5f));
            }
    }
    image.BleedIntoClearTexels();
    return image.Take();
}

const std::vector<GameObjectAt>& GameButtons()
{
    // The login panel's register button; the hall's game entries, start button, strongbox,
    // guild, mall, VIP, activity and binding buttons and its bulletins' titles; the VIP,
    // activity and binding panels' buttons; the strongbox's, the guild's and the shop's ways
    // out; the shop's and the pay choice's buttons; the five-suit game's way back; the main
    // game's video button, its video panel's way out and its bet; the bonus game's begin and
    // its way back to the hall; the stone and dice games' buttons of the tour.
    static const std::vector<GameObjectAt> buttons = []
    {
        std::vector<GameObjectAt> all{{"1_Login", "UI Root/LoginPanel/Btn_Register"}};
        for (const char* button :
             {"Btn_Five", "Btn_Dice", "Btn_Stone", "Btn_Start", "Btn_FeedBackHall", "Btn_Club", "Btn_Mall",
              "Btn_VIPHall", "Btn_Activity_Bulletin", "Btn_Binding", "Bulletin Log/Go_Bulletin_Info/Button"})
            all.push_back({"2_Hall", std::string("UI Root/HallPanel/") + button});
        for (const char* button :
             {"VIPPanel/Btn_CloseVIP", "VIPPanel/Btn_BecomeVIP", "VIPPanel/Btn_RenewVIP",
              "VIPPanel/Btn_NotToBeVIP", "VIPPanel/Btn_VIPMonth", "VIPPanel/Btn_VIPQuarter",
              "VIPPanel/Btn_VIPYear", "VIPPanel/Toggle_VIPInfo", "VIPPanel/Toggle_VIPPrivilege",
              "Activity_Bulletin_Panel/Btn_CloseActivityPanel",
              "Activity_Bulletin_Panel/Go_Activity_Info/Btn_ReceiveActivity"})
            all.push_back({"2_Hall", std::string("UI Root/") + button});
        for (const char* scene : {"2_Hall", "3_TAVO"})
            for (const char* button : {"Btn_GetCode", "Btn_Sure", "Btn_Close"})
                all.push_back({scene, std::string("UI Root/BindingPanel/") + button});
        for (const char* button :
             {"BuyPropsInfo/Btn_BuyProps_Score", "BuyScoreInfo/Btn_BuyProps_Score", "BuyVIPInfo/Btn_BuyVIP",
              "Toggle_GameScore", "Toggle_GameVIP", "Toggle_GameProps", "Toggle_MyProps"})
            all.push_back({"GlobalPanelPrefabs/PropsPanel", std::string("PropsPanel/") + button});
        for (const char* button :
             {"Btn_ClosePayChoicePanel", "Btn_PayClick0", "Btn_PayClick1", "Btn_PayClick2"})
            all.push_back({"GlobalPanelPrefabs/PayChoicePanel", std::string("PayChoicePanel/") + button});
        all.push_back({"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/Btn_CloseClubInfo"});
        all.push_back({"UI/Bank/Skin1/Panel_BankDeposit", "Panel_BankDeposit/CloseBtn"});
        all.push_back({"GlobalPanelPrefabs/PropsPanel", "PropsPanel/Btn_CloseProps"});
        all.push_back({"6_VURU", "UI Root/FivePanel/Btn_QuitFive"});
        all.push_back({"3_TAVO", "UI Root/GamePanel/Btn_VedioGame"});
        all.push_back({"3_TAVO", "UI Root/VedioPanel/Button/Btn_CloseVedio"});
        all.push_back({"3_TAVO", "UI Root/GamePanel/Btn_MakeSure"});
        all.push_back({"4_VUZA", "UI Root/BtnBeginPanel/Btn_BeginSearch"});
        all.push_back({"4_VUZA", "UI Root/ClearingPanel/Btn_BackHall"});
        AddStoneButtons(all);
        AddDiceGameButtons(all);
        AddControlButtons(all);
        return all;
    }();
    return buttons;
}

const std::vector<GameDialogCard>& GameDialogCards()
{
    static const std::vector<GameDialogCard> cards = []
    {
        std::vector<GameDialogCard> all;
        auto add =
            [&](const std::string& scene, std::initializer_list<const char*> paths, bool cardOnly = false)
        {
            for (const char* path : paths)
                all.push_back({scene, path, cardOnly});
        };
        add("0_Awake", {"UI Root/UpdatePanel"});
        add("1_Login", {"UI Root/UpdatePanel", "UI Root/LoginPanel", "UI Root/RegisterPanel",
                        "UI Root/RegisterPanel/PrivacyPolicyPanel", "UI Root/AnonymousTipsPanel"});
        // The activities' panel covers only its card: the bulletin board beside it stays live.
        add("2_Hall", {"UI Root/Activity_Bulletin_Panel"}, true);
        add("2_Hall",
            {"UI Root/BindingPanel/Bg_Binding", "UI Root/ClubPanel/ClubChoicePanel",
             "UI Root/ClubPanel/ClubInfoPanel", "UI Root/ClubPanel/ClubTaskPanel",
             "UI Root/ClubPanel/ClubUpgradePanel", "UI Root/ClubPanel/CreatClubPanel",
             "UI Root/ClubPanel/JurisdictionPanel", "UI Root/ClubPanel/PostionSettingPanel",
             "UI Root/ClubPanel/SearchClubPanel", "UI Root/ClubPanel/SignOutClubPanel", "UI Root/HelpPanel",
             "UI Root/SettingPanel", "UI Root/SignInPanel", "UI Root/VIPPanel"});
        add("3_TAVO", {"UI Root/BindingPanel/Bg_Binding", "UI Root/ClearingPanel", "UI Root/ExitPanel",
                       "UI Root/ExitSurePanel", "UI Root/HelpPanel", "UI Root/InfoPanel/Props_LoudSpeaker",
                       "UI Root/InfoPanel/Props_Lucky", "UI Root/RanklistPanel", "UI Root/SettingPanel",
                       "UI Root/SlotHelpPanel", "UI Root/TaskPanel", "UI Root/UpLoadingPanel",
                       "UI Root/VedioPanel/Vedio"});
        // The banner that announces the bonus game lies over the walls for its two seconds: a
        // press on it stays there instead of opening the wall tip beneath.
        add("3_TAVO", {"UI Root/InfoPanel/Bg_Sprite_enterLevel"}, true);
        add("4_VUZA", {"UI Root/ClearingPanel"});
        add("6_VURU", {"UI Root/HelpPanel", "UI Root/RanklingPanel"});
        for (const char* scene : {"2_Hall", "3_TAVO", "4_VUZA", "5_Stone", "6_VURU"})
            add(scene, {"UI Root/TipsPanel"}, true);
        // The guild's tip waits for its close button (and its close may end the flow under it).
        for (const char* panel : {"AnonymousPanel", "BuyTipsPanel", "ClubDolePanel", "ClubTipsPanel",
                                  "PayChoicePanel", "PropsPanel", "QuitPanel", "ReceiveClubPanel"})
            add(std::string("GlobalPanelPrefabs/") + panel, {panel});
        add("GlobalPanelPrefabs/TipsPanel", {"TipsPanel"}, true);
        for (const char* panel :
             {"Panel_BankDeposit", "Panel_BankDrawMoney", "Panel_BankInputNum", "Panel_BankModifyCode"})
            add(std::string("UI/Bank/Skin1/") + panel, {panel});
        // The strongbox's and the dice game's dialog boxes also show the timed tips.
        add("UI/Bank/Skin1/Panel_DialogBox", {"Panel_DialogBox"}, true);
        add("UI/Skin1/Common/Panel_DialogBox", {"Panel_DialogBox"}, true);
        for (const char* panel : {"Common/Panel_PropShop", "Login/Panel_JoinPrivateRoom",
                                  "Login/Panel_RoomPassWord", "Main/Panel_Help", "Main/Panel_PointSetting"})
        {
            const std::string name = std::string(panel).substr(std::string(panel).find('/') + 1);
            add(std::string("UI/Skin1/") + panel, {name.c_str()});
        }
        return all;
    }();
    return cards;
}

const std::vector<GameComponent>& GameComponents()
{
    static const std::vector<GameComponent> components = []
    {
        std::vector<GameComponent> all;
        AddMainGameComponents(all);
        AddBonusComponents(all);
        AddDiceGameComponents(all);
        // The strongbox keypad's first key below the amount.
        all.push_back({"UI/Bank/Skin1/Panel_BankInputNum",
                       "Panel_BankInputNum/KeyBoard",
                       GameComponentKind::Transform,
                       -96,
                       75,
                       0,
                       {}});
        return all;
    }();
    return components;
}

const std::vector<GameGrid>& GameGrids()
{
    // The guild's member and application rows, one under the other (scrolling in the guild's
    // view); the hall's activity rows (scrolling in their page) and bulletins (scrolling on their
    // board under its title; GameHallPanelsData.cpp); the props shop's rows on its points, VIP and
    // props pages, inactive rows keeping their cells; the video panel's entries, by name, and its
    // comments; the stone game's own arenas; the main game's ranklists; the dice keypad's keys.
    static const std::vector<GameGrid> grids = []
    {
        // The shop's pages scroll their rows inside the page, below its top edge.
        const std::vector<std::string> kShopRows = {"PropsPanel/BuyScoreInfo", "PropsPanel/BuyVIPInfo",
                                                    "PropsPanel/BuyPropsInfo"};
        // The guild's members and applications scroll between the column heads and the buttons
        // along the bottom.
        const std::string kClubInfo = "UI Root/ClubPanel/ClubInfoPanel/";
        constexpr float kClubViewHeight = 248;
        // The video lists scroll in their framed columns below their titles, the public list's
        // load-more button after its entries.
        const std::string kPublicVedio = "UI Root/VedioPanel/Vedio/PublicVedio";
        const std::string kMyVedio = "UI Root/VedioPanel/Vedio/MyVedio";
        constexpr float kVedioViewTop = -12;
        constexpr float kVedioViewHeight = 354;
        std::vector<GameGrid> all = {{"2_Hall",
                                      kClubInfo + "MyClubPanel/Grid",
                                      520,
                                      30,
                                      true,
                                      false,
                                      0,
                                      kClubViewHeight,
                                      {kClubInfo + "ClubMemberInfo"}},
                                     {"2_Hall",
                                      kClubInfo + "ClubJoinPanel/Grid",
                                      520,
                                      30,
                                      true,
                                      false,
                                      0,
                                      kClubViewHeight,
                                      {kClubInfo + "ClubJoinInfo"}},
                                     {"2_Hall",
                                      "UI Root/Activity_Bulletin_Panel/ActivityPanel/Grid",
                                      410,
                                      110,
                                      true,
                                      false,
                                      0,
                                      240,
                                      {"UI Root/Activity_Bulletin_Panel/Go_Activity_Info"}},
                                     {"2_Hall",
                                      "UI Root/HallPanel/Bulletin Log/BulletinPanel/Table",
                                      120,
                                      96,
                                      true,
                                      false,
                                      0,
                                      212,
                                      {"UI Root/HallPanel/Bulletin Log/Go_Bulletin_Info"},
                                      16},
                                     {"GlobalPanelPrefabs/PropsPanel", "PropsPanel/Props0/Grid", 420, 64,
                                      false, false, 0, 340, kShopRows},
                                     {"GlobalPanelPrefabs/PropsPanel", "PropsPanel/Props1/Grid", 420, 64,
                                      false, false, 0, 340, kShopRows},
                                     {"GlobalPanelPrefabs/PropsPanel", "PropsPanel/Props2/Grid", 420, 64,
                                      false, false, 0, 340, kShopRows},
                                     {"3_TAVO",
                                      kPublicVedio + "/PublicVedioPanel/Grid",
                                      kVedioEntryWidth,
                                      kVedioEntryHeight,
                                      true,
                                      true,
                                      0,
                                      kVedioViewHeight,
                                      {kPublicVedio + "/Tg_PublicVedioInfo",
                                       kPublicVedio + "/PublicVedioPanel/Grid/Btn_LoadMorePublicVedio"},
                                      kVedioViewTop},
                                     {"3_TAVO",
                                      kMyVedio + "/MyVedioPanel/Grid",
                                      kVedioEntryWidth,
                                      kVedioEntryHeight,
                                      true,
                                      true,
                                      0,
                                      kVedioViewHeight,
                                      {kMyVedio + "/Tg_MyVedioInfo"},
                                      kVedioViewTop},
                                     // The comments, one block of lines growing down from the
                                     // window's top, which they drag.
                                     {"3_TAVO",
                                      "UI Root/VedioPanel/Comment/CommentPanel/Grid",
                                      kVedioEntryWidth,
                                      0,
                                      true,
                                      false,
                                      0,
                                      kCommentViewHeight,
                                      {"UI Root/VedioPanel/Comment/CommentPanel/Grid/Lb_CommentLabel"},
                                      0,
                                      ""}};
        // The ranklists' pages ("RanklistPanelN/Grid", rows copied from "RanklistInfoN"), each
        // scrolling under its column heads: the main game's five above the player's own place,
        // the five-suit game's three above the reward's button.
        const auto ranklists =
            [&](const char* scene, const std::string& panel, int pages, float viewHeight, const char* face)
        {
            for (int page = 0; page < pages; ++page)
                all.push_back({scene,
                               panel + "RanklistPanel" + std::to_string(page) + "/Grid",
                               std::string(scene) == "3_TAVO" && page == 1 ? kTodaysRanklistWidth : 480,
                               34,
                               true,
                               false,
                               0,
                               viewHeight,
                               {panel + "RanklistInfo" + std::to_string(page)},
                               0,
                               face});
        };
        ranklists("3_TAVO", "UI Root/RanklistPanel/", 5, 204, "Bg");
        ranklists("6_VURU", "UI Root/RanklingPanel/", 3, 243, "Texture");
        // The stone game's own arenas scroll under their column heads, above the strongbox and
        // relief buttons, the eighth row half in sight.
        const std::string kMyArenas = "UI Root/StonePanel/Panel_Challenge/Arena_Challenge7";
        all.push_back({"5_Stone",
                       kMyArenas + "/Props/Grid",
                       540,
                       34,
                       true,
                       false,
                       0,
                       255,
                       {kMyArenas + "/MyArenaInfoItem"}});
        AddDiceGameGrids(all);
        // The strongbox keypad's keys, three a line: 1 to 9, 万, 0, 确定.
        all.push_back(
            {"UI/Bank/Skin1/Panel_BankInputNum", "Panel_BankInputNum/KeyBoard", 96, 58, true, false, 3});
        AddControlGrids(all);
        return all;
    }();
    return grids;
}

const std::vector<GameWidget>& GameWidgets()
{
    // UI pixels from the screen's centre on a 480-pixel-high frame; depths order the widgets
    // of a panel.
    static const std::vector<GameWidget> widgets = []
    {
        const std::string third = "UI Root/ThirdLoginPanel";
        const std::string login = "UI Root/LoginPanel";
        // The scene's backdrop behind every panel; the login buttons on the left, the
        // account's panel (shown in their place) in the middle.
        std::vector<GameWidget> all = {
            {"1_Login", "UI Root/Bg_Login", 0, 0, 640, 480, 0, {24, 36, 70}, "Flat", "", 0},
            {"1_Login", login, 0, 0, 340, 300, 20, {60, 80, 130}, "Rounded", "", 0},
            {"1_Login", login + "/Input_Account", 0, 70, 260, 40, 21, {250, 250, 255}, "Bordered", "", 0},
            {"1_Login", login + "/Input_Password", 0, 18, 260, 40, 21, {250, 250, 255}, "Bordered", "", 0},
            // The remember switch: a box, its check mark on the left, its caption in the middle.
            {"1_Login", login + "/Toggle_Account", -60, -28, 130, 28, 21, {90, 110, 150}, "Bordered", "", 0},
            {"1_Login",
             login + "/Toggle_Account/Check",
             -50,
             0,
             20,
             20,
             22,
             {120, 220, 120},
             "Icon_Check",
             "",
             0},
            {"1_Login", login + "/Btn_Login", 0, -76, 200, 44, 21, {240, 170, 40}, "Rounded", "", 0},
            {"1_Login", login + "/Btn_Register", 80, -124, 110, 30, 21, {90, 140, 210}, "Rounded", "", 0},
            {"1_Login",
             login + "/Btn_CloseLoginPanel",
             150,
             130,
             24,
             24,
             22,
             {240, 240, 240},
             "Icon_Cross",
             "",
             0},
        };
        // The registration over the login panel: its title, the four inputs one under the
        // other, the policy switch and its button, the three buttons; the policy's text over it.
        const std::string reg = "UI Root/RegisterPanel";
        GameWidgetAdder registering(all, "1_Login", reg);
        registering.Sprite("", 0, 0, 420, 400, 40, {55, 70, 115}, "Rounded");
        registering.Label("/Label_Title", 0, 170, 200, "注册账号", 22, 44);
        const char* const inputs[] = {"/Input_Account", "/Input_Nickname", "/Input_LoginPassword",
                                      "/Input_ConfirmPassword"};
        for (int i = 0; i < 4; ++i)
            registering.Sprite(inputs[i], 0, 120.0f - 50.0f * float(i), 300, 40, 41, {250, 250, 255},
                               "Bordered");
        registering.Sprite("/Toggle_PrivacyPolicy", -70, -82, 160, 30, 41, {90, 110, 150}, "Bordered");
        registering.Sprite("/Toggle_PrivacyPolicy/Check", -65, 0, 20, 20, 42, {120, 230, 120}, "Icon_Check");
        registering.Sprite("/Btn_PrivacyPolicy", 90, -82, 110, 30, 41, {90, 140, 210}, "Rounded");
        registering.Sprite("/Btn_RegisterComplete", -130, -150, 110, 42, 41, {240, 170, 40}, "Rounded");
        registering.Sprite("/Btn_Reset", 0, -150, 110, 42, 41, {110, 110, 130}, "Rounded");
        registering.Sprite("/Btn_CloseRegister", 130, -150, 110, 42, 41, {170, 80, 70}, "Rounded");
        // The policy's card lies over the inputs and the three buttons beneath, which take no
        // press while it shows.
        registering.Sprite("/PrivacyPolicyPanel", 0, -15, 400, 320, 46, {40, 50, 80}, "Rounded");
        registering.Label("/PrivacyPolicyPanel/Label_Policy", 0, 30, 380,
                          "隐私政策：\n我们只保存您的账号、昵称和游戏记录，\n只用于登录和游戏，不交给他人。",
                          16, 48);
        all.back().height = 120;
        registering.Sprite("/PrivacyPolicyPanel/Btn_ClosePrivacyPolicy", 0, -115, 120, 40, 47, {60, 170, 90},
                           "Rounded");
        // The guest confirmation: its question and its two buttons.
        GameWidgetAdder guest(all, "1_Login", "UI Root/AnonymousTipsPanel");
        guest.Sprite("", 0, 0, 360, 200, 50, {50, 60, 90}, "Rounded");
        guest.Label("/Label_Tips", 0, 40, 320, "以游客身份登录游戏？", 22, 53);
        guest.Sprite("/Btn_AnonymousSure", -80, -50, 120, 42, 51, {60, 170, 90}, "Rounded");
        guest.Sprite("/Btn_AnonymousCancel", 80, -50, 120, 42, 51, {170, 80, 70}, "Rounded");
        const unsigned char buttons[3][3] = {{60, 170, 90}, {70, 130, 220}, {230, 140, 40}};
        const char* const texts[3] = {"账号登录", "游客登录", "微信登录"};
        for (int i = 0; i < 3; ++i)
        {
            const std::string button = third + "/Btn_Click" + std::to_string(i);
            const float y = 70.0f - 70.0f * float(i);
            all.push_back({"1_Login", button, -180, y, 220, 52, 1, {}, "Rounded", "", 0});
            std::copy(buttons[i], buttons[i] + 3, all.back().rgb);
            all.push_back(
                {"1_Login", button + "/Icon", -78, 0, 28, 28, 2, {255, 255, 255}, "Icon_Person", "", 0});
            all.push_back(
                {"1_Login", button + "/Label", 18, 0, 150, 40, 3, {255, 255, 255}, "", texts[i], 26});
        }
        for (const char* scene : {"0_Awake", "1_Login"})
            AddUpdatePanelWidgets(all, scene);
        AddHallWidgets(all);
        AddGuildWidgets(all);
        AddSharedPanelWidgets(all);
        AddShopWidgets(all);
        AddMainGameWidgets(all);
        AddVedioPanelWidgets(all);
        AddStoneWidgets(all);
        AddFiveSuitWidgets(all);
        AddDiceGameWidgets(all);
        AddBonusWidgets(all);
        AddBankWidgets(all);
        AddHallPanelWidgets(all);
        AddControlWidgets(all);
        return all;
    }();
    return widgets;
}
