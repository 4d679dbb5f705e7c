// The game's data as a person reads it: every widget a person can press or type into, in every
// scene and prefab, shows a text that says what it does (a label drawn over it) or a picture
// that is plainly an icon; every dialog shows its message.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Player/LevelLoading.h"
#include "testing/GameDiagnostics.h"
#include "testing/LogCapture.h"
#include "testing/player/PreferenceFile.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameScenes.h"
#include "tools/demo-data/Tests/LoadedObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using GameDataTests::BehavioursOf;
using GameDataTests::ChildNamed;
using GameDataTests::InstanceAt;
using GameDataTests::ScriptInstance;

// What a person presses or types into: an object that takes touches (a collider) through one of
// the toolkit's controls.
bool Pressable(Zemra::GameObject& go)
{
    if (go.QueryComponent<Zemra::Collider>() == nullptr)
        return false;
    for (const std::string& behaviour : BehavioursOf(go))
        if (behaviour == "UIButton" || behaviour == "UIInput" || behaviour == "UIToggle" ||
            behaviour == "UIPopupList" || behaviour == "UISlider" || behaviour == "UIImageButton")
            return true;
    return false;
}

// The pictures that say what a control does without words: the close cross, the check mark,
// arrows, digits, and the game's own pictures (dice faces, gestures, cards, props, points packs).
bool IsIconSprite(const std::string& name)
{
    if (name == "Icon_Cross" || name == "Icon_Check" || name.rfind("Icon_Arrow", 0) == 0 ||
        (name.size() == 1 && name[0] >= '0' && name[0] <= '9'))
        return true;
    return std::any_of(GameArtSprites().begin(), GameArtSprites().end(),
                       [&](const DemoWriter::AtlasSprite& art) { return art.name == name; });
}

std::string SpriteOf(Zemra::GameObject& go)
{
    auto* sprite = static_cast<UISprite*>(ScriptInstance(go, "UISprite"));
    return sprite != nullptr ? zrt::String::ToUTF8(sprite->spriteName()) : std::string();
}

// A label at or below `go` (every object on the way below it active) with a text a person
// reads: not empty and not the writer's "-" of a label the game fills.
bool HasText(Zemra::GameObject& go, bool top = true)
{
    if (!top && !go.IsSelfActive())
        return false;
    if (auto* label = static_cast<UILabel*>(ScriptInstance(go, "UILabel")))
        if (const std::string text = zrt::String::ToUTF8(label->text()); !text.empty() && text != "-")
            return true;
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (HasText(transform->GetChild(i)->GetGameObject(), false))
            return true;
    return false;
}

// Says what it does: a text, or an icon of its own or of a direct child (a toggle's check mark
// shows its state, not what it switches).
bool SaysWhatItDoes(Zemra::GameObject& go)
{
    if (HasText(go))
        return true;
    if (IsIconSprite(SpriteOf(go)))
        return true;
    const std::vector<std::string> behaviours = BehavioursOf(go);
    const bool toggle = std::find(behaviours.begin(), behaviours.end(), "UIToggle") != behaviours.end();
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Zemra::GameObject& child = transform->GetChild(i)->GetGameObject();
        if (toggle && std::string(child.GetName()) == "Check")
            continue;
        if (child.IsSelfActive() && IsIconSprite(SpriteOf(child)))
            return true;
    }
    return false;
}

// Controls whose words the game writes when it shows them (the Parts give the texts, or the
// server does), and presses that are not a control a person aims at: by scene and a fragment of
// the path, with the reason.
struct Unlabelled
{
    const char* scene;
    const char* path;
    const char* reason;
};
constexpr Unlabelled kUnlabelled[] = {
    {"1_Login", "ThirdLoginPanel/Btn_Click", "the login buttons take their names from the configuration"},
    {"GlobalPanelPrefabs/PayChoicePanel", "Btn_PayClick",
     "the pay channels take their names from the settings"},
    {"2_Hall", "Go_Bulletin_Info/Button", "a bulletin's title, beside its button, is the server's"},
    {"2_Hall", "VIPPanel/Btn_VIP", "the plans show the prices of the server's offers"},
    {"UI/Skin1/Main/Panel_PointSetting", "KeyBoard/Sprite",
     "the dice keypad's hidden key template: the game copies it twelve times and labels each copy"},
    {"UI/Bank/Skin1/Panel_BankDrawMoney", "Panel_BankDrawMoney/BG",
     "the panel's background: a press on it only closes the tips over it"},
    {"UI/Bank/Skin1/Panel_BankModifyCode", "Panel_BankModifyCode/BG",
     "the panel's background: a press on it only closes the inline error"},
};

bool IsUnlabelled(const std::string& scene, const std::string& path)
{
    return std::any_of(std::begin(kUnlabelled), std::end(kUnlabelled),
                       [&](const Unlabelled& entry)
                       { return scene == entry.scene && path.find(entry.path) != std::string::npos; });
}

// Each dialog's message: the label that carries it, by scene (or prefab) and path, and the text
// the data gives it ("" when the game writes it each time it opens the dialog).
struct DialogMessage
{
    const char* scene;
    const char* path;
    const char* text;
};
constexpr DialogMessage kDialogMessages[] = {
    // The quit asked as the dice game asks it (its dialog's words for the same quit).
    {"GlobalPanelPrefabs/QuitPanel", "QuitPanel/Label_Quit", "确定退出游戏？"},
    {"1_Login", "UI Root/AnonymousTipsPanel/Label_Tips", "以游客身份登录游戏？"},
    {"GlobalPanelPrefabs/TipsPanel", "TipsPanel/Label_Tips", ""},
    {"GlobalPanelPrefabs/BuyTipsPanel", "BuyTipsPanel/Label_Tips", ""},
    {"GlobalPanelPrefabs/ClubTipsPanel", "ClubTipsPanel/Lb_ClubTips", ""},
    {"UI/Bank/Skin1/Panel_DialogBox", "Panel_DialogBox/Label_Content", ""},
    {"UI/Skin1/Common/Panel_DialogBox", "Panel_DialogBox/Label_Content", ""},
    {"5_Stone", "UI Root/TipsPanel/Label_Tips", ""},
    {"6_VURU", "UI Root/TipsPanel/Label_Tips", ""},
    {"GlobalPanelPrefabs/ReceiveClubPanel", "ReceiveClubPanel/Lb_Receive_Contribution", ""},
};

// Texts of several lines that must read at their own size: the label tall enough for that many
// lines (a shorter one shrinks the text to fit), and help pages with room between the lines.
struct TextRoom
{
    const char* scene;
    const char* path;
    int32_t lines;
    int32_t lineSpacing; // at least
    // A text the game writes into the label: at the label's own size it breaks into no more
    // than `lines` lines, none of them only punctuation.
    const char* written = "";
};
constexpr TextRoom kTextRooms[] = {
    // The rules: a title and three lines.
    {"6_VURU", "UI Root/HelpPanel/Text_Help", 4, 8},
    // The tips of two lines: the reward's, the level's, the maintenance notice's.
    {"6_VURU", "UI Root/TipsPanel/Label_Tips", 2, 0},
    // The level's, the VIP's and the points to keep.
    {"5_Stone", "UI Root/TipsPanel/Label_Tips", 2, 0},
    // The hall's tips of two lines (the entries refused, the payment done) and the dice game's
    // long reasons, broken in two.
    {"2_Hall", "UI Root/TipsPanel/Label_Tips", 2, 0},
    {"UI/Skin1/Common/Panel_DialogBox", "Panel_DialogBox/Label_Content", 2, 0},
    // The main game's super bet drawer: the notice of the points its counts need.
    {"3_TAVO", "UI Root/GamePanel/Btn_SuperBet/Sprite_50W/Label", 4, 0,
     "玩家现有点数大于等于\n\r500才能使用。"},
    // The video panel's cost of a comment, in loudspeakers.
    {"3_TAVO", "UI Root/VedioPanel/Comment/Label_VedioCommentTips", 2, 0, "发送一次评论需要消耗2个喇叭"},
    // The bonus game's notice of the account signed in elsewhere.
    {"4_VUZA", "UI Root/TipsPanel/Label_Tips", 3, 0,
     "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。"},
    // The stone list's challenger of an arena that ran out unchallenged.
    {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ChallengeUser2", 2,
     0, "无人挑战，擂台超时"},
    // The hall's panels: the VIP's days and privileges, the help pages, an activity's words and the
    // phone binding's explanation (in the hall and the main game), read with room between lines.
    {"2_Hall", "UI Root/VIPPanel/Label_VIPTimes", 3, 4,
     "尊敬的VIP用户：  Player，\n\r您的VIP还剩12天到期，\n\r您可以在此基础上累加天数!"},
    {"2_Hall", "UI Root/VIPPanel/Label_VIPPrivilege", 4, 4},
    {"2_Hall", "UI Root/HelpPanel/Bg_Help1/Label", 3, 4},
    {"2_Hall", "UI Root/HelpPanel/Bg_Help2/Label", 3, 4},
    {"2_Hall", "UI Root/Activity_Bulletin_Panel/Go_Activity_Info/Label_ActivityInfo", 2, 4},
    {"2_Hall", "UI Root/BindingPanel/Label_Tips", 2, 4,
     "您的手机号码已经绑定本账号，\n\r解绑后再次绑定该号码将不会获得点数赠送。"},
    {"3_TAVO", "UI Root/BindingPanel/Label_Tips", 2, 4},
    // The main game's help pages and its jackpot's help.
    {"3_TAVO", "UI Root/HelpPanel/Bg_Help0/Label", 2, 4},
    {"3_TAVO", "UI Root/HelpPanel/Bg_Help4/Label", 2, 4},
    {"3_TAVO", "UI Root/SlotHelpPanel/Label_Help", 2, 4},
};

// The templates of the lines that run through a strip (the loudspeakers' lines), and the
// longest lines a person sends (the loudspeaker's field takes any length): each reads at its
// label's size on one line, starting at the label's place, however long.
struct RunningLine
{
    const char* scene;
    const char* path;
};
constexpr RunningLine kRunningLines[] = {
    {"3_TAVO", "UI Root/LoudSpeakerPanel/Label_LoudSpeaker"},
    {"6_VURU", "UI Root/LoudSpeakerPanel/Label_LoudSpeaker"},
    {"5_Stone", "UI Root/LoudSpeakerPanel/Label_LoudSpeaker"},
};
constexpr const char* kLongestLines[] = {
    "喇叭",
    "恭喜发财五色开出大奖今晚十点公会战等你来",
    "[FFFF00]今晚十点公会战\b擂台Dragon等你来战！Alice恭喜赢得彩金9223372036854775807点数"
    "今晚十点公会战擂台Dragon等你来战！Alice恭喜赢得彩金9223372036854775807点数[-]",
    "Hello\bworld,\bthe\bguild\bwar\bstarts\bat\bten\btonight:\bcome\band\bjoin\bus\bin\bthe"
    "\barena\bDragon,\bHello\bworld,\bthe\bguild\bwar\bstarts\bat\bten\btonight!",
    "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸一二三四五六七八九十甲乙丙丁戊己庚辛壬癸一二三四五六七八九十"
    "甲乙丙丁戊己庚辛壬癸一二三四五六七八九十甲乙丙丁戊己庚辛壬癸一二三四五六七八九十甲乙丙丁戊己庚辛壬癸"
    "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸",
};

// What a person types into a text field, of a few lengths in each kind of characters: the
// fields take any length (none has a limit of its own).
constexpr int kTypedLengths[] = {5, 20, 60, 120};
constexpr const char* kTypedAlphabets[] = {"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸", "Abcdefghijklmnopqrst",
                                           "12345678901234567890"};

// `count` characters of `alphabet` over and over.
std::string TypedText(const std::string& alphabet, int count)
{
    std::vector<std::string> characters;
    for (size_t i = 0; i < alphabet.size();)
    {
        const unsigned char c = static_cast<unsigned char>(alphabet[i]);
        const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        characters.push_back(alphabet.substr(i, length));
        i += length;
    }
    std::string text;
    for (int i = 0; i < count; ++i)
        text += characters[size_t(i) % characters.size()];
    return text;
}

// The smallest text a person reads on the 640 x 480 window, in window pixels.
constexpr float kLeastTextPixels = 12;

// How much of a window pixel one of the scene's UI pixels is: the dice game's screens are laid
// out on 720 pixels (its scene and its windows' prefabs), every other on the window's 480.
float WindowPixelsPerUIPixel(const std::string& scene)
{
    if (scene.rfind("UI/Skin1/", 0) == 0)
        return 480.0f / 720.0f;
    for (const GameSceneDescription& described : GameSceneDescriptions())
        if (described.name == scene && described.uiHeight > 0)
            return 480.0f / float(described.uiHeight);
    return 1.0f;
}

// The width a line of `text` takes at `size`, as the game's font sets it: a Chinese character an
// em, a Latin letter or digit a little over half of one.
float LineWidth(const std::string& text, float size)
{
    float widest = 0, line = 0;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
        {
            widest = std::max(widest, line);
            line = 0;
        }
        else if (c != '\r')
            line += c < 0x80 ? 0.55f * size : size;
        i += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    }
    return std::max(widest, line);
}

// The size a label shows its text at: its own, or, where the text does not fit its box, the
// largest that does, a step of 2 at a time (wrapped into as many lines as its height holds; a
// word of Latin letters or digits is not broken).
float ShownSize(const GameWidget& label)
{
    const bool word = std::all_of(label.text.begin(), label.text.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != ' '; });
    for (int32_t size = label.fontSize; size > 1; size -= 2)
    {
        const float width = LineWidth(label.text, float(size));
        const float lines =
            word ? (width <= float(label.width) ? 1.0f : 1e6f) : std::ceil(width / float(label.width));
        if (lines * float(size) <= float(label.height))
            return float(size);
    }
    return 1;
}

TEST(GameReadingTest, EveryTextOfTheDataReadsAtTheWindowsSize)
{
    // A text the game writes over the writer's "-" is held to the label's own size.
    for (const GameWidget& widget : GameWidgets())
        if (widget.sprite.empty() && !widget.text.empty() && widget.fontSize > 0)
            EXPECT_GE((widget.text == "-" ? float(widget.fontSize) : ShownSize(widget)) *
                          WindowPixelsPerUIPixel(widget.scene),
                      kLeastTextPixels)
                << widget.scene << " " << widget.path << " \"" << widget.text << "\" at " << widget.fontSize
                << " in " << widget.width << " x " << widget.height;
}

// The labels a player's total fills read the largest total the points carry (nineteen digits) at
// the least size: in the dice room the stake (all in), the total and the players' blocks, where
// the name and the usable points share a strip.
// The lines `text` breaks into at `size` in `width`, as the game's font sets it (LineWidth): at a
// line feed, and before a character that would pass the width (a run of Latin letters or digits
// moves whole).
std::vector<std::string> BrokenLines(const std::string& text, float size, float width)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t end = i + (c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2);
        if (c == '\n' || c == '\r')
        {
            if (c == '\n')
                lines.emplace_back();
            i = end;
            continue;
        }
        while (c < 0x80 && c != ' ' && end < text.size() && static_cast<unsigned char>(text[end]) < 0x80 &&
               text[end] != ' ' && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string piece = text.substr(i, end - i);
        if (!lines.back().empty() && LineWidth(lines.back() + piece, size) > width)
            lines.emplace_back();
        lines.back() += piece;
        i = end;
    }
    return lines;
}

TEST(GameReadingTest, TextsTheGameWritesBreakIntoTheirLabelsLines)
{
    for (const TextRoom& room : kTextRooms)
    {
        if (*room.written == '\0')
            continue;
        const auto label =
            std::find_if(GameWidgets().begin(), GameWidgets().end(),
                         [&](const GameWidget& w) { return w.scene == room.scene && w.path == room.path; });
        ASSERT_NE(label, GameWidgets().end()) << room.path;
        const std::vector<std::string> lines =
            BrokenLines(room.written, float(label->fontSize), float(label->width));
        std::string layout;
        for (const std::string& line : lines)
            layout += "[" + line + "]";
        EXPECT_LE(lines.size(), size_t(room.lines)) << room.path << ": " << layout;
        EXPECT_GE(label->height, int32_t(lines.size()) * label->fontSize) << room.path << ": " << layout;
        for (const std::string& line : lines)
            EXPECT_TRUE(line.find_first_not_of("\xE3\x80\x82\xEF\xBC\x8C\xEF\xBC\x81") != std::string::npos)
                << room.path << ": a line of punctuation only in " << layout;
    }
}

// Likewise the longest nickname (sixteen characters; nothing limits one) in the lists' rows and
// the dice room's blocks, a prop's count of four digits beside its picture, and the longest
// refusal of a dice room's number.
TEST(GameReadingTest, TheLargestTotalReadsInTheLabelsThatShowTotals)
{
    constexpr const char* kTotal = "9223372036854775807";
    constexpr const char* kNickname = "天下第一富豪的超级长长昵称名字啊";
    const struct
    {
        const char* scene;
        const char* path;
        const char* text;
    } totals[] = {
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/InputRoomPoints/Label", kTotal},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/InputAllPoints/Label", kTotal},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Owner/Name/Point", kTotal},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Opponent/Name/Point", kTotal},
        {"UI/Skin1/Login/Panel_JoinPrivateRoom", "Panel_JoinPrivateRoom/Input/Tips/Label",
         "请前往星河揽月放弃点数，清除游戏进度后再来进入！"},
        {"UI/Skin1/Common/Panel_PropShop", "Panel_PropShop/Label_Props_NickName", kNickname},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Owner/Name/Label", "房主: 天下第一富豪的超级长长昵称名字啊"},
        {"UI/Skin1/Main/Panel_Main", "Panel_Main/Opponent/Name/Label",
         "房主：天下第一富豪的超级长长昵称名字啊"},
        {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo0/Label_NickName", kNickname},
        {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo0/Label_Count", kTotal},
        {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_NickName", kNickname},
        {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_Count", kTotal},
        {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_UserCP", kTotal},
        {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo3/Label_NickName", kNickname},
        {"6_VURU", "UI Root/RanklingPanel/RanklistInfo0/Label_NickName", kNickname},
        {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubMemberInfo/Lb_NickName", kNickname},
        {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubJoinInfo/Lb_NickName", kNickname},
        {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubMemberInfo/Lb_Donated", "999999999999999"},
        {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubMemberInfo/Lb_Received", "999999999999999"},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ArenaName2",
         "天下第一富豪的超级长长擂台名字啊"},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ArenaUser2",
         kNickname},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ChallengeUser2",
         kNickname},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Label_ArenaName",
         "天下第一富豪的超级长长擂台名字啊"},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge7/MyArenaInfoItem/Label_ChallengeUser",
         kNickname},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge5/Label_ArenaUser5", kNickname},
        {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge6/Label_ChallengeUser6", kNickname},
        {"3_TAVO", "UI Root/GamePanel/Label_LoudSpeakerAmount", "9999"},
        {"3_TAVO", "UI Root/GamePanel/Label_LuckyAmount", "9999"},
    };
    for (const auto& total : totals)
    {
        auto found =
            std::find_if(GameWidgets().begin(), GameWidgets().end(),
                         [&](const GameWidget& w) { return w.scene == total.scene && w.path == total.path; });
        ASSERT_NE(found, GameWidgets().end()) << total.path;
        GameWidget largest = *found;
        largest.text = total.text;
        EXPECT_GE(ShownSize(largest) * WindowPixelsPerUIPixel(largest.scene), kLeastTextPixels)
            << total.path << " " << largest.width << " x " << largest.height << " at " << largest.fontSize;
    }
}

// A widget's rectangle in its scene's UI pixels: its own place and size, moved by the places of
// the widgets of the objects above it.
struct Rect
{
    float left, bottom, right, top;
};

const GameWidget* WriterWidget(const std::string& scene, const std::string& path)
{
    for (const GameWidget& widget : GameWidgets())
        if (widget.scene == scene && widget.path == path)
            return &widget;
    return nullptr;
}

std::optional<Rect> PlacedRect(const std::string& scene, const std::string& path)
{
    const GameWidget* own = WriterWidget(scene, path);
    if (own == nullptr)
        return std::nullopt;
    float x = own->x, y = own->y;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (const GameWidget* above = WriterWidget(scene, path.substr(0, slash)))
        {
            x += above->x;
            y += above->y;
        }
    return Rect{x - float(own->width) / 2, y - float(own->height) / 2, x + float(own->width) / 2,
                y + float(own->height) / 2};
}

// Where a widget stands against another: within its frame, clear of it, or off its middle (a
// check mark that leaves the picture it marks in sight).
enum class Placed
{
    Inside,
    Clear,
    OffCentre,
    ClearOfText // clear of the words the label prints, centred in its box
};
struct Placement
{
    const char* scene;
    const char* what;
    const char* against;
    Placed how;
};
constexpr Placement kPlacements[] = {
    // A video's "播放" on its card, inside the card's frame.
    {"3_TAVO", "UI Root/VedioPanel/Vedio/PublicVedio/Tg_PublicVedioInfo/Btn_PlayVedio/Label",
     "UI Root/VedioPanel/Vedio/PublicVedio/Tg_PublicVedioInfo/Btn_PlayVedio", Placed::Inside},
    {"3_TAVO", "UI Root/VedioPanel/Vedio/MyVedio/Tg_MyVedioInfo/Btn_PlayVedio/Label",
     "UI Root/VedioPanel/Vedio/MyVedio/Tg_MyVedioInfo/Btn_PlayVedio", Placed::Inside},
    // The open slot's mark beside the pool's figure, not over it.
    {"3_TAVO", "UI Root/GamePanel/Go_Slot_Sprite", "UI Root/GamePanel/Label_SlotScore", Placed::Clear},
    // The dice room's cups above the players' names, a long one in two lines.
    {"UI/Skin1/Main/Panel_Main", "Panel_Main/Owner/Dice", "Panel_Main/Owner/Name/Label", Placed::Clear},
    {"UI/Skin1/Main/Panel_Main", "Panel_Main/Opponent/Dice", "Panel_Main/Opponent/Name/Label", Placed::Clear},
    // A guild member's received points left of the change button.
    {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/ClubMemberInfo/Lb_Received",
     "UI Root/ClubPanel/ClubInfoPanel/ClubMemberInfo/Btn_Modify", Placed::Clear},
    // The stone list's owner, a long nickname in two lines, beside the gestures.
    {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Label_ArenaUser2",
     "UI Root/StonePanel/Panel_Challenge/Arena_Challenge2/ArenaInfoItem/Sprite_Challenge1", Placed::Clear},
    // The chosen gesture's check mark in a corner of the gesture's picture.
    {"5_Stone", "UI Root/StonePanel/Panel_Arena/Arena_Challenge0/Toggle_Arena_Stone/Check",
     "UI Root/StonePanel/Panel_Arena/Arena_Challenge0/Toggle_Arena_Stone", Placed::OffCentre},
    {"5_Stone", "UI Root/StonePanel/Panel_Challenge/Arena_Challenge4/Toggle_Challenge_Paper/Check",
     "UI Root/StonePanel/Panel_Challenge/Arena_Challenge4/Toggle_Challenge_Paper", Placed::OffCentre},
    // The five-suit game's chosen chip ticked in its corner, clear of the chip's value.
    {"6_VURU", "UI Root/FivePanel/Go_CountToggle/Toggle_Count0/Check",
     "UI Root/FivePanel/Go_CountToggle/Toggle_Count0/Label", Placed::ClearOfText},
    {"6_VURU", "UI Root/FivePanel/Go_CountToggle/Toggle_Count2/Check",
     "UI Root/FivePanel/Go_CountToggle/Toggle_Count2/Label", Placed::ClearOfText},
    // Today's winners: the rank, the nickname, the winnings, the points of likes and the like
    // and unlike buttons side by side, the longest figures too.
    {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_Rank",
     "UI Root/RanklistPanel/RanklistInfo1/Label_NickName", Placed::Clear},
    {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_NickName",
     "UI Root/RanklistPanel/RanklistInfo1/Label_Count", Placed::Clear},
    {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_Count",
     "UI Root/RanklistPanel/RanklistInfo1/Label_UserCP", Placed::Clear},
    {"3_TAVO", "UI Root/RanklistPanel/RanklistInfo1/Label_UserCP",
     "UI Root/RanklistPanel/RanklistInfo1/Btn_Like", Placed::Clear},
    // The help pages' tabs stand above the page they show, not under its edge.
    {"2_Hall", "UI Root/HelpPanel/Toogle_Introduce", "UI Root/HelpPanel/Bg_Help1", Placed::Clear},
    {"2_Hall", "UI Root/HelpPanel/Toggle_Explain/Check", "UI Root/HelpPanel/Bg_Help2", Placed::Clear},
};

TEST(GameReadingTest, MarksAndCaptionsStandWhereTheyReadWithoutCoveringWhatTheyMark)
{
    for (const Placement& placement : kPlacements)
    {
        SCOPED_TRACE(std::string(placement.scene) + " " + placement.what);
        const std::optional<Rect> what = PlacedRect(placement.scene, placement.what);
        const std::optional<Rect> against = PlacedRect(placement.scene, placement.against);
        ASSERT_TRUE(what && against);
        switch (placement.how)
        {
        case Placed::Inside:
            EXPECT_TRUE(what->left >= against->left && what->right <= against->right &&
                        what->bottom >= against->bottom && what->top <= against->top);
            break;
        case Placed::Clear:
            EXPECT_TRUE(what->right <= against->left || what->left >= against->right ||
                        what->top <= against->bottom || what->bottom >= against->top);
            break;
        case Placed::ClearOfText:
        {
            const GameWidget* label = WriterWidget(placement.scene, placement.against);
            ASSERT_TRUE(label != nullptr && !label->text.empty());
            const float size = ShownSize(*label), x = (against->left + against->right) / 2,
                        y = (against->bottom + against->top) / 2, half = LineWidth(label->text, size) / 2;
            EXPECT_TRUE(what->right <= x - half || what->left >= x + half || what->top <= y - size / 2 ||
                        what->bottom >= y + size / 2);
            break;
        }
        case Placed::OffCentre:
        {
            const float x = (against->left + against->right) / 2, y = (against->bottom + against->top) / 2;
            EXPECT_FALSE(what->left < x && x < what->right && what->bottom < y && y < what->top);
            break;
        }
        }
    }
    // The hall's VIP mark is a picture that says VIP (the VIP plans' crown), not a bare shape.
    const GameWidget* vip = WriterWidget("2_Hall", "UI Root/HallPanel/Pro_LevelExp/Sprite_VIP");
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(IsIconSprite(vip->sprite)) << vip->sprite;
}

// The words on the buttons of the table games' side rows and bottom rows (the strongbox's and the
// relief fund's among them) read on one line at their size: a word broken under itself does not
// read as the word it is.
TEST(GameReadingTest, TheTableGamesButtonWordsReadOnOneLine)
{
    for (const GameWidget& widget : GameWidgets())
    {
        const bool tableGame =
            widget.scene == "6_VURU" || widget.scene == "5_Stone" || widget.scene.rfind("UI/Skin1/", 0) == 0;
        if (!tableGame || !widget.sprite.empty() || widget.fontSize == 0 || widget.text.empty() ||
            widget.text == "-" || widget.path.size() < 6 ||
            widget.path.compare(widget.path.size() - 6, 6, "/Label") != 0)
            continue;
        const GameWidget* button = WriterWidget(widget.scene, widget.path.substr(0, widget.path.size() - 6));
        if (button == nullptr || button->sprite.empty())
            continue;
        EXPECT_LE(LineWidth(widget.text, ShownSize(widget)), float(widget.width))
            << widget.scene << " " << widget.path << " \"" << widget.text << "\"";
    }
}

// The panels that show a player's total and today's score (the main game's screen, exit and
// clearing panels, the bonus game's clearing) list them in one order: the total first, above
// today's score or, on one line, left of it.
TEST(GameReadingTest, TheTotalStandsAboveTodaysScoreOnEveryPanel)
{
    const std::string total = "Label_TotalScoreTitle";
    int panels = 0;
    for (const GameWidget& widget : GameWidgets())
    {
        if (widget.path.size() < total.size() ||
            widget.path.compare(widget.path.size() - total.size(), total.size(), total) != 0)
            continue;
        const std::string panel = widget.path.substr(0, widget.path.size() - total.size());
        const GameWidget* today = WriterWidget(widget.scene, panel + "Label_TodayScoreTitle");
        ASSERT_NE(today, nullptr) << widget.scene << " " << panel;
        EXPECT_TRUE(widget.y > today->y || (widget.y == today->y && widget.x < today->x))
            << widget.scene << " " << panel;
        ++panels;
    }
    EXPECT_GE(panels, 3);
}

// The questions of two buttons, the answer and the way back (by scene or prefab and the end of
// each button's path): every one stands as the others do, the answer on the left and the way back
// on the right, so that a person who backs out of one question by habit backs out of the next.
struct Question
{
    const char* scene;
    const char* answer;
    const char* back;
};
constexpr Question kQuestions[] = {
    {"GlobalPanelPrefabs/QuitPanel", "QuitPanel/Btn_Quit", "QuitPanel/Btn_Back"},
    {"GlobalPanelPrefabs/TipsPanel", "TipsPanel/Btn_TipsSure", "TipsPanel/Btn_TipsCancel"},
    {"GlobalPanelPrefabs/ReceiveClubPanel", "/Btn_Receive_Contribution", "/Btn_CloseReceive_Contribution"},
    {"1_Login", "AnonymousTipsPanel/Btn_AnonymousSure", "AnonymousTipsPanel/Btn_AnonymousCancel"},
    {"2_Hall", "SignOutClubPanel/Btn_SignOutClub", "SignOutClubPanel/Btn_CloseSignOut"},
    {"UI/Bank/Skin1/Panel_DialogBox", "/Btn_OK", "/Btn_Cancle"},
    {"UI/Skin1/Common/Panel_DialogBox", "/Btn_OK", "/Btn_Cancle"},
    {"3_TAVO", "Props_LoudSpeaker/Btn_LoudSpeakerSure", "Props_LoudSpeaker/Btn_LoudSpeakerCancel"},
    {"3_TAVO", "Props_Lucky/Btn_LuckySure", "Props_Lucky/Btn_LuckyCancel"},
    {"5_Stone", "Arena_Challenge3/Btn_Sure_ArenaPassword", "Arena_Challenge3/Btn_Cancel_ArenaPassword"},
    {"5_Stone", "Arena_Challenge4/Btn_ChallengeSure", "Arena_Challenge4/Btn_CancelChallenge"},
};

// The one widget of `scene` whose path ends with `end`.
const GameWidget* WidgetEndingWith(const std::string& scene, const std::string& end)
{
    const GameWidget* found = nullptr;
    for (const GameWidget& widget : GameWidgets())
        if (widget.scene == scene && !widget.sprite.empty() && widget.path.size() >= end.size() &&
            widget.path.compare(widget.path.size() - end.size(), end.size(), end) == 0)
        {
            if (found != nullptr)
                return nullptr;
            found = &widget;
        }
    return found;
}

TEST(GameReadingTest, EveryQuestionHasItsAnswerOnTheLeftAndItsWayBackOnTheRight)
{
    for (const Question& question : kQuestions)
    {
        SCOPED_TRACE(std::string(question.scene) + " " + question.answer);
        const GameWidget* answer = WidgetEndingWith(question.scene, question.answer);
        const GameWidget* back = WidgetEndingWith(question.scene, question.back);
        ASSERT_TRUE(answer != nullptr && back != nullptr);
        EXPECT_LT(answer->x, back->x);
        EXPECT_EQ(answer->y, back->y);
    }
}

// Widgets of one panel that stand in a line or a column, by scene or prefab and the ends of their
// paths.
struct WidgetLine
{
    const char* scene;
    std::vector<const char*> ends;
};

// The rows of buttons along the bottom of a panel, left to right: one line, one size, even gaps.

TEST(GameReadingTest, APanelsRowOfButtonsStandsOnOneLineInOneSizeEvenlyApart)
{
    const WidgetLine rows[] = {
        {"1_Login",
         {"RegisterPanel/Btn_RegisterComplete", "RegisterPanel/Btn_Reset",
          "RegisterPanel/Btn_CloseRegister"}},
        {"GlobalPanelPrefabs/ClubDolePanel", {"/Btn_Contribution", "/Btn_Receive", "/Btn_ReceiveAll"}},
        {"UI/Bank/Skin1/Panel_BankDrawMoney", {"/DepositToggle", "/ModifyPassWordBtn", "/OKBtn"}},
        {"UI/Bank/Skin1/Panel_BankDeposit", {"/DrawToggle", "/OKBtn"}},
    };
    for (const WidgetLine& row : rows)
    {
        SCOPED_TRACE(std::string(row.scene) + " " + row.ends.front());
        std::vector<const GameWidget*> found;
        for (const char* end : row.ends)
            found.push_back(WidgetEndingWith(row.scene, end));
        ASSERT_TRUE(
            std::none_of(found.begin(), found.end(), [](const GameWidget* w) { return w == nullptr; }));
        for (size_t i = 1; i < found.size(); ++i)
        {
            EXPECT_EQ(found[i]->y, found[0]->y) << found[i]->path;
            EXPECT_EQ(found[i]->width, found[0]->width) << found[i]->path;
            EXPECT_EQ(found[i]->height, found[0]->height) << found[i]->path;
            if (i > 1)
                EXPECT_EQ(found[i]->x - found[i - 1]->x, found[1]->x - found[0]->x) << found[i]->path;
        }
    }
}

// The fields of a form (by scene or prefab and the ends of the widgets' paths, top to bottom),
// each right of its name or with its hint inside: they start at one left edge, a column under
// the first.
TEST(GameReadingTest, AFormsFieldsStartAtOneLeftEdge)
{
    const WidgetLine forms[] = {
        {"2_Hall", {"BindingPanel/Input_PhoneNum", "BindingPanel/Input_SecurityCode"}},
        {"3_TAVO", {"BindingPanel/Input_PhoneNum", "BindingPanel/Input_SecurityCode"}},
        {"5_Stone",
         {"Arena_Challenge0/Input_ArenaName", "Arena_Challenge0/Input_ArenaPassword",
          "Arena_Challenge0/Toggle_Arena_Stone", "Arena_Challenge0/Input_Count"}},
        {"UI/Bank/Skin1/Panel_BankDrawMoney", {"/InputPassWord", "/InputPoints"}},
        {"1_Login",
         {"RegisterPanel/Input_Account", "RegisterPanel/Input_Nickname", "RegisterPanel/Input_LoginPassword",
          "RegisterPanel/Input_ConfirmPassword"}},
    };
    for (const WidgetLine& form : forms)
    {
        SCOPED_TRACE(std::string(form.scene) + " " + form.ends.front());
        std::optional<float> left;
        for (const char* end : form.ends)
        {
            const GameWidget* field = WidgetEndingWith(form.scene, end);
            ASSERT_NE(field, nullptr) << end;
            const std::optional<Rect> placed = PlacedRect(form.scene, field->path);
            ASSERT_TRUE(placed);
            if (!left)
                left = placed->left;
            EXPECT_EQ(placed->left, *left) << end;
        }
    }
}

// The strongbox's deposit and draw panels are one window whose switch button turns the one into
// the other: what both show (the title, the two balances and their names, the switch, the
// confirm, the whole-amount button) stands in one place at one size on both, so that nothing
// jumps under the player's eye or finger at the switch.
TEST(GameReadingTest, TheStrongboxsDepositAndDrawPanelsShowWhatTheyShareInOnePlace)
{
    const std::pair<const char*, const char*> shared[] = {
        {"/Label_Title", "/Label_Title"},
        {"/Label_ProtectPoints", "/Label_ProtectPoints"},
        {"/ProtectPoints", "/ProtectPoints"},
        {"/Label_UsedPoints", "/Label_UsedPoints"},
        {"/UsedPoints", "/UsedPoints"},
        {"/DrawToggle", "/DepositToggle"},
        {"/DrawToggle/Label", "/DepositToggle/Label"},
        {"/OKBtn", "/OKBtn"},
        {"/OKBtn/Label", "/OKBtn/Label"},
    };
    const std::string deposit = "UI/Bank/Skin1/Panel_BankDeposit", draw = "UI/Bank/Skin1/Panel_BankDrawMoney";
    for (const auto& [one, other] : shared)
    {
        SCOPED_TRACE(std::string(one) + " " + other);
        const GameWidget* a = WriterWidget(deposit, "Panel_BankDeposit" + std::string(one));
        const GameWidget* b = WriterWidget(draw, "Panel_BankDrawMoney" + std::string(other));
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(a->x, b->x);
        EXPECT_EQ(a->y, b->y);
        EXPECT_EQ(a->width, b->width);
        EXPECT_EQ(a->height, b->height);
        EXPECT_EQ(a->fontSize, b->fontSize);
    }
    // The whole-amount button and the amount's field: one size on both.
    for (const auto& [one, other] :
         {std::pair<const char*, const char*>{"/AllMoneyBtn", "/AllMoneyBtn"}, {"/Input", "/InputPoints"}})
    {
        const GameWidget* a = WriterWidget(deposit, "Panel_BankDeposit" + std::string(one));
        const GameWidget* b = WriterWidget(draw, "Panel_BankDrawMoney" + std::string(other));
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_EQ(a->width, b->width) << one;
        EXPECT_EQ(a->height, b->height) << one;
        EXPECT_EQ(a->x, b->x) << one;
    }
}

// Whether `widget` lies inside the frame it stands on, `margin` UI pixels or more from its edges:
// the nearest picture above it (none: it stands on the screen).
bool InsideItsFrame(const GameWidget& widget, float margin = 0)
{
    for (size_t slash = widget.path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = widget.path.rfind('/', slash - 1))
    {
        const GameWidget* frame = WriterWidget(widget.scene, widget.path.substr(0, slash));
        if (frame == nullptr || frame->sprite.empty())
            continue;
        const std::optional<Rect> own = PlacedRect(widget.scene, widget.path);
        const std::optional<Rect> inside = PlacedRect(widget.scene, frame->path);
        return own && inside && own->left >= inside->left + margin && own->right <= inside->right - margin &&
               own->bottom >= inside->bottom + margin && own->top <= inside->top - margin;
    }
    return true;
}

// A panel closes by the cross it shows in its corner, the same in every game and every panel: one
// white cross of one size on the window, inside the frame it closes, and no close a button with a
// letter standing in for it. A panel's title stands inside its frame too, clear of its top edge.
TEST(GameReadingTest, ClosesShowTheOneCrossAndTitlesStandInsideTheirFrames)
{
    constexpr float kCrossWindowPixels = 24;
    const std::string title = "/Label_Title";
    int crosses = 0;
    for (const GameWidget& widget : GameWidgets())
    {
        EXPECT_FALSE(widget.sprite.empty() &&
                     (widget.text == "x" || widget.text == "X" || widget.text == "×"))
            << widget.scene << " " << widget.path;
        SCOPED_TRACE(widget.scene + " " + widget.path);
        if (widget.path.size() > title.size() &&
            widget.path.compare(widget.path.size() - title.size(), title.size(), title) == 0)
            EXPECT_TRUE(InsideItsFrame(widget, 3));
        if (widget.sprite != "Icon_Cross")
            continue;
        ++crosses;
        EXPECT_TRUE(widget.rgb[0] == 240 && widget.rgb[1] == 240 && widget.rgb[2] == 240);
        const float scale = WindowPixelsPerUIPixel(widget.scene);
        EXPECT_EQ(float(widget.width) * scale, kCrossWindowPixels);
        EXPECT_EQ(float(widget.height) * scale, kCrossWindowPixels);
        EXPECT_TRUE(InsideItsFrame(widget));
    }
    EXPECT_GE(crosses, 30);
}

// The controls a person meets in several games under one name in the data: each reads the same
// word wherever it stands (the strongbox's and the relief fund's buttons, the shop's tabs, the
// shop being one in the hall's games and another in the dice game). The guild's own row of its
// functions names its fund in full, "救济金", beside its other functions.
TEST(GameReadingTest, TheSameControlReadsTheSameWordInEveryGame)
{
    for (const std::string control : {"Btn_MyBank", "Btn_ClubDole", "Toggle_GameScore", "Toggle_GameVIP",
                                      "Toggle_GameProps", "Toggle_MyProps"})
    {
        const std::string caption = "/" + control + "/Label";
        std::vector<const GameWidget*> found;
        for (const GameWidget& widget : GameWidgets())
            if (!widget.text.empty() && widget.path.find("ClubPanel/") == std::string::npos &&
                widget.path.size() >= caption.size() &&
                widget.path.compare(widget.path.size() - caption.size(), caption.size(), caption) == 0)
                found.push_back(&widget);
        ASSERT_GE(found.size(), 2u) << control;
        for (const GameWidget* widget : found)
            EXPECT_EQ(widget->text, found.front()->text)
                << widget->scene << " " << widget->path << " and " << found.front()->scene << " "
                << found.front()->path;
    }
}

// Words and buttons the data sets into the gaps a text of the game leaves for them (the guide's
// first step names the two line buttons there; the five-suit game's level tip offers its VIP
// button in its second line): each, a word at its printed width, a button at its own, fits
// between the text's characters either side of its gap. The line as the game writes it, without
// its colour.
struct GapWord
{
    const char* scene;
    const char* text;    // the label of the text
    const char* written; // what the game writes into it
    const char* before;  // the text up to the gap
    const char* after;   // the text after the gap
    const char* word;    // the word's label or the button, beside the text's under one parent
};
constexpr const char* kGuideStep = "点击        或       选择线数到5";
constexpr GapWord kGapWords[] = {
    {"3_TAVO", "UI Root/Go_NewBie/Bg_NewBie/Label_NewBie", kGuideStep, "点击", "或       选择线数到5",
     "UI Root/Go_NewBie/Bg_NewBie/Go_Add_NewBie"},
    {"3_TAVO", "UI Root/Go_NewBie/Bg_NewBie/Label_NewBie", kGuideStep, "点击        或", "选择线数到5",
     "UI Root/Go_NewBie/Bg_NewBie/Go_Minus_NewBie"},
    {"6_VURU", "UI Root/TipsPanel/Label_Tips", "或者              突破等级限制！", "或者", "突破等级限制！",
     "UI Root/TipsPanel/Btn_BecomeVIP"},
};

// Two widgets of a scene (or prefab) that a check compares.
struct WidgetPair
{
    const char* scene;
    const char* first;
    const char* second;
};
// A stepper's two signs, the minus's caption and the plus's: the plus's cross drawn at least as
// wide as the minus's bar (the font's '+' is a small cross in the middle of its em).
constexpr WidgetPair kSignPairs[] = {
    {"GlobalPanelPrefabs/PropsPanel", "PropsPanel/BuyPropsInfo/Btn_MinusPropsAccount/Label",
     "PropsPanel/BuyPropsInfo/Btn_AddPropsAccount/Label"},
    {"UI/Skin1/Common/Panel_PropShop", "Panel_PropShop/BuyPropsInfo/Btn_MinusPropsAccount/Label",
     "Panel_PropShop/BuyPropsInfo/Btn_AddPropsAccount/Label"},
};

// Captions inside framed boxes ("Bordered": a frame of kFramePixels round the box), the caption
// first: the glyphs stand clear of the frame on both sides.
constexpr float kFramePixels = 3;
constexpr WidgetPair kFramedCaptions[] = {
    {"3_TAVO", "UI Root/GamePanel/Btn_SuperBet/Toggle_Count1/Label",
     "UI Root/GamePanel/Btn_SuperBet/Toggle_Count1"},
    {"3_TAVO", "UI Root/GamePanel/Btn_SuperBet/Toggle_Count3/Label",
     "UI Root/GamePanel/Btn_SuperBet/Toggle_Count3"},
    {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel/Btn_ApplicantionInfo/Lb_ApplicantionInfo",
     "UI Root/ClubPanel/ClubInfoPanel/Btn_ApplicantionInfo"},
};

// The box the glyphs of a label cover as it fills its geometry, in its own units.
Rect InkBox(UILabel& label)
{
    BetterList<ZemraEngine::Vector3>* verts = BetterList<ZemraEngine::Vector3>::New();
    BetterList<ZemraEngine::Vector2>* uvs = BetterList<ZemraEngine::Vector2>::New();
    BetterList<ZemraEngine::Color32>* cols = BetterList<ZemraEngine::Color32>::New();
    label.OnFill(verts, uvs, cols);
    if (verts->size == 0)
        return Rect{0, 0, 0, 0};
    Rect box{(*verts)[0].x, (*verts)[0].y, (*verts)[0].x, (*verts)[0].y};
    for (int32_t i = 1; i < verts->size; ++i)
    {
        box.left = std::min(box.left, (*verts)[i].x);
        box.right = std::max(box.right, (*verts)[i].x);
        box.bottom = std::min(box.bottom, (*verts)[i].y);
        box.top = std::max(box.top, (*verts)[i].y);
    }
    return box;
}

// The width the glyphs of a label cover.
float InkWidth(UILabel& label)
{
    const Rect box = InkBox(label);
    return box.right - box.left;
}

// The printed width of `text` in `label` (its font, size and spacing), the label's own text put
// back after.
float PrintedWidth(UILabel& label, const std::string& text)
{
    zrt::String* own = label.text();
    label.set_text(zrt::String::New(text));
    const float width = label.printedSize().x;
    label.set_text(own);
    return width;
}

class GameLegibilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Written = GameDataTests::WriteGameDataFolder("game-legibility", s_Folder);
    }
    static void TearDownTestSuite() { GameDataTests::RemoveGameDataFolder(s_Folder); }
    void SetUp() override { PlayerTesting::UsePreferenceFile(s_Folder + "/legibility.prefs"); }
    void TearDown() override { PlayerTesting::ForgetPreferenceFile(); }

    // The top-level objects of a scene or prefab as its description names them: the prefab's
    // root from the resources, a scene's roots once it is loaded.
    static std::vector<Zemra::GameObject*> RootsOf(const GameSceneDescription& scene, bool& loaded)
    {
        std::vector<Zemra::GameObject*> roots;
        if (scene.prefab)
        {
            const Zemra::ResourceManager::Range found =
                Zemra::GetResourceManager().FindResources(Zemra::ToLower(scene.name));
            if (std::distance(found.first, found.second) == 1)
                roots.push_back(dynamic_cast<Zemra::GameObject*>(static_cast<Object*>(found.first->second)));
            return roots;
        }
        if (loaded && !LoadLevelNow(scene.name, -1, kLoadLevelReplacing))
            return roots;
        loaded = true;
        for (Zemra::GameObject* go : GameDataTests::LiveRoots())
            for (const GameObjectDescription& described : scene.roots)
                if (described.name == go->GetName())
                    roots.push_back(go);
        return roots;
    }

    // Starts the game and, for each scene or prefab that `wanted` picks, loads it, lets it
    // settle for a few frames and hands its top-level objects to `visit`.
    template <class Wanted, class Visit> static void VisitScenes(Wanted wanted, Visit visit)
    {
        LogCapture log(true);
        AppController app(GameDataTests::GameDataPlayerOptions(s_Folder));
        ASSERT_TRUE(app.DidFinishLaunching() && app.DidBecomeActive());
        bool loaded = true; // the scenes are loaded by name, the first one too
        int visited = 0;
        for (const GameSceneDescription& scene : GameSceneDescriptions())
        {
            if (!wanted(scene))
                continue;
            const std::vector<Zemra::GameObject*> roots = RootsOf(scene, loaded);
            for (int frame = 0; frame < 3; ++frame)
                (void)app.Refresh();
            visit(scene, roots);
            ++visited;
        }
        // A choice that picks nothing would leave the checks in `visit` unrun.
        EXPECT_GT(visited, 0) << "no scene or prefab was picked";
    }

    static void CheckBelow(const std::string& scene, Zemra::GameObject& go, const std::string& path,
                           std::vector<std::string>& unreadable)
    {
        if (Pressable(go) && !IsUnlabelled(scene, path) && !SaysWhatItDoes(go))
            unreadable.push_back(path);
        Zemra::Transform* transform = go.QueryTransform();
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Zemra::GameObject& child = transform->GetChild(i)->GetGameObject();
            CheckBelow(scene, child, path + "/" + child.GetName(), unreadable);
        }
    }

    static std::string s_Folder;
    static bool s_Written;
};

std::string GameLegibilityTest::s_Folder;
bool GameLegibilityTest::s_Written = false;

TEST_F(GameLegibilityTest, EveryPressableWidgetSaysWhatItDoesAndEveryDialogShowsItsMessage)
{
    ASSERT_TRUE(s_Written);
    // The scenes run with no game server: the requests their start sends are refused and logged.
    LogCapture log(true);
    std::vector<std::string> expected = GameDiagnosticErrors();
    expected.push_back("no game-server connection was started");
    AppController app(GameDataTests::GameDataPlayerOptions(s_Folder));
    ASSERT_TRUE(app.DidFinishLaunching() && app.DidBecomeActive());
    bool loaded = false;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        SCOPED_TRACE(scene.name);
        const std::vector<Zemra::GameObject*> roots = RootsOf(scene, loaded);
        ASSERT_FALSE(roots.empty()) << "not in the data";
        // The scene's behaviours awake and started, as a person first sees it.
        if (!scene.prefab)
            for (int frame = 0; frame < 3; ++frame)
                (void)app.Refresh();
        std::vector<std::string> unreadable;
        for (Zemra::GameObject* root : roots)
            CheckBelow(scene.name, *root, root->GetName(), unreadable);
        for (const std::string& path : unreadable)
            ADD_FAILURE() << scene.name << ": " << path << " shows no text and no icon";
        for (const DialogMessage& dialog : kDialogMessages)
        {
            if (dialog.scene != scene.name)
                continue;
            Zemra::GameObject* message = GameDataTests::ObjectAtPath(roots, dialog.path);
            auto* label =
                message != nullptr ? static_cast<UILabel*>(ScriptInstance(*message, "UILabel")) : nullptr;
            if (label == nullptr)
                ADD_FAILURE() << dialog.path << ": the dialog has no message label";
            else if (*dialog.text != '\0')
                EXPECT_EQ(zrt::String::ToUTF8(label->text()), dialog.text) << dialog.path;
        }
        for (const GapWord& gap : kGapWords)
        {
            if (gap.scene != scene.name)
                continue;
            Zemra::GameObject* text = GameDataTests::ObjectAtPath(roots, gap.text);
            Zemra::GameObject* word = GameDataTests::ObjectAtPath(roots, gap.word);
            auto* textLabel =
                text != nullptr ? static_cast<UILabel*>(ScriptInstance(*text, "UILabel")) : nullptr;
            auto* wordLabel =
                word != nullptr ? static_cast<UILabel*>(ScriptInstance(*word, "UILabel")) : nullptr;
            auto* button =
                word != nullptr ? static_cast<UISprite*>(ScriptInstance(*word, "UISprite")) : nullptr;
            ASSERT_TRUE(textLabel != nullptr && (wordLabel != nullptr || button != nullptr)) << gap.word;
            // The text centred on its label: the gap between what comes before it and after it.
            const float textX = text->QueryTransform()->GetLocalPosition().x;
            const float start = textX - PrintedWidth(*textLabel, gap.written) / 2;
            const float gapStart = start + PrintedWidth(*textLabel, gap.before);
            const float gapEnd =
                textX + PrintedWidth(*textLabel, gap.written) / 2 - PrintedWidth(*textLabel, gap.after);
            const float wordX = word->QueryTransform()->GetLocalPosition().x;
            const float wordWidth =
                wordLabel != nullptr ? wordLabel->printedSize().x : float(button->width());
            EXPECT_GE(wordX - wordWidth / 2, gapStart)
                << gap.word << " runs into \"" << gap.before << "\" (" << gapStart << " to " << gapEnd << ")";
            EXPECT_LE(wordX + wordWidth / 2, gapEnd) << gap.word << " runs into \"" << gap.after << "\"";
        }
        for (const WidgetPair& pair : kSignPairs)
        {
            if (pair.scene != scene.name)
                continue;
            auto* minus = InstanceAt<UILabel>(roots, pair.first, "UILabel");
            auto* plus = InstanceAt<UILabel>(roots, pair.second, "UILabel");
            ASSERT_TRUE(minus != nullptr && plus != nullptr) << pair.second;
            const float minusWidth = InkWidth(*minus);
            EXPECT_GT(minusWidth, 0.0f) << pair.first;
            EXPECT_GE(InkWidth(*plus), minusWidth) << pair.second;
        }
        for (const WidgetPair& framed : kFramedCaptions)
        {
            if (framed.scene != scene.name)
                continue;
            auto* label = InstanceAt<UILabel>(roots, framed.first, "UILabel");
            auto* frame = InstanceAt<UISprite>(roots, framed.second, "UISprite");
            ASSERT_TRUE(label != nullptr && frame != nullptr) << framed.first;
            EXPECT_LE(InkWidth(*label), float(frame->width()) - 2 * (kFramePixels + 1))
                << framed.first << " \"" << zrt::String::ToUTF8(label->text()) << "\" in " << frame->width();
        }
        for (const TextRoom& room : kTextRooms)
        {
            if (room.scene != scene.name)
                continue;
            Zemra::GameObject* text = GameDataTests::ObjectAtPath(roots, room.path);
            auto* label = text != nullptr ? static_cast<UILabel*>(ScriptInstance(*text, "UILabel")) : nullptr;
            if (label == nullptr)
            {
                ADD_FAILURE() << room.path << ": no label";
                continue;
            }
            EXPECT_GE(label->spacingY(), room.lineSpacing) << room.path;
            EXPECT_GE(label->height(), room.lines * label->fontSize() + (room.lines - 1) * label->spacingY())
                << room.path << ": " << room.lines << " lines shrink to fit";
        }
    }
    for (const std::string& error : log.ErrorsOtherThan(expected))
        ADD_FAILURE() << "The game logged an error: " << error;
}

TEST_F(GameLegibilityTest, TheLongestLoudSpeakerLinesReadOnOneLineAtTheirSize)
{
    ASSERT_TRUE(s_Written);
    const auto runs = [](const GameSceneDescription& scene)
    {
        return std::any_of(std::begin(kRunningLines), std::end(kRunningLines),
                           [&](const RunningLine& line) { return scene.name == line.scene; });
    };
    VisitScenes(runs,
                [](const GameSceneDescription& scene, const std::vector<Zemra::GameObject*>& roots)
                {
                    for (const RunningLine& line : kRunningLines)
                    {
                        if (scene.name != line.scene)
                            continue;
                        auto* label = InstanceAt<UILabel>(roots, line.path, "UILabel");
                        ASSERT_NE(label, nullptr) << line.scene << " " << line.path;
                        const float size = float(label->fontSize());
                        zrt::String* own = label->text();
                        for (const char* text : kLongestLines)
                        {
                            SCOPED_TRACE(std::string(line.scene) + " " + line.path + ": " + text);
                            label->set_text(zrt::String::New(text));
                            const Rect ink = InkBox(*label);
                            // One line (not wrapped into two), as tall as the label's size (not shrunk).
                            EXPECT_LE(ink.top - ink.bottom, 1.3f * size);
                            EXPECT_GE(ink.top - ink.bottom, 0.6f * size);
                            // It starts at the label's place, and the label is as wide as what it prints (the
                            // game runs it by that width until its end has left the strip).
                            EXPECT_GE(ink.left, -1.0f);
                            EXPECT_LE(ink.left, 0.3f * size);
                            EXPECT_GE(float(label->width()) + 1.0f, ink.right);
                        }
                        label->set_text(own);
                    }
                });
}

// A bulletin's title stands on its button on one line, a long one shrunk to the button's width
// rather than broken with its last characters under it (the board's titles come from the server).
TEST_F(GameLegibilityTest, ABulletinsTitleReadsOnOneLineOnItsButton)
{
    ASSERT_TRUE(s_Written);
    VisitScenes(
        [](const GameSceneDescription& scene) { return scene.name == std::string("2_Hall"); },
        [](const GameSceneDescription&, const std::vector<Zemra::GameObject*>& roots)
        {
            const char* const path = "UI Root/HallPanel/Bulletin Log/Go_Bulletin_Info/Label_Title";
            auto* label = InstanceAt<UILabel>(roots, path, "UILabel");
            ASSERT_NE(label, nullptr) << path;
            zrt::String* own = label->text();
            for (const char* text : {"维护公告", "防骗提醒！（１２３）", "本周末全场点数双倍，欢迎参加活动"})
            {
                SCOPED_TRACE(text);
                label->set_text(zrt::String::New(text));
                const Rect ink = InkBox(*label);
                EXPECT_GT(ink.top - ink.bottom, 0.4f * float(label->fontSize()));
                EXPECT_LE(ink.top - ink.bottom, 1.3f * float(label->fontSize()));
                EXPECT_LE(ink.right - ink.left, float(label->width()) + 1.0f);
            }
            label->set_text(own);
        });
}

// Every label of a scene laid out at the window's own 480 pixels draws its glyphs on whole
// pixels, a text shrunk to fit its label included (it asks the font for smaller glyphs rather
// than scaling its own, which would stand them between pixels and blur them). The dice game's
// 720-pixel layout is drawn scaled, where no glyph keeps to whole pixels.
TEST_F(GameLegibilityTest, EveryLabelDrawsItsGlyphsOnWholePixels)
{
    ASSERT_TRUE(s_Written);
    std::vector<std::string> blurred;
    std::function<void(const std::string&, Zemra::GameObject&, const std::string&)> check =
        [&](const std::string& scene, Zemra::GameObject& go, const std::string& path)
    {
        if (auto* label = static_cast<UILabel*>(ScriptInstance(go, "UILabel")))
        {
            BetterList<ZemraEngine::Vector3>* verts = BetterList<ZemraEngine::Vector3>::New();
            BetterList<ZemraEngine::Vector2>* uvs = BetterList<ZemraEngine::Vector2>::New();
            BetterList<ZemraEngine::Color32>* cols = BetterList<ZemraEngine::Color32>::New();
            label->OnFill(verts, uvs, cols);
            for (int32_t i = 0; i < verts->size; ++i)
                if (std::fabs((*verts)[i].x - std::round((*verts)[i].x)) > 0.01f ||
                    std::fabs((*verts)[i].y - std::round((*verts)[i].y)) > 0.01f)
                {
                    blurred.push_back(scene + " " + path);
                    break;
                }
        }
        Zemra::Transform* transform = go.QueryTransform();
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Zemra::GameObject& child = transform->GetChild(i)->GetGameObject();
            check(scene, child, path + "/" + child.GetName());
        }
    };
    VisitScenes([](const GameSceneDescription& scene) { return scene.name != "DiceGame"; },
                [&](const GameSceneDescription& scene, const std::vector<Zemra::GameObject*>& roots)
                {
                    for (Zemra::GameObject* root : roots)
                        check(scene.name, *root, root->GetName());
                });
    EXPECT_TRUE(blurred.empty()) << blurred.size() << " labels, the first " << blurred.front();
}

// A text field shows what is typed on one line at its label's size, inside its box, with the end
// being typed in view; left, it shows the text's start the same way.
TEST_F(GameLegibilityTest, TextTypedIntoAFieldReadsOnOneLineWithItsEndInView)
{
    ASSERT_TRUE(s_Written);
    const auto fieldIn = [](const GameSceneDescription& scene)
    {
        return [&scene](const GameControl& c)
        { return c.kind == GameControlKind::Input && c.scene == scene.name; };
    };
    const auto hasFields = [&](const GameSceneDescription& scene)
    { return std::any_of(GameControls().begin(), GameControls().end(), fieldIn(scene)); };
    VisitScenes(
        hasFields,
        [&](const GameSceneDescription& scene, const std::vector<Zemra::GameObject*>& roots)
        {
            for (const GameControl& field : GameControls())
            {
                if (!fieldIn(scene)(field))
                    continue;
                auto* input = InstanceAt<UIInput>(roots, field.path, "UIInput");
                ASSERT_NE(input, nullptr) << field.scene << " " << field.path;
                ASSERT_NE(input->label, nullptr) << field.scene << " " << field.path;
                UILabel& label = *input->label;
                const bool masked = GameInputMasked(field.scene, field.path);
                const float size = float(label.fontSize());
                // A password's stars stand about half as tall as a letter.
                const float least = masked ? 0.4f : 0.6f;
                for (const char* alphabet : kTypedAlphabets)
                    for (const int length : kTypedLengths)
                    {
                        // A field that filters what it takes (the phone number's) is
                        // typed its own characters only.
                        if (input->validation != UIInput::Validation::None && alphabet != kTypedAlphabets[2])
                            continue;
                        const std::string typed = TypedText(alphabet, length);
                        SCOPED_TRACE(field.scene + " " + field.path + ": " + typed);
                        const auto expectOneLineInItsBox = [&]
                        {
                            EXPECT_EQ(zrt::String::ToUTF8(label.processedText()).find('\n'),
                                      std::string::npos);
                            const Rect ink = InkBox(label);
                            EXPECT_LE(ink.top - ink.bottom, 1.3f * size);
                            EXPECT_GE(ink.top - ink.bottom, least * size);
                            const ZemraEngine::Vector4 box = label.drawingDimensions();
                            EXPECT_GE(ink.left, box.x - 1.0f);
                            EXPECT_LE(ink.right, box.z + 1.0f);
                        };
                        input->OnSelect(true);
                        input->Insert(zrt::String::New(typed));
                        EXPECT_EQ(zrt::String::ToUTF8(input->value()), typed);
                        const std::string shown = zrt::String::ToUTF8(label.text());
                        ASSERT_FALSE(shown.empty());
                        if (masked)
                            EXPECT_EQ(shown.find_first_not_of('*'), std::string::npos) << shown;
                        else
                            EXPECT_TRUE(typed.size() >= shown.size() &&
                                        typed.compare(typed.size() - shown.size(), shown.size(), shown) == 0)
                                << "shown \"" << shown << "\" is not the typed text's end";
                        expectOneLineInItsBox();
                        input->OnSelect(false);
                        expectOneLineInItsBox();
                        input->set_value(zrt::String::Empty());
                    }
            }
        });
}
} // namespace
