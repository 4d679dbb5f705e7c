#pragma once
// The game's data folder: one description per scene and per shared-panel prefab drives both the
// writer (WriteGameData) and the test that loads the written data and makes every look-up the
// game's controllers make, so that a renamed object fails the test rather than the game.
//
//   "mainData"             the global managers (build settings listing the game's scenes in
//                          order, the resources table, the shader-name map, the scripts) and
//                          the start scene "0_Awake"
//   "level0" ... "level6"  "1_Login", "2_Hall", "3_TAVO", "4_VUZA", "5_Stone", "6_VURU",
//                          "DiceGame"
//   "sharedassets0.assets" the toolkit's shaders, the script assets of the behaviours, the
//                          shared panels' prefabs ("GlobalPanelPrefabs/..."), the strongbox's
//                          panels ("UI/Bank/Skin1/..."), the text
//                          assets "JsonSetting/BtnLoginType" and "JsonSetting/BtnPayType",
//                          the sounds ("MusicPrefabs/...")
//
// Behaviours are the game's script classes by name: the objects carry them as the game's
// controllers will look them up.

#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/WriterSupport.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// One object: its name, the script classes of its behaviours, its children in order.
struct GameObjectDescription
{
    std::string name;
    std::vector<std::string> behaviours;
    std::vector<GameObjectDescription> children;
};

// How a controller finds an object.
enum class GameLookupScope
{
    Root,      // a top-level object of the scene (or the prefab's root) named `name`
    Deep,      // the first object named `name` anywhere below the object `root` (depth first)
    Child,     // the direct child named `name` of the object `root`
    Behaviour, // some object of the scene carries `behaviour` (a controller the router or a
               // static instance field reaches)
};

// One look-up of a controller (`owner`); `root` is a top-level object, or a path of names
// from one ("TipsPanel", "RegisterPanel/PrivacyPolicyPanel"). The found object must carry the
// behaviour `behaviour` when one is named.
struct GameLookup
{
    std::string owner;
    GameLookupScope scope = GameLookupScope::Root;
    std::string root;
    std::string name;
    std::string behaviour;
};

// A scene of the build settings, or a prefab of the resources ("GlobalPanelPrefabs/TipsPanel",
// one root).
struct GameSceneDescription
{
    std::string name;
    bool prefab = false;
    std::vector<GameObjectDescription> roots;
    std::vector<GameLookup> lookups;
    // The height the scene's UI is laid out for, in virtual pixels, when it is not the game's
    // 480: the UI spans the screen's height with that many on every screen; 0 for the game's.
    int32_t uiHeight = 0;
};

// The scenes in build order, then the prefabs.
const std::vector<GameSceneDescription>& GameSceneDescriptions();
// The main game's piece templates ("JewelPrefabs/...") (GameMainGameData.cpp).
void AppendMainGameDescriptions(std::vector<GameSceneDescription>& scenes);

// The dice scene "DiceGame": its UI root and controller, and its windows' panel prefabs
// "UI/Skin1/..." (GameDiceData.cpp).
GameSceneDescription DiceGameScene();
void AppendDiceGamePrefabs(std::vector<GameSceneDescription>& scenes);
// Whether a scene or prefab is the dice scene or one of its windows' panels, laid out 720 pixels
// high.
bool InDiceGameLayout(const std::string& scene);

// Description steps the scenes' files share: an object with its behaviours and children;
// the objects at these paths ("Win_Login/Btn_Back") below one parent, in first-seen order;
// a controller's look-ups of these names below `root` (by the deep search, or with
// `childPath` child by child).
GameObjectDescription GameSceneNode(std::string name, std::vector<std::string> behaviours = {},
                                    std::vector<GameObjectDescription> children = {});
std::vector<GameObjectDescription> GameSceneTree(const std::vector<std::string>& paths);
std::vector<GameLookup> GameSceneFound(const char* owner, const std::string& root,
                                       const std::vector<std::string>& names, bool childPath = false);

// A text asset of the resources: its path ("JsonSetting/BtnLoginType") and text.
struct GameTextAsset
{
    std::string path;
    std::string text;
};
const std::vector<GameTextAsset>& GameTextAssets();

// A sound of the resources ("MusicPrefabs/Bomb"): an audio clip named as the path's last name,
// a mono 16-bit WAV at 22,050 Hz made at write time: a tone gliding from `fromHz` to `toHz`
// over `seconds`, fading out, with `noise` (0 to 1) of its level as a noise burst.
struct GameSound
{
    std::string path;
    float fromHz = 440;
    float toHz = 440;
    float seconds = 0.2f;
    float noise = 0;
};
const std::vector<GameSound>& GameSounds();
constexpr int kGameSoundRate = 22050;
// A sound's level at its loudest (0 to 1), just after its attack. The game starts two sounds at
// once (the dice game's open: the doubting call and the other's cup), over the music: the two
// with the music's loudest note stay below full scale, where the device would clip the mix.
constexpr float kGameSoundLevel = 0.4f;
// The sound's WAV file image.
std::vector<uint8_t> GameSoundWav(const GameSound& sound);

// The game's atlas ("GameAtlas" in the shared assets, drawn at write time): a kGameAtlasSize
// square texture of white shapes the widgets tint: "Flat" (solid), "Bordered" (a white frame
// round a centre at kGameBorderedCentreLevel / 255), "Rounded" (rounded corners, smooth edges;
// drawn again as "num_btn_1", the dice keypad's wide keys),
// the icons "Icon_Circle", "Icon_Ring", "Icon_Cross", "Icon_Check" and "Icon_Person"
// (kGameIconSize square, also under the names the game's code gives its activity icons); the
// hall's background picture "HallBackground", in its own colour; from kGameArtTop down the
// pictures of GameArtSprites().
constexpr int kGameAtlasSize = 512;
// The clear texels between two sprites, and between a sprite and the atlas's edge.
constexpr int kGameAtlasMargin = 2;
constexpr int kGameIconSize = 16;
constexpr int kGameArtTop = 72;
constexpr uint8_t kGameBorderedCentreLevel = 150;
const std::vector<DemoWriter::AtlasSprite>& GameAtlasSprites();
// The atlas texture's RGBA texels, rows from the bottom.
std::vector<uint8_t> GameAtlasPixels();
// The atlas's pictures in their own colours (GameAtlasArt.cpp), shown by widgets tinted white:
// the dice faces "DiceNum_1" to "DiceNum_6", the dice cups "dice_self_01" (the player's) and
// "dice_opponent_01", the points packs and sign-in prizes "Coin01" to "Coin07", the props
// "LoudSpeaker" and "LuckCard", the VIP levels "Props_VIP01" to "Props_VIP03", the main game's jewels "1" to
// "15" (its group labels' pictures), and the gestures "st_01", "jd_01", "b_01" (stone, scissors, paper) with
// their second forms "st_02", "jd_02", "b_02", and the five-suit card's backs "Five_girl0" to "Five_girl4",
// its face "Five_poker_bg3", the suits "Five_poker_0" to "Five_poker_5" and the countdown's marks
// "Five_time_xzsj" (bets open) and "Five_time_jssj" (settling); each with its place in the atlas.
const std::vector<DemoWriter::AtlasSprite>& GameArtSprites();
// A picture's RGBA texels (not premultiplied), rows from its top; empty for another name.
std::vector<uint8_t> GameArtPixels(const DemoWriter::AtlasSprite& sprite);

// The main game's loudspeaker strip (its centre and width), in its line panel "LoudSpeakerPanel"
// (which the writer places 15 pixels above the UI root's centre): the game moves each line along
// a height of 170 from the strip's right end to past its left end, and the panel shows them only
// in the strip right of its title (the region's centre and width).
struct LoudSpeakerStrip
{
    static constexpr float kPanelY = 15, kX = -20, kY = 170, kWidth = 340, kHeight = 22;
    static constexpr float kTitleX = -165, kLinesX = 2.5f, kLinesWidth = 295;
    // The strip's left end is its tab (the bar's own sprite, which stays when the strip folds);
    // the rest is the fold slider's ground, drawn as much as the slider's value.
    static constexpr float kTabWidth = 60;
};

// Where the table games move their loudspeaker lines, in the lines' panel: each line (its left
// end) starts at `start`, and the game takes it away (or runs it again from the start) once its
// right end has passed `leftEnd`: the stone game's at 200 and -210, the five-suit's at 340 and
// -150.
struct TickerRun
{
    static constexpr TickerRun Stone() { return {200, -210}; }
    static constexpr TickerRun FiveSuit() { return {340, -150}; }
    float start, leftEnd;
};

// A widget the writer adds to a described object of a scene or prefab: a sliced sprite of the
// game's atlas, or (without a sprite) a label in the game's font (the system font). The object
// is placed at (x, y) UI pixels from its parent. Without a sprite, a text and a size the object
// is only placed there (a holder that draws nothing itself).
struct GameWidget
{
    bool PlacesOnly() const { return sprite.empty() && text.empty() && width == 0 && height == 0; }

    std::string scene;
    std::string path; // from a root: "UI Root/LoginPanel/Btn_Login"
    float x = 0, y = 0;
    int32_t width = 0, height = 0, depth = 0;
    unsigned char rgb[3] = {255, 255, 255};
    std::string sprite;
    std::string text;
    int32_t fontSize = 0;
    int32_t lineSpacing = 0; // pixels between the lines of a text block
    int32_t maxLines = 0;    // a text's line limit (0: as many as fit)
    // A label of one line that widens with its text from its left end at (x, y) rather than
    // shrinking it into `width` (a line that runs through a strip of its panel).
    bool growsWithText = false;
    // A text block that keeps its width and takes its lines' height down from its top edge at
    // (x, y) rather than shrinking them into `height` (the lines of a list that scrolls).
    bool growsDown = false;
};
const std::vector<GameWidget>& GameWidgets();

// A described object by its scene (or prefab) and path, as a GameWidget names it.
struct GameObjectAt
{
    std::string scene;
    std::string path;
};
// The widgets that take presses: the writer adds the toolkit's button (tinting the widget while
// pressed) and a box collider of the widget's size, through which the UI camera's touches reach
// the game's click handlers.
const std::vector<GameObjectAt>& GameButtons();
// The stone game's close button (GameStoneData.cpp); every control of the dice game's panels
// (GameDiceData.cpp).
void AddStoneButtons(std::vector<GameObjectAt>& all);
void AddDiceGameButtons(std::vector<GameObjectAt>& all);
// The cards of the dialogs and panels that open over another screen: the writer adds a box
// collider and no button, so that a press that misses the dialog's controls (or lands on one
// switched off) ends there. A dialog's collider spans the whole screen: nothing under it takes
// presses while it is open. A tip's (and a panel's that leaves the screen beside it in use)
// covers its card only.
struct GameDialogCard
{
    std::string scene;
    std::string path;
    bool cardOnly = false;
};
const std::vector<GameDialogCard>& GameDialogCards();
// The side of a dialog's collider, past the largest screen of any scene.
constexpr int32_t kGameDialogReach = 4096;
// The row templates the game copies into its lists and shows copy by copy, the parts of a row it
// shows only where they apply, and the lists the game shows once it filled them: written hidden.
const std::vector<GameObjectAt>& GameRowTemplates();

// A widget that is also a check box or radio button (its scene and path as a GameWidget's): the
// writer adds the toolkit's toggle in radio group `group` (0: none), which shows the widget of
// its child `check` while checked.
struct GameToggle
{
    std::string scene;
    std::string path;
    int32_t group = 0;
    std::string check;
    bool startsOn = false; // the tab of the page a screen opens on
};
const std::vector<GameToggle>& GameToggles();

// A list the game fills with copies of a row template and lays out with the toolkit's grid (its
// scene and path as a GameWidget's): one column of cells of the size, top to bottom from the
// list's place; hidden children take no cell unless `hideInactive` is off. With `byName` the
// cells follow the children's names: the copies, named by number, come before a control named
// in letters (a "load more" button below the list).
struct GameGrid
{
    std::string scene;
    std::string path;
    float cellWidth = 0, cellHeight = 0;
    bool hideInactive = true;
    bool byName = false;
    // More than 0: lines of this many cells, left to right, instead of one column.
    int32_t perLine = 0;
    // More than 0: the column shows through a window this many UI pixels high (and a cell wide)
    // from `viewTop` above the list's place (0: its first cell's top edge); a longer list scrolls
    // there, dragged by its rows or turned by the wheel. The rows are copies of the templates
    // `rows` (paths in the scene): the writer gives each template's face (its own widget, or its
    // child `face`) a collider of the cell's size and each collider of a template a drag of the
    // list.
    float viewHeight = 0;
    std::vector<std::string> rows = {};
    float viewTop = 0;
    std::string face = "Bg";
};
const std::vector<GameGrid>& GameGrids();

// A component the writer adds to a described object of a scene beyond its behaviours and
// widget, by kind. Values in world units (a place below "UI Root" in UI pixels); an object with a
// body, a collider or a rectangle is on the default layer, which the UI camera neither draws nor
// sends touches through (a band stays on the UI's layer).
enum class GameComponentKind
{
    Transform, // the object's local position (`x`, `y`, `z`)
    Rigidbody, // a body of mass `x` under gravity, moving in the x-y plane only (z and the
               // rotations frozen)
    Box,       // a solid box collider of size (`x`, `y`, `z`), frictionless and without bounce
    Quad,      // a rectangle of `x` by `y` facing the camera, drawn in `rgb`
    Camera,    // an orthographic camera of half height `x`, clearing to `rgb` under the UI and
               // drawing the default layer
    Band,      // a strip of `x` by `y` drawn by the UI camera under the UI's widgets, with a
               // material of its own showing soft light streaks in `rgb` that repeat along it
               // (a script scrolls its texture)
};
struct GameComponent
{
    std::string scene;
    std::string path; // as a GameWidget's
    GameComponentKind kind = GameComponentKind::Transform;
    float x = 0, y = 0, z = 0;
    unsigned char rgb[3] = {255, 255, 255};
};
const std::vector<GameComponent>& GameComponents();

// The crown a VIP's loudspeaker line carries, the top VIP level's.
constexpr const char* kGameVipCrown = "Props_VIP03";

// The room a panel's text of several lines keeps between its lines: Chinese glyphs fill their
// whole height, so lines without it touch and read as one block.
constexpr int32_t ReadingLineSpacing(int32_t fontSize)
{
    return fontSize / 3;
}

// Adds one scene's widgets below a path prefix: sprites tinted `rgb`, white labels one line high
// (the font size plus 8) at depth 30 unless given.
class GameWidgetAdder
{
public:
    GameWidgetAdder(std::vector<GameWidget>& all, std::string scene, std::string prefix)
        : m_All(all), m_Scene(std::move(scene)), m_Prefix(std::move(prefix))
    {
    }
    void Sprite(const std::string& path, float x, float y, int32_t w, int32_t h, int32_t depth,
                std::initializer_list<unsigned char> rgb, const char* sprite);
    void Label(const std::string& path, float x, float y, int32_t w, const char* text, int32_t size,
               int32_t depth = 30);
    // A line of text that widens with it from its left end at (x, y), at its size whatever its
    // length (`w` the width it starts with).
    void GrowingLine(const std::string& path, float x, float y, int32_t w, const char* text, int32_t size,
                     int32_t depth);
    // A loudspeaker line template: a growing line saying "喇叭" and its child "Sprite", the VIP
    // crown a VIP's copies show just before their left end.
    void LoudSpeakerLine(const std::string& path, float x, float y, int32_t w, int32_t size, int32_t depth);
    // A label of several lines: `h` UI pixels for them and `lineSpacing` more between each two,
    // shrinking to fit beyond.
    void Block(const std::string& path, float x, float y, int32_t w, int32_t h, const char* text,
               int32_t size, int32_t depth, int32_t lineSpacing = 0);
    // A panel's total and today's score ("Label_TotalScore", "Label_TodayScore" below `panel`,
    // which ends in "/"), each on its line at `totalY` and `todayY` beside its title.
    void ScoreLines(const std::string& panel, float totalY, float todayY, int32_t depth);
    // A shop's page of the player's own props (`page` ends in "/"): the loudspeaker's and the
    // lucky card's picture and name beside the count the game writes, the first row at `y`.
    void OwnProps(const std::string& page, float y, float step, int32_t icon, int32_t size, int32_t depth);

private:
    std::vector<GameWidget>& m_All;
    std::string m_Scene;
    std::string m_Prefix;
};
// The hall's VIP panel, activity panel and bulletin board, and the phone binding panel of the
// hall and the main game (GameHallPanelsData.cpp).
void AddHallPanelWidgets(std::vector<GameWidget>& all);
// What a panel of the hall ("VIPPanel", "BindingPanel", ...) holds beyond what the game looks
// up in it: captions, check marks, titles.
std::vector<std::string> HallPanelDrawnPaths(const std::string& panel);
// The main game's panel widgets (GameMainGameData.cpp).
void AddMainGameWidgets(std::vector<GameWidget>& all);
// The main game's board camera and the pieces' looks (GameMainGameData.cpp).
void AddMainGameComponents(std::vector<GameComponent>& all);
// The newbie guide's band below its speech box (moving with it, shown with the guide's layer):
// a strip of light streaks that its behaviour "NewBie" scrolls.
inline const std::string kMainGameGuideBand = "UI Root/Go_NewBie/Bg_NewBie/Go_Shine_NewBie";
// Whether the object of the scene is one of the main game's round scores (the win score, the
// floating group scores' template), which draw in panels of their own beneath the main screen's
// panel, as the screen's widgets lay over the info layer's: the wall tip covers them.
bool DrawsBeneathTheMainScreen(const std::string& scene, const std::string& name);
// Whether the label at `path` is one of the main game's round scores whose figures float over the
// board's pieces (the win score, the group scores): no picture of their own sets them off from a
// jewel of their colour, so they are ringed in a dark shade that reads on every jewel.
bool RingedOverTheBoard(const std::string& scene, const std::string& path);
// The colour of the main game's jewel of group sprite `sprite` ("1" to "15": the piece types 1
// to 5, 11 to 15 and 21 to 25 in order), as the board draws that piece; false for another name.
bool MainGameJewelColour(const std::string& sprite, unsigned char rgb[3]);
// What the main game's side panels (ranklist, loudspeaker bar) find below a panel root of
// "3_TAVO" beyond its controls: the ranklist pages' grids, the row templates' labels and like
// buttons, the bar's fold slider, the line template's VIP mark (GameMainGameData.cpp).
std::vector<std::string> MainGameSidePanelPaths(const std::string& panel);
// The value a slider of the data starts at: 1 for the main game's loudspeaker bar, which starts
// unfolded; 0 for every other.
float GameSliderStart(const std::string& scene, const std::string& path);
// A button whose touch box is not its widget's own, by its scene and path: the box's size and
// centre from the widget's centre (the main game's loudspeaker tab takes the touches of the
// whole unfolded strip, as the game sets the box when the strip unfolds; a check box takes those
// on its caption beside it).
struct GameTouchBox
{
    float width = 0, height = 0, centreX = 0;
};
std::optional<GameTouchBox> GameButtonTouchBox(const std::string& scene, const std::string& path);
// The bonus game's widgets and its board's components (GameBonusData.cpp).
void AddBonusWidgets(std::vector<GameWidget>& all);
void AddBonusComponents(std::vector<GameComponent>& all);
// The dice game's panels' widgets, and the keypad's key grid, its hidden key template and its
// place (GameDiceData.cpp).
void AddDiceGameWidgets(std::vector<GameWidget>& all);
void AddDiceGameGrids(std::vector<GameGrid>& all);
void AddDiceGameRowTemplates(std::vector<GameObjectAt>& all);
void AddDiceGameComponents(std::vector<GameComponent>& all);

// The guild screen (GameGuildData.cpp): the children of a control of its panels (row
// templates, the applications button; none for other controls), and its widgets.
std::vector<GameObjectDescription> ClubControlChildren(const std::string& control);
// Whether the object of the scene is the hall's screen or the guild's sub-panel that opens over
// scrolling lists (the hall's bulletins and activities, the guild's members and applications),
// or the five-suit game's tips over its ranklists; the lists draw above the panel they lie in,
// and such a screen is a panel of its own above them.
bool PanelOverLists(const std::string& scene, const std::string& panel);
void AddGuildWidgets(std::vector<GameWidget>& all);

// The main game's video panel (GameClientData.cpp): its objects with the look-ups of its
// behaviour, and its widgets; an entry of its lists takes a cell of this size, its card less
// high, so that the public list's load-more button, the cell after the last entry, clears the
// card above it.
constexpr float kVedioEntryWidth = 140;
constexpr float kVedioEntryHeight = 100;
constexpr float kVedioCardHeight = 66;
// The panel's two columns (their centre's height and their height), from the screen's bottom edge
// up to just under the main game's scores.
constexpr float kVedioColumnY = -21;
constexpr int32_t kVedioColumnHeight = 430;
// The comments' window inside their framed panel, from its top down.
constexpr float kCommentViewHeight = 290;
// The main game's ranklist of today's winners: its rows and the window they scroll in, wider than
// the other lists' for the winnings and the points of likes of nineteen digits each.
constexpr float kTodaysRanklistWidth = 540;
GameObjectDescription VedioPanelScreen(std::vector<GameLookup>& lookups);
void AddVedioPanelWidgets(std::vector<GameWidget>& all);
// The five-suit game's scene "6_VURU" (GameFiveSuitData.cpp) and its widgets.
GameSceneDescription FiveSuitScene();
void AddFiveSuitWidgets(std::vector<GameWidget>& all);
// The strongbox window's deposit panel and tips dialog (GameBankData.cpp).
void AddBankWidgets(std::vector<GameWidget>& all);

// The stone arena scene "5_Stone" (GameStoneData.cpp): its objects with the look-ups of its
// controller, and its widgets.
GameSceneDescription StoneScene();
void AddStoneWidgets(std::vector<GameWidget>& all);

// The lobby's props shop and pay choice prefabs, their widgets and the online-time page prefab
// (GameLobbyData.cpp).
GameSceneDescription LobbyShopPanel();
GameSceneDescription LobbyPayChoicePanel();
GameSceneDescription OnlineTimePage();
void AddShopWidgets(std::vector<GameWidget>& all);

// Writes the game's data folder into `folder` (made when missing). False with the reason.
bool WriteGameData(const std::string& folder, const DemoDataOptions& options, std::string& error);
