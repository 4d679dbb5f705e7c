#pragma once
// The controls of the game's screens by kind: every object of a scene or a prefab that the
// game's screens take a toolkit component of (a label, a sprite, a button, a text input, a
// toggle, a slider, a progress bar, a popup list, a grid) or that needs a toolkit panel of its
// own. The writer gives each object its component, and the objects a component needs (a
// toggle's check mark, an input's label, a bar's foreground, a slider's thumb); the data test
// checks each one in the loaded data.

#include "tools/demo-data/GameScenes.h"

#include <cstdint>
#include <string>
#include <vector>

enum class GameControlKind
{
    Label,       // a UILabel (`text` its first text; "-" when none)
    Sprite,      // a UISprite (`text` the atlas sprite; "Flat" when none)
    Button,      // a UIButton over a widget, with a box collider of the widget's size
    Input,       // a UIInput showing its child "Label" (`text` the default text), with a collider
    Toggle,      // a UIToggle in radio group `group` showing its child "Check" while checked
    Slider,      // a UISlider: its child "Foreground" filled to the value, its thumb `text`
    ProgressBar, // a UIProgressBar: its child "Foreground" filled to the value
    PopupList,   // a UIPopupList of the items `text` ('|' between them), showing its child "Label"
    Grid,        // a UIGrid laying the copied rows out (GameGrids() gives its cells, when listed)
    Panel,       // a UIPanel of its own, so that its widgets draw wherever the object lives
    Caption,     // a UILabel over the middle of the control above it, saying what it does
                 // (`text`); the object is the control's child "Label"
};

struct GameControl
{
    std::string scene;
    std::string path; // from a root: "UI Root/LoginPanel/Btn_Login"
    GameControlKind kind = GameControlKind::Label;
    std::string text;
    int32_t group = 0;
    bool password = false; // an Input that shows its text masked
};

// Every control of every scene and prefab.
const std::vector<GameControl>& GameControls();
// Whether the text input at `path` of the scene or prefab is a password's, shown masked.
bool GameInputMasked(const std::string& scene, const std::string& path);
// The text of the control at `path` of `scene` (a label's first text, a caption), for a widget
// placed by hand; "-" when the control gives none.
std::string GameControlText(const std::string& scene, const std::string& path);

// The names of the objects a control of the kind shows besides its own widget: a toggle's check
// mark, the label of an input or a popup list, a bar's foreground; a slider's thumb is its
// `text`.
constexpr const char* kGameToggleCheck = "Check";
constexpr const char* kGameControlLabel = "Label";
constexpr const char* kGameBarForeground = "Foreground";

// What the controls add to the tables the writer reads: the objects of each control and of its
// parts in the descriptions, with the toolkit behaviours a described object carries (inputs,
// sliders, progress bars, popup lists, panels); widgets for those that have none yet, placed
// one after the other inside their parent's widget; the buttons, toggles and grids.
void AddControlObjects(std::vector<GameSceneDescription>& scenes);
void AddControlWidgets(std::vector<GameWidget>& all);
void AddControlButtons(std::vector<GameObjectAt>& all);
void AddControlToggles(std::vector<GameToggle>& all);
void AddControlGrids(std::vector<GameGrid>& all);
