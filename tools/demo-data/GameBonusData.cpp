#include "tools/demo-data/GameBonusData.h"

#include <string>

namespace
{
// The board in world units, drawn by its own camera beneath the UI. The ball parks at
// (1.6, 2.5, 2.0) above the top peg. A peg it lands on stops its fall and steers it sideways at
// 0.8 units per second (frictionless, so it keeps that speed over a peg that does not steer
// it); it leaves the peg's top once its centre is half a peg and half a ball (0.25) past the
// peg's centre, then falls one row (0.95) in sqrt(2 x 0.95 / 9.81) = 0.44 s, moving 0.35
// sideways: onto the centre of the next row's peg half a spacing (0.6) away. The slots lie one
// row under the last pegs, each under the gap between two of them (slot k under pegs k - 1
// and k), nearly as wide as the spacing; the dragon ball shows under the won slot (y -2.4).
constexpr float kBoardX = 1.6f;
constexpr float kBoardZ = 2.0f;
constexpr float kBallY = 2.5f;
constexpr float kBallSize = 0.2f;
constexpr float kTopPegTop = 2.0f;
constexpr float kRowFall = 0.95f;
constexpr float kPegSpacing = 1.2f;
constexpr float kPegWidth = 0.3f;
constexpr float kPegHeight = 0.15f;
constexpr float kSlotWidth = 1.1f;
constexpr float kSlotHeight = 0.3f;
// How deep the board's boxes reach along z (the ball keeps its z).
constexpr float kBoardDepth = 1.0f;
// The board camera: 240 UI pixels over a half height of 2.64 units, 110 pixels from slot to slot
// (the win mark's places), from the parked ball at the top to the dragon ball at the bottom.
constexpr float kCameraY = 0.0f;
constexpr float kCameraHalfHeight = 2.64f;
// Where the bonus's begin panel sits, so that the win mark's places (x -110 to 320, y -300 below
// it) fall on the slots.
constexpr float kBeginPanelX = -106.0f;
constexpr float kBeginPanelY = 123.0f;

float PegX(int row, int index)
{
    return kBoardX + (float(index) - float(row) / 2.0f) * kPegSpacing;
}

float SlotX(int slot)
{
    return kBoardX + float(slot - 2) * kPegSpacing;
}

GameObjectDescription BonusNode(std::string name, std::vector<std::string> behaviours = {},
                                std::vector<GameObjectDescription> children = {})
{
    return GameObjectDescription{std::move(name), std::move(behaviours), std::move(children)};
}

// A panel below "UI Root" whose widgets sit at these child paths ("Bg_Search/Label").
GameObjectDescription BonusPanel(const char* name, const std::vector<std::string>& paths,
                                 std::vector<GameLookup>& lookups, const char* owner)
{
    GameObjectDescription panel = BonusNode(name);
    lookups.push_back(GameLookup{owner, GameLookupScope::Deep, "UI Root", name, ""});
    for (const std::string& path : paths)
    {
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        GameObjectDescription* child = nullptr;
        for (GameObjectDescription& existing : panel.children)
            if (existing.name == first)
                child = &existing;
        if (child == nullptr)
        {
            panel.children.push_back(BonusNode(first));
            child = &panel.children.back();
        }
        lookups.push_back(
            GameLookup{owner, GameLookupScope::Child, std::string("UI Root/") + name, first, ""});
        if (slash != std::string::npos)
        {
            child->children.push_back(BonusNode(path.substr(slash + 1)));
            lookups.push_back(GameLookup{owner, GameLookupScope::Child,
                                         std::string("UI Root/") + name + "/" + first, path.substr(slash + 1),
                                         ""});
        }
    }
    return panel;
}
} // namespace

GameSceneDescription BonusGameScene()
{
    GameSceneDescription scene;
    scene.name = "4_VUZA";
    const char* owner = "SearchPanelController_Phone";
    std::vector<GameObjectDescription> ui = {BonusNode("Camera", {"UICamera"})};
    ui.push_back(BonusPanel("SearchPanel",
                            {"Label_Slot", "Label_TodayScore", "Label_TotalScore", "Bg_Search/Label"},
                            scene.lookups, owner));
    ui.push_back(BonusPanel("BtnBeginPanel",
                            {"Btn_BeginSearch", "Sprite_win", "Label_winSlot0", "Label_winSlot1",
                             "Label_winSlot2", "Label_winSlot3", "Label_winSlot4"},
                            scene.lookups, owner));
    ui.push_back(BonusPanel("TipsPanel", {"Label_Tips", "Btn_TipsSure"}, scene.lookups, owner));
    ui.push_back(BonusPanel("ClearingPanel", {"Btn_BackHall", "Label_TodayScore", "Label_TotalScore"},
                            scene.lookups, owner));
    // The buttons' captions.
    for (GameObjectDescription& panel : ui)
        for (GameObjectDescription& control : panel.children)
            if (control.name.rfind("Btn_", 0) == 0)
                control.children.push_back(BonusNode("Label"));
    // The controller lives on "UI Root": the ball sends it "NextFloor" there. The board's camera
    // draws the ball, the pegs, the slots and the dragon ball beneath the UI.
    scene.roots = {BonusNode("UI Root", {"UIRoot", "UIPanel", owner}, std::move(ui)),
                   BonusNode("BoardCamera", {"LayoutCameraFit"}), BonusNode("fireball", {"fireball"}),
                   BonusNode("longzhu")};
    // The spinning jewels, each a board piece.
    GameObjectDescription jewels = BonusNode("Jewel_Objs");
    for (int i = 0; i < 5; ++i)
        jewels.children.push_back(BonusNode("Jewel" + std::to_string(i), {"Piece"}));
    scene.roots.push_back(std::move(jewels));
    // Ten pegs in four rows, then the five slots under them.
    for (int row = 0; row < 4; ++row)
        for (int index = 0; index <= row; ++index)
            scene.roots.push_back(BonusNode("Cube" + std::to_string(row) + std::to_string(index)));
    for (int slot = 0; slot < 5; ++slot)
    {
        const std::string name = "Cube" + std::to_string(slot);
        scene.roots.push_back(BonusNode(name));
        scene.lookups.push_back(GameLookup{owner, GameLookupScope::Root, "", name, ""});
    }
    for (const char* name : {"fireball", "longzhu", "Jewel_Objs"})
        scene.lookups.push_back(GameLookup{owner, GameLookupScope::Root, "", name, ""});
    scene.lookups.push_back(GameLookup{owner, GameLookupScope::Behaviour, "", "", owner});
    scene.lookups.push_back(GameLookup{"fireball", GameLookupScope::Root, "", "UI Root", owner});
    return scene;
}

void AddBonusWidgets(std::vector<GameWidget>& all)
{
    GameWidgetAdder ui(all, "4_VUZA", "UI Root/");
    // The scores in the top corners, clear of the ball's drop in the middle and of the layout's
    // edges.
    // Each score beside what it is.
    ui.Label("SearchPanel/Label_TotalScoreTitle", -275, 216, 80, "总点数", 16);
    ui.Label("SearchPanel/Label_TotalScore", -185, 216, 110, "-", 20);
    ui.Label("SearchPanel/Label_TodayScoreTitle", -275, 188, 80, "今日得分", 16);
    ui.Label("SearchPanel/Label_TodayScore", -185, 188, 110, "-", 20);
    ui.Label("SearchPanel/Label_SlotTitle", 175, 216, 80, "彩金池", 16);
    ui.Label("SearchPanel/Label_Slot", 265, 216, 110, "-", 20);
    ui.Label("SearchPanel/Bg_Search/Label", 230, 188, 160, "-", 16);
    // The begin panel puts the win mark and the options on the slots.
    GameWidgetAdder begin(all, "4_VUZA", "UI Root/BtnBeginPanel/");
    begin.Sprite("Btn_BeginSearch", -150, -10, 110, 48, 20, {60, 190, 90}, "Rounded");
    begin.Label("Btn_BeginSearch/Label", 0, 0, 100, "开始", 22, 21);
    // The win mark is moved under the won option when the ball lands in its slot; until then it
    // has no option to stand at, and rests below the screen: at an option's place it would ring
    // that option's words alone against it, as if that one were chosen before the draw.
    begin.Sprite("Sprite_win", -110, -1000, 104, 44, 10, {250, 200, 60}, "Bordered");
    static constexpr float kWinX[] = {-110, 0, 106, 212, 320};
    for (int slot = 0; slot < 5; ++slot)
        begin.Label("Label_winSlot" + std::to_string(slot), kWinX[slot], -300, 100, "-", 20);
    ui.Sprite("TipsPanel", 0, 0, 380, 200, 100, {50, 60, 90}, "Rounded");
    // The tips take up to three lines at their size above the button (the notice of the account
    // signed in elsewhere needs them), as the main game's do.
    ui.Block("TipsPanel/Label_Tips", 0, 30, 340, 90, "-", 20, 101);
    ui.Sprite("TipsPanel/Btn_TipsSure", 0, -60, 120, 40, 101, {60, 170, 90}, "Rounded");
    ui.Label("TipsPanel/Btn_TipsSure/Label", 0, 0, 100, "确定", 20, 102);
    ui.Sprite("ClearingPanel", 0, 0, 360, 220, 90, {40, 50, 90}, "Rounded");
    // The total above today's score, as the screen's top and the main game's panels show them.
    ui.ScoreLines("ClearingPanel/", 50, 10, 91);
    ui.Sprite("ClearingPanel/Btn_BackHall", 0, -60, 140, 44, 91, {240, 170, 40}, "Rounded");
    ui.Label("ClearingPanel/Btn_BackHall/Label", 0, 0, 120, "返回大厅", 20, 92);
}

void AddBonusComponents(std::vector<GameComponent>& all)
{
    using Kind = GameComponentKind;
    const auto add = [&all](const std::string& path, Kind kind, float x, float y, float z,
                            std::initializer_list<unsigned char> rgb = {255, 255, 255})
    {
        GameComponent component{"4_VUZA", path, kind, x, y, z, {}};
        std::copy(rgb.begin(), rgb.end(), component.rgb);
        all.push_back(component);
    };
    add("UI Root/BtnBeginPanel", Kind::Transform, kBeginPanelX, kBeginPanelY, 0);
    add("BoardCamera", Kind::Transform, kBoardX, kCameraY, -10);
    add("BoardCamera", Kind::Camera, kCameraHalfHeight, 0, 0, {30, 24, 60});
    add("fireball", Kind::Transform, kBoardX, kBallY, kBoardZ);
    add("fireball", Kind::Rigidbody, 1, 0, 0);
    add("fireball", Kind::Box, kBallSize, kBallSize, kBallSize);
    add("fireball", Kind::Quad, kBallSize, kBallSize, 0, {250, 120, 40});
    // Hidden until the ball lands; then placed at its slot, in front of the board.
    add("longzhu", Kind::Transform, SlotX(2), -2.4f, -7);
    add("longzhu", Kind::Quad, 0.4f, 0.4f, 0, {250, 210, 60});
    // The decorative jewels beside the board: two on its left, three on its right.
    const struct
    {
        float x, y;
        unsigned char r, g, b;
    } jewels[] = {{-1.2f, 0.6f, 230, 60, 70},
                  {-1.2f, -0.4f, 60, 200, 110},
                  {4.6f, 1.2f, 70, 130, 240},
                  {4.6f, 0.2f, 190, 80, 220},
                  {4.6f, -0.8f, 250, 190, 50}};
    for (int i = 0; i < 5; ++i)
    {
        const std::string jewel = "Jewel_Objs/Jewel" + std::to_string(i);
        add(jewel, Kind::Transform, jewels[i].x, jewels[i].y, kBoardZ);
        add(jewel, Kind::Quad, 0.3f, 0.3f, 0, {jewels[i].r, jewels[i].g, jewels[i].b});
    }
    for (int row = 0; row < 4; ++row)
        for (int index = 0; index <= row; ++index)
        {
            const std::string peg = "Cube" + std::to_string(row) + std::to_string(index);
            add(peg, Kind::Transform, PegX(row, index), kTopPegTop - float(row) * kRowFall - kPegHeight / 2,
                kBoardZ);
            add(peg, Kind::Box, kPegWidth, kPegHeight, kBoardDepth);
            add(peg, Kind::Quad, kPegWidth, kPegHeight, 0, {170, 180, 210});
        }
    for (int slot = 0; slot < 5; ++slot)
    {
        const std::string name = "Cube" + std::to_string(slot);
        add(name, Kind::Transform, SlotX(slot), kTopPegTop - 4 * kRowFall - kSlotHeight / 2, kBoardZ);
        add(name, Kind::Box, kSlotWidth, kSlotHeight, kBoardDepth);
        add(name, Kind::Quad, kSlotWidth, kSlotHeight, 0, {80, 60, 140});
    }
}
