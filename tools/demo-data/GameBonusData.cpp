#include "tools/demo-data/GameBonusData.h"

namespace
{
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
    // The controller lives on "UI Root": the ball sends it "NextFloor" there.
    scene.roots = {BonusNode("UI Root", {"UIRoot", "UIPanel", owner}, std::move(ui)),
                   BonusNode("fireball", {"fireball"}), BonusNode("longzhu")};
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
