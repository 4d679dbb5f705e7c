// The names the game's code looks things up by, in the written data as the player loads it:
// the atlas's pictures the screens swap in by name, the resources loaded by path (with the kind
// the code asks for), the scenes it loads by name, and the objects the screens find by name
// scene-wide. A name the data lacks finds nothing: a blank picture where the screen meant to show
// one, a silent effect, a panel that never opens.

#include "Classes/App/AppController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/LevelLoading.h"
#include "testing/LogCapture.h"
#include "testing/player/PreferenceFile.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "tools/demo-data/GameScenes.h"
#include "tools/demo-data/Tests/LoadedObjects.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The names "PREFIX" + number for each number from `first` to `last`.
void AddNumbered(std::vector<std::string>& names, const std::string& prefix, int first, int last)
{
    for (int i = first; i <= last; ++i)
        names.push_back(prefix + std::to_string(i));
}

// The pictures the game's code gives a sprite by name, screen by screen, over the values the
// servers send (an activity's icon number is one digit after "Task_GG_icon0").
std::vector<std::string> SpritesTheCodeNames()
{
    std::vector<std::string> names;
    // The hall: the sign-in's day boxes and prizes, the activities' icons and received mark, the
    // shop's packs, props and VIP levels.
    names.insert(names.end(),
                 {"Task_qiandaokuan01", "Task_qiandaokuan02", "Task_ylq_04", "LoudSpeaker", "LuckCard"});
    AddNumbered(names, "Task_GG_icon0", 1, 9);
    // The shop's packs are "Coin01" to "Coin05"; day N's points prize of the sign-in is "Coin0N".
    AddNumbered(names, "Coin0", 1, 7);
    AddNumbered(names, "Props_VIP0", 1, 3);
    // The dice game: faces, the cups at rest and resumed, the wide keys of the keypad.
    AddNumbered(names, "DiceNum_", 1, 6);
    names.insert(names.end(), {"dice_self_01", "dice_self_16", "dice_opponent_01", "num_btn_1"});
    // The strongbox keypad's wide keys.
    names.push_back("SetPointBtn_1_1");
    // The stone game's gestures in both forms.
    for (const char* gesture : {"st_0", "jd_0", "b_0"})
        AddNumbered(names, gesture, 1, 2);
    // The five-suit game: the card's backs and face, the suits, the countdown's marks, the first
    // three ranks' medals and the lighter row ground.
    AddNumbered(names, "Five_girl", 0, 4);
    AddNumbered(names, "Five_poker_", 0, 5);
    names.insert(names.end(), {"Five_poker_bg3", "Five_time_xzsj", "Five_time_jssj", "UI——bg_2"});
    AddNumbered(names, "jz_", 1, 3);
    // The main game: a line in play, the give-up slider's thumb, the bonus plaque, the levels'
    // plaques and tabs, the group label's jewels.
    names.insert(names.end(), {"Sprite_Line01", "UIBtn_12", "UIBtn_13", "vuza_17"});
    AddNumbered(names, "Game_Level", 1, 3);
    AddNumbered(names, "Sprite_Level", 1, 3);
    AddNumbered(names, "", 1, 15);
    return names;
}

// A resource the code loads by path, with the kind it asks for.
struct LoadedByPath
{
    std::string path;
    std::function<bool(Object*)> isKind;
};

template <class T> std::function<bool(Object*)> Kind()
{
    return [](Object* object) { return dynamic_cast<T*>(object) != nullptr; };
}

std::vector<LoadedByPath> ResourcesTheCodeLoads()
{
    std::vector<LoadedByPath> all = {
        {"JsonSetting/BtnLoginType", Kind<TextAsset>()},
        {"JsonSetting/BtnPayType", Kind<TextAsset>()},
        {"WebPrefabs360/WebAddictionBy360", Kind<Zemra::GameObject>()},
        {"JewelPrefabs/effect_blow", Kind<Zemra::GameObject>()},
        {"UI/UI Root", Kind<Zemra::GameObject>()},
        {"showDebugForWin", Kind<Zemra::GameObject>()},
    };
    // The shared panels the start scene's global panel makes, and the windows' panels, each
    // from the prefab its window's folder and its class name give (a missing one leaves an
    // empty object: a panel that never shows).
    for (const char* panel : {"PropsPanel", "PayChoicePanel", "QuitPanel", "BuyTipsPanel", "AnonymousPanel",
                              "TipsPanel", "ClubDolePanel", "ReceiveClubPanel", "ClubTipsPanel"})
        all.push_back({std::string("GlobalPanelPrefabs/") + panel, Kind<Zemra::GameObject>()});
    for (const char* panel :
         {"Login/Panel_Login", "Login/Panel_JoinPrivateRoom", "Login/Panel_RoomPassWord", "Main/Panel_Main",
          "Main/Panel_CallDice", "Main/Panel_PointSetting", "Main/Panel_TimeTips", "Main/Panel_Help",
          "Common/Panel_PropShop", "Common/Panel_DialogBox"})
        all.push_back({std::string("UI/Skin1/") + panel, Kind<Zemra::GameObject>()});
    for (const char* panel : {"Panel_BankDeposit", "Panel_BankDrawMoney", "Panel_BankInputNum",
                              "Panel_BankModifyCode", "Panel_DialogBox"})
        all.push_back({std::string("UI/Bank/Skin1/") + panel, Kind<Zemra::GameObject>()});
    for (const char* sound : {"down", "Bomb", "GemSpreadOut", "DragonBallTo", "Open", "Restart"})
        all.push_back({std::string("MusicPrefabs/") + sound, Kind<AudioClip>()});
    // The dice game's voices: the owner's and the challenger's, for each call and each opening.
    for (const char* voice : {"Sound/putong/man/", "Sound/putong/wom/"})
    {
        for (int count = 1; count <= 10; ++count)
            for (int face = 1; face <= 6; ++face)
                all.push_back(
                    {voice + std::to_string(count) + "个" + std::to_string(face), Kind<AudioClip>()});
        for (int call = 0; call < 4; ++call)
            all.push_back({voice + std::string("disbelieve") + std::to_string(call), Kind<AudioClip>()});
    }
    return all;
}

class GameNamesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Written = GameDataTests::WriteGameDataFolder("game-names", s_Folder); }
    static void TearDownTestSuite() { GameDataTests::RemoveGameDataFolder(s_Folder); }
    void SetUp() override { PlayerTesting::UsePreferenceFile(s_Folder + "/names.prefs"); }
    void TearDown() override { PlayerTesting::ForgetPreferenceFile(); }

    // The game's atlas as the start scene's shared panels hold it.
    static UIAtlas* LoadedAtlas()
    {
        for (Zemra::GameObject* go : FindObjectsOfType<Zemra::GameObject>())
            if (std::string(go->GetName()) == "GameAtlas")
                if (zrt::Object* atlas = GameDataTests::ScriptInstance(*go, "UIAtlas"))
                    return static_cast<UIAtlas*>(atlas);
        return nullptr;
    }

    static std::string s_Folder;
    static bool s_Written;
};

std::string GameNamesTest::s_Folder;
bool GameNamesTest::s_Written = false;

TEST_F(GameNamesTest, EveryNameTheCodeLooksUpFindsItsPictureResourceOrScene)
{
    ASSERT_TRUE(s_Written);
    AppController app(GameDataTests::GameDataPlayerOptions(s_Folder));
    ASSERT_TRUE(app.DidFinishLaunching() && app.DidBecomeActive());

    // Each picture once in the atlas (a second of the name would be found or not by order).
    UIAtlas* atlas = LoadedAtlas();
    ASSERT_NE(atlas, nullptr);
    std::vector<std::string> sprites = SpritesTheCodeNames();
    // The login's and the payment's buttons take their shapes and icons from the settings texts.
    for (const char* path : {"JsonSetting/BtnLoginType", "JsonSetting/BtnPayType"})
    {
        const Zemra::ResourceManager::Range found =
            Zemra::GetResourceManager().FindResources(Zemra::ToLower(path));
        ASSERT_EQ(std::distance(found.first, found.second), 1) << path;
        auto* text = dynamic_cast<TextAsset*>(static_cast<Object*>(found.first->second));
        ASSERT_NE(text, nullptr) << path;
        const nlohmann::json settings = nlohmann::json::parse(text->GetScript(), nullptr, false);
        ASSERT_TRUE(settings.is_object() && settings.contains("ButtonSetting")) << path;
        for (const nlohmann::json& look : settings["ButtonSetting"])
            for (const char* member : {"BtnIcom", "BtnColor"})
                if (look.contains(member))
                    sprites.push_back(look[member].get<std::string>());
    }
    for (const std::string& name : sprites)
    {
        int named = 0;
        for (int i = 0; i < atlas->spriteList()->Count(); ++i)
            named += zrt::String::ToUTF8((*atlas->spriteList())[i]->name) == name;
        EXPECT_EQ(named, 1) << "sprite \"" << name << "\"";
        EXPECT_NE(atlas->GetSprite(zrt::String::New(name)), nullptr) << "sprite \"" << name << "\"";
    }

    // The dice cups' shake and open play the atlas's pictures whose names begin so, in order of
    // name: a run needs two of them at least (with fewer the cup does not move at all).
    for (const char* prefix : {"dice_self", "dice_opponent", "dices_open"})
    {
        int frames = 0;
        for (int i = 0; i < atlas->spriteList()->Count(); ++i)
            frames += zrt::String::ToUTF8((*atlas->spriteList())[i]->name).rfind(prefix, 0) == 0;
        EXPECT_GE(frames, 2) << "frames \"" << prefix << "\"";
    }

    // Each resource once under its path, of the kind the code asks for.
    for (const LoadedByPath& resource : ResourcesTheCodeLoads())
    {
        const Zemra::ResourceManager::Range found =
            Zemra::GetResourceManager().FindResources(Zemra::ToLower(resource.path));
        ASSERT_EQ(std::distance(found.first, found.second), 1) << resource.path;
        EXPECT_TRUE(resource.isKind(static_cast<Object*>(found.first->second))) << resource.path;
    }

    // The scenes the screens load by name are in the build settings.
    const Zemra::BuildSettings& build = Zemra::GetBuildSettings();
    for (const char* scene : {"1_Login", "2_Hall", "3_TAVO", "4_VUZA", "5_Stone", "6_VURU", "DiceGame"})
    {
        bool listed = false;
        for (int32_t i = 0; i < build.GetLevelCount(); ++i)
            listed = listed || build.GetLevelName(i) == scene;
        EXPECT_TRUE(listed) << scene;
    }
}
} // namespace

namespace
{
// The objects of the running scene, and of those kept across loads, at `path` ("UI Root/TipsPanel"
// ends in an object "TipsPanel" whose parent is a "UI Root"), shown or not.
void CollectAtPath(Zemra::GameObject& go, const std::vector<std::string>& path,
                   std::vector<Zemra::GameObject*>& found)
{
    bool matches = go.GetName() == path.back();
    Zemra::Transform* at = go.QueryTransform();
    for (size_t i = path.size() - 1; matches && i-- > 0;)
    {
        at = at->GetParent();
        matches = at != nullptr && at->GetGameObject().GetName() == path[i];
    }
    if (matches)
        found.push_back(&go);
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        CollectAtPath(transform->GetChild(i)->GetGameObject(), path, found);
}

// The names the screens find scene-wide (the first shown object of the name), scene by scene.
struct SceneWideFinds
{
    std::string scene;
    std::vector<std::string> names;
};

std::vector<SceneWideFinds> ScenesFindsByName()
{
    std::vector<SceneWideFinds> all = {
        {"0_Awake", {"UI Root", "MusicGo/Sound"}},
        {"2_Hall", {"UI Root"}},
        {"3_TAVO",
         {"UI Root", "ClearingPanel", "ExitPanel", "ExitSurePanel", "GamePanel", "Go_NewBie",
          "Go_groupBallance", "HelpPanel", "InfoPanel", "LoudSpeakerPanel", "RanklistPanel", "SettingPanel",
          "SlotHelpPanel", "TaskPanel", "TipsPanel", "UpLoadingPanel"}},
        {"4_VUZA",
         {"ClearingPanel", "TipsPanel", "SearchPanel", "BtnBeginPanel", "fireball", "longzhu", "Jewel_Objs"}},
        {"5_Stone", {"UI Root/StonePanel", "UI Root/LoudSpeakerPanel", "UI Root/TipsPanel"}},
        {"6_VURU",
         {"FivePanel", "TipsPanel", "LoudSpeakerPanel", "RanklingPanel", "HelpPanel", "NetDelayPanel"}},
        {"DiceGame", {"UI Root", "MusicGo/Sound"}},
    };
    for (int cube = 0; cube <= 4; ++cube)
        all[3].names.push_back("Cube" + std::to_string(cube));
    return all;
}
} // namespace

// A name the screens find scene-wide names one object of the scene and of the objects kept
// across loads (the shared panels, the audio object): with two, which one is found would
// depend on the order they were made in.
TEST_F(GameNamesTest, EachNameTheScreensFindSceneWideNamesOneObject)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(GameDataTests::GameDataPlayerOptions(s_Folder));
    ASSERT_TRUE(app.DidFinishLaunching() && app.DidBecomeActive());
    for (const SceneWideFinds& scene : ScenesFindsByName())
    {
        SCOPED_TRACE(scene.scene);
        if (scene.scene != "0_Awake")
        {
            ASSERT_TRUE(LoadLevelNow(scene.scene, -1, kLoadLevelReplacing));
        }
        for (int frame = 0; frame < 3; ++frame)
            (void)app.Refresh();
        for (const std::string& name : scene.names)
        {
            std::vector<std::string> path;
            for (size_t at = 0; at != std::string::npos;)
            {
                const size_t slash = name.find('/', at);
                path.push_back(name.substr(at, slash == std::string::npos ? slash : slash - at));
                at = slash == std::string::npos ? slash : slash + 1;
            }
            std::vector<Zemra::GameObject*> found;
            for (Zemra::GameObject* root : GameDataTests::LiveRoots())
                CollectAtPath(*root, path, found);
            EXPECT_EQ(found.size(), 1u) << name;
        }
    }
}
