// The game's data folder written from the scene descriptions.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameMedia.h"
#include "tools/demo-data/GameScenes.h"
#include "tools/demo-data/WriterSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

namespace
{
using namespace DemoWriter;

// The script assets of every behaviour the descriptions name, by class name.
using GameScripts = std::map<std::string, MonoScript*>;

void MakeScripts(FileContents& shared, const GameObjectDescription& description, GameScripts& scripts)
{
    for (const std::string& behaviour : description.behaviours)
    {
        MonoScript*& script = scripts[behaviour];
        if (script == nullptr)
            script = NewScript(shared, behaviour.c_str());
    }
    for (const GameObjectDescription& child : description.children)
        MakeScripts(shared, child, scripts);
}

// What the components of the scene's component table share within one file: the rectangles'
// material (white, tinted by their vertices) and the colliders' frictionless material, each made
// at its first use.
struct ComponentAssets
{
    Shader* unlit = nullptr;
    // The bands' shader, which places the texture by the material's offset and scale.
    Shader* placed = nullptr;
    Material* quadMaterial = nullptr;
    Zemra::PhysicMaterial* frictionless = nullptr;
};

// Rigid bodies move in the board's x-y plane: position z and the three rotations frozen.
constexpr int32_t kPlaneConstraints = 0x08 | 0x10 | 0x20 | 0x40;

void WriteTransform(FileContents&, Zemra::GameObject* go, const GameComponent& c, ComponentAssets&)
{
    go->QueryTransform()->SetLocalPosition(Vector3f(c.x, c.y, c.z));
}

void WriteRigidbody(FileContents& file, Zemra::GameObject* go, const GameComponent& c, ComponentAssets&)
{
    auto* body = AddComponent<Zemra::Rigidbody>(file, go, ClassID(Rigidbody));
    body->Reset();
    body->SetMass(c.x);
    body->SetUseGravity(true);
    body->SetConstraints(kPlaneConstraints);
}

void WriteBox(FileContents& file, Zemra::GameObject* go, const GameComponent& c, ComponentAssets& assets)
{
    if (assets.frictionless == nullptr)
    {
        assets.frictionless = file.Add(static_cast<Zemra::PhysicMaterial*>(Make(ClassID(PhysicMaterial))));
        assets.frictionless->Reset();
        assets.frictionless->SetName("Frictionless");
        assets.frictionless->SetDynamicFriction(0);
        assets.frictionless->SetStaticFriction(0);
        assets.frictionless->SetBounciness(0);
    }
    auto* box = AddComponent<Zemra::BoxCollider>(file, go, ClassID(BoxCollider));
    box->Reset();
    box->SetSize(Vector3f(c.x, c.y, c.z));
    box->SetMaterial(PPtr<Zemra::PhysicMaterial>(assets.frictionless));
}

void WriteQuad(FileContents& file, Zemra::GameObject* go, const GameComponent& c, ComponentAssets& assets)
{
    if (assets.quadMaterial == nullptr)
    {
        const unsigned char white[3] = {255, 255, 255};
        assets.quadMaterial =
            NewMaterial(file, *assets.unlit, "GameQuad", NewSolidTexture(file, "GameQuad", white));
    }
    const std::string name = go->GetName() + std::string("Quad");
    Mesh* mesh = NewQuadMesh(file, name.c_str(), c.x / 2, c.y / 2, c.rgb);
    AddComponent<Zemra::MeshFilter>(file, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
    auto* renderer = AddComponent<Zemra::MeshRenderer>(file, go, ClassID(MeshRenderer));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(assets.quadMaterial->GetInstanceID()));
}

// Four soft streaks across the texture, repeating beyond its edges: brightest and most opaque
// in a streak's middle, faint between streaks.
Texture2D* NewStreakTexture(FileContents& file, const char* name)
{
    constexpr int kSize = 32;
    constexpr int kPeriod = kSize / 4;
    Texture2D* texture = NewTexture(file, name, kSize, kTexFormatRGBA32);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float rise = 1.0f - std::fabs(float(x % kPeriod) - kPeriod / 2.0f) / (kPeriod / 2.0f);
            uint8_t* pixel = pixels + (y * kSize + x) * 4;
            std::fill(pixel, pixel + 3, uint8_t(150 + 105 * rise));
            pixel[3] = uint8_t(60 + 195 * rise);
        }
    return texture;
}

void WriteBand(FileContents& file, Zemra::GameObject* go, const GameComponent& c, ComponentAssets& assets)
{
    const std::string name = go->GetName() + std::string("Band");
    Mesh* mesh = NewQuadMesh(file, name.c_str(), c.x / 2, c.y / 2, c.rgb);
    AddComponent<Zemra::MeshFilter>(file, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
    (void)AddRenderer(file, go,
                      NewMaterial(file, *assets.placed, name.c_str(), NewStreakTexture(file, name.c_str())));
}

void WriteCamera(FileContents& file, Zemra::GameObject* go, const GameComponent& c, ComponentAssets&)
{
    // Beneath the UI camera (depth 2), which only clears the depth.
    AddCamera(file, go, c.x, Zemra::kClearSolidColor, c.rgb, 0.0f, 1u << 0);
}

// One writer per kind, in the order of GameComponentKind.
using ComponentWriter = void (*)(FileContents&, Zemra::GameObject*, const GameComponent&, ComponentAssets&);
constexpr ComponentWriter kComponentWriters[] = {WriteTransform, WriteRigidbody, WriteBox,
                                                 WriteQuad,      WriteCamera,    WriteBand};
static_assert(std::size(kComponentWriters) == size_t(GameComponentKind::Band) + 1);

bool OnDefaultLayer(GameComponentKind kind)
{
    return kind != GameComponentKind::Transform && kind != GameComponentKind::Camera &&
           kind != GameComponentKind::Band;
}

// What the objects of one scene or prefab are written with: the script assets, the game's
// atlas and font in the shared assets, and the widgets and components of the scene by object
// path.
struct GameWriting
{
    const FileContents& shared;
    const GameScripts& scripts;
    const Object* atlas = nullptr;
    const Object* font = nullptr;
    std::map<std::string, const GameWidget*> widgets;
    std::multimap<std::string, const GameComponent*> components;
    ComponentAssets* componentAssets = nullptr;
    // The paths of the scene's widgets that take presses, of its dialogs' cards and of its hidden
    // row templates, and its grids by path.
    std::set<std::string> buttons;
    std::map<std::string, const GameDialogCard*> cards;
    std::set<std::string> hidden;
    std::map<std::string, const GameGrid*> grids;
    std::map<std::string, const GameToggle*> toggles;
    // The music, clips and particles (GameMedia.h) and the scene being written.
    const GameMedia* media = nullptr;
    std::string scene;
    // The scene's own UI height (0: the game's).
    int32_t uiHeight = 0;
    // A prefab of the panels every scene shares.
    bool sharedPanel = false;
    // The row templates of the scene's scrolling lists, with their lists.
    std::map<std::string, const GameGrid*> scrollRows;
    // The depth of the panel the object being written (and its children) lies in.
    mutable int32_t panelDepth = 0;
};

// A text input of the data ("UIInput" among an object's behaviours) shows its child "Label".
constexpr const char* kGameInputLabel = kGameControlLabel;
// The shared panels draw above the scenes' own panels (depth 0) in this order: the shop, the
// guild's relief fund and the guest account; the pay choice over the shop (the depth it gets
// back when it closes); the dialogs over them; the tip boxes over all. A scene's own tip box
// draws above its other panels.
int32_t SharedPanelDepth(const std::string& panel)
{
    if (panel == "PropsPanel" || panel == "ClubDolePanel" || panel == "AnonymousPanel")
        return 4;
    if (panel == "PayChoicePanel")
        return 8;
    if (panel == "TipsPanel" || panel == "ClubTipsPanel")
        return 14;
    // The debug mode's on-screen log reads over everything.
    if (panel == "showDebugForWin")
        return 20;
    return 12;
}
constexpr int32_t kTipsPanelDepth = 10;
// A scrolling list draws one above the panel it lies in; a panel that opens over such lists two
// above the panel it lies in.
constexpr int32_t kOverLists = 2;
// The child of a button that is its face, when it has one.
constexpr const char* kGameButtonFace = "Background";
// The screen height the game's screens are laid out for, in UI pixels, and their width.
constexpr int32_t kGameScreenHeight = 480;
constexpr int32_t kGameScreenWidth = 640;
// The main game's screen panel: on a screen wider than the layout, what rests beyond the layout's
// edges (the super bet drawer's counts) stays hidden and takes no presses, as on the layout's own
// screen; it draws beneath the scene's other panels, as its widgets did.
constexpr UIPanelClip kMainGameScreenClip{3, float(kGameScreenWidth), float(kGameScreenHeight), 0, -1};
// The main game's round scores (the win score, the floating group scores) beneath its screen's
// panel, so that the wall tip over the board covers them.
constexpr UIPanelClip kBeneathTheMainScreen{0, 300, 200, 4, kMainGameScreenClip.depth - 1};

// The thumb's name of the slider at `path`, or empty.
std::string SliderThumb(const std::string& scene, const std::string& path)
{
    for (const GameControl& control : GameControls())
        if (control.kind == GameControlKind::Slider && control.scene == scene && control.path == path)
            return control.text;
    return {};
}

std::vector<std::string> PopupItems(const std::string& scene, const std::string& path)
{
    std::vector<std::string> items;
    for (const GameControl& control : GameControls())
        if (control.kind == GameControlKind::PopupList && control.scene == scene && control.path == path)
            for (size_t start = 0; start <= control.text.size();)
            {
                const size_t bar = std::min(control.text.find('|', start), control.text.size());
                items.push_back(control.text.substr(start, bar - start));
                start = bar + 1;
            }
    return items;
}

// UIProgressBar: the thumb (none for a bar), the background and foreground widgets, the value
// 0, filling left to right (a bar standing taller than wide, bottom to top), continuous, no change
// handlers; a slider's own fields follow.
ScriptFields BarFields(const FileContents& file, Zemra::GameObject* thumb, const Object* background,
                       const Object* foreground, bool upright = false, float value = 0.0f)
{
    ScriptFields fields(file);
    fields.Reference(thumb != nullptr ? static_cast<const Object*>(thumb->QueryTransform()) : nullptr)
        .Reference(background)
        .Reference(foreground)
        .Float(value)
        .Int(upright ? 2 : 0)
        .Int(0)
        .Int(0);
    return fields;
}

// WCAG's contrast ratio of two colours.
double ContrastOf(const unsigned char a[3], const unsigned char b[3])
{
    auto luminance = [](const unsigned char rgb[3])
    {
        double sum = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c)
        {
            const double v = rgb[c] / 255.0;
            sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A caption on a picture of a colour too near its own (a white word on an orange or green
// button reads at about 2:1) is ringed in a dark shade of the picture's colour, which it then
// reads against; false for a label on no picture or one that stands out from it.
bool OutlineOnItsPicture(const GameWidget& label, unsigned char outline[3])
{
    const size_t slash = label.path.rfind('/');
    if (slash == std::string::npos)
        return false;
    // The picture beneath: the topmost of the label's parent's and its siblings' drawn under it
    // at its place, at most at its depth (a button's own, or its "Background" over it).
    const std::string parent = label.path.substr(0, slash);
    const GameWidget* beneath = nullptr;
    for (const GameWidget& picture : GameWidgets())
    {
        if (picture.scene != label.scene || picture.sprite.empty() || picture.depth > label.depth)
            continue;
        const bool sibling = picture.path.rfind(parent + "/", 0) == 0 &&
                             picture.path.find('/', slash + 1) == std::string::npos &&
                             std::fabs(picture.x - label.x) * 2 <= float(picture.width) &&
                             std::fabs(picture.y - label.y) * 2 <= float(picture.height);
        // A sibling at the label's own depth draws before it, over the parent's picture.
        if ((picture.path == parent || sibling) && (beneath == nullptr || picture.depth > beneath->depth ||
                                                    (sibling && picture.depth == beneath->depth)))
            beneath = &picture;
    }
    // An untinted picture shows its own art's colours, which the widget does not give.
    const bool untinted =
        beneath != nullptr && beneath->rgb[0] == 255 && beneath->rgb[1] == 255 && beneath->rgb[2] == 255;
    if (beneath == nullptr || untinted || ContrastOf(label.rgb, beneath->rgb) >= 3.0)
        return false;
    for (int c = 0; c < 3; ++c)
        outline[c] = static_cast<unsigned char>(beneath->rgb[c] * 2 / 5);
    return true;
}

// The widget fields of `widget` for an object of `file`; a text field's label (`typedInto`) shows
// what is typed on one line at its size.
std::vector<uint8_t> WidgetFields(const FileContents& file, const GameWriting& writing,
                                  const GameWidget& widget, bool typedInto = false)
{
    // Objects of the shared assets reach the atlas and font directly, those of a level through
    // its external.
    const FileContents* through = &file == &writing.shared ? nullptr : &writing.shared;
    if (!widget.sprite.empty())
        return SlicedSpriteFields(file, through, writing.atlas, widget.sprite, widget.rgb, widget.width,
                                  widget.height, widget.depth);
    // A text shrunk to fit keeps to whole pixels (and so sharp) where the scene is laid out at
    // the window's 480 pixels; the dice game's 720-pixel layout (its scene and its panels'
    // prefabs) is drawn scaled, where the font's smaller glyphs would stand between pixels,
    // blurred more than its own scaled glyphs.
    unsigned char outline[3];
    // A field's typed text keeps its plain glyphs (its end kept in view at the field's edges).
    bool ringed = !typedInto && OutlineOnItsPicture(widget, outline);
    if (!ringed && RingedOverTheBoard(writing.scene, widget.path))
    {
        // The board's own dark ground, a little darker.
        const unsigned char ground[3] = {16, 22, 38};
        std::copy(std::begin(ground), std::end(ground), outline);
        ringed = true;
    }
    return LabelFields(file, through, writing.font, widget.text, widget.fontSize, widget.rgb, widget.width,
                       widget.height, widget.depth, widget.lineSpacing, widget.maxLines,
                       typedInto              ? LabelFit::ClampsOneLine
                       : widget.growsWithText ? LabelFit::GrowsWithText
                       : widget.growsDown     ? LabelFit::GrowsDown
                                              : LabelFit::Shrinks,
                       !InDiceGameLayout(writing.scene), ringed ? outline : nullptr);
}

// UIPopupList: the items in the game's atlas and font at 16 pixels, a framed list with a plain
// highlight, opening where there is room, left aligned; no item data, the toolkit's padding,
// white items on a list lighter than the panels it opens over, the item chosen on a dark gold;
// animated, not localized, opened by a click or tap; no handlers (the screens add theirs).
std::vector<uint8_t> PopupListFields(const FileContents& file, const GameWriting& writing,
                                     const std::vector<std::string>& items)
{
    const FileContents* through = &file == &writing.shared ? nullptr : &writing.shared;
    ScriptFields fields(file);
    fields.Asset(through, writing.atlas).Reference(nullptr).Asset(through, writing.font);
    fields.Int(16).Int(0).String("Bordered").String("Flat").Int(0).Int(1);
    fields.Int(int32_t(items.size()));
    for (const std::string& item : items)
        fields.String(item);
    fields.Float(4.0f).Float(4.0f);
    fields.Float(1).Float(1).Float(1).Float(1);
    fields.Float(60 / 255.0f).Float(78 / 255.0f).Float(120 / 255.0f).Float(1);
    // The highlight under the item chosen: a gold dark enough for its white word to read on it.
    fields.Float(160 / 255.0f).Float(120 / 255.0f).Float(50 / 255.0f).Float(1);
    return fields.Bool(true).Bool(false).Int(0).Int(0).Bytes();
}

// Where an object stands to the row templates of the scene's scrolling lists.
enum class RowPart
{
    None,
    Face,       // the template itself, or its face child: the row's face
    InTemplate, // another object below one
};

// The part, and the list whose rows the template makes.
std::pair<RowPart, const GameGrid*> ScrollingRowPart(const GameWriting& writing, const std::string& path)
{
    for (const auto& [row, grid] : writing.scrollRows)
    {
        if (path == row || path == row + "/" + grid->face)
            return {RowPart::Face, grid};
        if (path.size() > row.size() && path.compare(0, row.size(), row) == 0 && path[row.size()] == '/')
            return {RowPart::InTemplate, grid};
    }
    return {RowPart::None, nullptr};
}

// A scrolling list's window on the grid's own object: a panel clipping the column to the
// window, with soft edges, drawn just above the panel the list lies in, and a vertical scroll
// view that keeps the column inside the window (springing back past its ends), takes the
// drags its rows forward and the wheel, and moves only a list longer than the window.
void AddListScrolling(FileContents& file, Zemra::GameObject* go, const GameGrid& grid,
                      const GameWriting& writing)
{
    // UI pixels over which the window's edges fade; the side edges fall outside the cells.
    constexpr float kSoftness = 4.0f;
    UIPanelClip clip;
    clip.clipping = 3;
    clip.width = grid.cellWidth + 2.0f * kSoftness;
    clip.height = grid.viewHeight;
    clip.softness = kSoftness;
    clip.depth = writing.panelDepth + 1;
    writing.panelDepth = clip.depth;
    clip.y = (grid.viewTop != 0 ? grid.viewTop : grid.cellHeight / 2.0f) - grid.viewHeight / 2.0f;
    file.SetScriptFields(AddBehaviour(file, go, writing.scripts.at("UIPanel")), UIPanelFields(file, clip));
    // Vertical, momentum and spring, restricted within the panel, no dragging of a list that
    // fits, smooth start, elastic past the ends; wheel factor 0.25, momentum 35; no scroll bars
    // (shown only if needed); custom movement (1, 0); the column's top at the window's top; no
    // older forms.
    ScriptFields fields(file);
    fields.Int(1).Int(2).Bool(true).Bool(true).Bool(true).Bool(true).Float(0.25f).Float(35.0f);
    fields.Reference(nullptr).Reference(nullptr).Int(1).Float(1.0f).Float(0.0f).Int(1);
    fields.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    file.SetScriptFields(AddBehaviour(file, go, writing.scripts.at("UIScrollView")), fields.Bytes());
}

// The panel of a scene's loudspeaker lines (at `path`) clips them to their strip: the main game's
// right of its title; the five-suit's and the stone game's across their band at the strip's
// height, no wider than their lines run, so that the lines come in at the strip's right end and
// leave at its left, also on a screen wider than the layout, and never run beside it.
UIPanelClip LoudSpeakerLinesClip(const GameWriting& writing, const std::string& path)
{
    if (writing.scene == "3_TAVO")
        return UIPanelClip{3, LoudSpeakerStrip::kLinesWidth, LoudSpeakerStrip::kHeight, 2,
                           1, LoudSpeakerStrip::kLinesX,     LoudSpeakerStrip::kY};
    const char* strip = writing.scene == "5_Stone"  ? "UI Root/StonePanel/Sprite_LoudSpeakerBg"
                        : writing.scene == "6_VURU" ? "UI Root/FivePanel/Go_LoudSpeakerBg"
                                                    : nullptr;
    const auto band = strip != nullptr ? writing.widgets.find(strip) : writing.widgets.end();
    const auto panel = writing.widgets.find(path);
    if (band == writing.widgets.end())
        return UIPanelClip{};
    const float panelX = panel != writing.widgets.end() ? panel->second->x : 0.0f;
    const float panelY = panel != writing.widgets.end() ? panel->second->y : 0.0f;
    // Across the band, no further than the lines run: a line shows first where it starts and
    // last where the game takes it away, so it slides in at the right and out at the left
    // instead of appearing and vanishing whole inside the band.
    const TickerRun run = writing.scene == "5_Stone" ? TickerRun::Stone() : TickerRun::FiveSuit();
    const float left = std::max(band->second->x - float(band->second->width) / 2 - panelX, run.leftEnd);
    const float right = std::min(band->second->x + float(band->second->width) / 2 - panelX, run.start);
    return UIPanelClip{3, right - left,       float(band->second->height), 0,
                       1, (left + right) / 2, band->second->y - panelY};
}

// `typedInto`: the object is a text field's label.
Zemra::GameObject* WriteObject(FileContents& file, const GameObjectDescription& description,
                               Zemra::Transform* parent, const GameWriting& writing, const std::string& path,
                               bool typedInto = false)
{
    const int32_t outerDepth = writing.panelDepth;
    auto widget = writing.widgets.find(path);
    const GameWidget* drawn = widget != writing.widgets.end() ? widget->second : nullptr;
    const Vector3f position = drawn != nullptr ? Vector3f(drawn->x, drawn->y, 0) : Vector3f(0, 0, 0);
    Zemra::GameObject* go = NewGameObject(file, description.name.c_str(), position);
    MonoBehaviour* input = nullptr;
    // A bar, a slider or a popup list gets its fields once its parts are written.
    MonoBehaviour* bar = nullptr;
    MonoBehaviour* slider = nullptr;
    MonoBehaviour* popup = nullptr;
    // A text list gets its fields once its label is written.
    MonoBehaviour* textList = nullptr;
    go->SetLayer(kUILayer);
    go->SetSelfActiveInternal(writing.hidden.count(path) == 0);
    if (parent != nullptr)
        (void)go->QueryTransform()->SetParent(parent,
                                              Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
    for (const std::string& behaviour : description.behaviours)
    {
        // The toolkit's root behaviours carry their stored fields; the game's controllers
        // have none yet. A UI camera drives an engine camera.
        if (behaviour == "UICamera")
            AddUICamera(file, go);
        MonoBehaviour* added = AddBehaviour(file, go, writing.scripts.at(behaviour));
        if (behaviour == "UIRoot")
        {
            // The screens are laid out on a 4:3 screen (the game's 640 x 480 pixels, or the
            // scene's own height): the root keeps the layout's height over a window at least
            // that wide, and its width over a narrower one (a window taller than wide), so the
            // whole layout stays on the screen, where touches find it.
            const int32_t height = std::max(writing.uiHeight, kGameScreenHeight);
            file.SetScriptFields(
                added, FittedUIRootFields(file, height * kGameScreenWidth / kGameScreenHeight, height));
            // Stored at that scale: the start scene's shared panels take it when they wake,
            // before the root's first update.
            const float scale = 2.0f / float(height);
            go->QueryTransform()->SetLocalScale(Vector3f(scale, scale, scale));
        }
        else if (behaviour == "UIPanel")
        {
            const UIPanelClip clip =
                parent == nullptr && (writing.sharedPanel || description.name == "showDebugForWin")
                    ? UIPanelClip{0, 300, 200, 4, SharedPanelDepth(description.name)}
                : parent != nullptr && description.name == "TipsPanel"
                    ? UIPanelClip{0, 300, 200, 4, kTipsPanelDepth}
                : parent != nullptr && PanelOverLists(writing.scene, description.name)
                    ? UIPanelClip{0, 300, 200, 4, writing.panelDepth + kOverLists}
                : parent != nullptr && writing.scene == "3_TAVO" && description.name == "GamePanel"
                    ? kMainGameScreenClip
                : parent != nullptr && DrawsBeneathTheMainScreen(writing.scene, description.name)
                    ? kBeneathTheMainScreen
                : parent != nullptr && description.name == "LoudSpeakerPanel"
                    ? LoudSpeakerLinesClip(writing, path)
                    : UIPanelClip{};
            file.SetScriptFields(added, UIPanelFields(file, clip));
            writing.panelDepth = clip.depth;
        }
        else if (behaviour == "Btn_Activity_Bulletin")
            // The hall's list item, empty until the hall fills a copy: the activity's id and
            // marks, the bulletin's id, nothing sent, no tab.
            file.SetScriptFields(added, ScriptFields(file)
                                            .String("")
                                            .String("")
                                            .String("")
                                            .String("")
                                            .String("")
                                            .Bool(false)
                                            .Int(0)
                                            .Bytes());
        else if (behaviour == "GameApp")
            // The application root's frame-rate cap and prefab prefix, not yet set up.
            file.SetScriptFields(added, ScriptFields(file).Int(45).String("UI/Skin1/").Bool(false).Bytes());
        else if (behaviour == "UIProgressBar")
            bar = added;
        else if (behaviour == "UISlider")
            slider = added;
        else if (behaviour == "UIPopupList")
            popup = added;
        else if (behaviour == "UICamera")
            file.SetScriptFields(added, UICameraFields(file));
        else if (behaviour == "NewBie")
            // The main game's guide band: a tenth of its texture a second to the left, from 0.
            file.SetScriptFields(added, ScriptFields(file).Float(-0.1f).Float(0.0f).Bytes());
        else if (behaviour == "UIInput")
            input = added;
        else if (behaviour == "UITextList")
            textList = added;
        else if (behaviour == "TweenPosition" || behaviour == "TweenScale")
        {
            // The dice countdown's bob: 12 pixels up in 0.3 s of game time; a die's move: from
            // where it stands, in 0.3 s (the room sets its end); a die's growth (the room sets
            // it). Stored switched off: the game plays them.
            const bool bob = behaviour == "TweenPosition" && drawn == nullptr;
            const Vector3f from = behaviour == "TweenScale" ? Vector3f(1, 1, 1) : position;
            const Vector3f to = bob ? Vector3f(0, 12, 0) : from;
            file.SetScriptFields(added, Vector3TweenFields(file, from, to, 0.3f));
            added->SetEnabled(false);
        }
        else if (behaviour == "UICustomSpriteAnimation")
            // 20 frames a second, once, of the frames named as the widget's sprite before its
            // last '_' ("dice_self" for "dice_self_01").
            file.SetScriptFields(added,
                                 SpriteAnimationFields(file, 20,
                                                       drawn != nullptr
                                                           ? drawn->sprite.substr(0, drawn->sprite.rfind('_'))
                                                           : std::string(),
                                                       false));
    }
    if (auto grid = writing.grids.find(path); grid != writing.grids.end())
    {
        // One column top to bottom, or lines of perLine cells left to right; a scrolling list
        // keeps its rows inside its window at each layout (a list filled again with fewer rows
        // than it had comes back into sight).
        const int32_t perLine = grid->second->perLine;
        file.SetScriptFields(AddBehaviour(file, go, writing.scripts.at("UIGrid")),
                             GridFields(file, perLine > 0 ? 0 : 1, perLine, grid->second->cellWidth,
                                        grid->second->cellHeight, grid->second->hideInactive,
                                        grid->second->byName ? kGridSortedByName : 0,
                                        grid->second->viewHeight > 0));
        if (grid->second->viewHeight > 0)
            AddListScrolling(file, go, *grid->second, writing);
    }
    MonoBehaviour* widgetBehaviour = nullptr;
    MonoBehaviour* button = nullptr;
    if (drawn != nullptr && !drawn->PlacesOnly())
    {
        MonoBehaviour* added =
            AddBehaviour(file, go, writing.scripts.at(drawn->sprite.empty() ? "UILabel" : "UISprite"));
        widgetBehaviour = added;
        file.SetScriptFields(added, WidgetFields(file, writing, *drawn, typedInto));
        if (writing.buttons.count(path) != 0)
        {
            if (const std::optional<GameTouchBox> box = GameButtonTouchBox(writing.scene, path))
            {
                AddWidgetCollider(file, go, int32_t(box->width), int32_t(box->height));
                go->QueryComponent<Zemra::BoxCollider>()->SetCenter(Vector3f(box->centreX, 0, 0));
            }
            else
                AddWidgetCollider(file, go, drawn->width, drawn->height);
            button = AddBehaviour(file, go, writing.scripts.at("UIButton"));
            file.SetScriptFields(button, ButtonFields(file, go));
        }
        else if (const auto card = writing.cards.find(path); card != writing.cards.end())
        {
            const bool cardOnly = card->second->cardOnly;
            AddWidgetCollider(file, go, cardOnly ? drawn->width : kGameDialogReach,
                              cardOnly ? drawn->height : kGameDialogReach);
        }
        if (const auto [part, list] = ScrollingRowPart(writing, path); part != RowPart::None)
        {
            // A row's own face takes the drags that start between its buttons or its cell's
            // edges.
            if (part == RowPart::Face && button == nullptr)
                AddWidgetCollider(file, go, int32_t(list->cellWidth), int32_t(list->cellHeight));
            if (part == RowPart::Face || button != nullptr)
                file.SetScriptFields(AddBehaviour(file, go, writing.scripts.at("UIDragScrollView")),
                                     ScriptFields(file).Reference(nullptr).Reference(nullptr).Bytes());
        }
    }
    const auto [first, last] = writing.components.equal_range(path);
    for (auto it = first; it != last; ++it)
    {
        const GameComponent& component = *it->second;
        kComponentWriters[size_t(component.kind)](file, go, component, *writing.componentAssets);
        if (OnDefaultLayer(component.kind))
            go->SetLayer(0);
    }
    writing.media->AddTo(file, writing.scene, path, go);
    const auto toggle = writing.toggles.find(path);
    const MonoBehaviour* foreground = nullptr;
    Zemra::GameObject* thumb = nullptr;
    const std::string thumbName = SliderThumb(writing.scene, path);
    for (const GameObjectDescription& child : description.children)
    {
        const bool inputLabel = input != nullptr && child.name == kGameInputLabel;
        Zemra::GameObject* written =
            WriteObject(file, child, go->QueryTransform(), writing, path + "/" + child.name, inputLabel);
        if (inputLabel)
            file.SetScriptFields(input, InputFields(file, written->QueryComponent<MonoBehaviour>(),
                                                    std::string(), GameInputMasked(writing.scene, path)));
        if (child.name == kGameBarForeground)
            foreground = written->QueryComponent<MonoBehaviour>();
        // A slider's thumb takes the presses on it: dragging it moves the slider, and its own
        // handlers hear it pressed and let go.
        if (!thumbName.empty() && child.name == thumbName)
        {
            thumb = written;
            const std::string thumbPath = path + "/" + child.name;
            const auto drawnThumb = writing.widgets.find(thumbPath);
            if (drawnThumb != writing.widgets.end() && writing.buttons.count(thumbPath) == 0)
                AddWidgetCollider(file, thumb, drawnThumb->second->width, drawnThumb->second->height);
        }
        // A button with a face of its own ("Background") tints that face.
        if (button != nullptr && child.name == kGameButtonFace)
            file.SetScriptFields(button, ButtonFields(file, written));
        if (popup != nullptr && child.name == kGameControlLabel)
            file.SetScriptFields(popup, PopupListFields(file, writing, PopupItems(writing.scene, path)));
        // The check mark is the child's widget.
        if (toggle != writing.toggles.end() && child.name == toggle->second->check)
            file.SetScriptFields(AddBehaviour(file, go, writing.scripts.at("UIToggle")),
                                 ToggleFields(file, toggle->second->group,
                                              written->QueryComponent<MonoBehaviour>(),
                                              toggle->second->startsOn));
    }
    if (bar != nullptr)
        file.SetScriptFields(bar, BarFields(file, nullptr, widgetBehaviour, foreground,
                                            drawn != nullptr && drawn->height > drawn->width)
                                      .Bytes());
    if (slider != nullptr)
        file.SetScriptFields(slider, BarFields(file, thumb, widgetBehaviour, foreground, false,
                                               GameSliderStart(writing.scene, path))
                                         .Reference(nullptr)
                                         .Float(0.0f)
                                         .Int(2)
                                         .Bool(false)
                                         .Bytes());
    if (textList != nullptr)
        // The lines go into the label on the list's own object in the chat style (the newest at
        // the foot), without a scroll bar, the last 50 kept.
        file.SetScriptFields(
            textList,
            ScriptFields(file).Reference(widgetBehaviour).Reference(nullptr).Int(1).Int(50).Bytes());
    writing.panelDepth = outerDepth;
    return go;
}

// The game's atlas on an object of the shared assets: its texture drawn at write time and its
// material of the toolkit's plain shader.
const Object* MakeGameAtlas(FileContents& shared, Shader& unlit, MonoScript* script)
{
    Texture2D* texture = NewTexture(shared, "GameAtlas", kGameAtlasSize, kTexFormatRGBA32);
    const std::vector<uint8_t> pixels = GameAtlasPixels();
    std::copy(pixels.begin(), pixels.end(), texture->GetRawImageData());
    // Only the device reads it: the player lets go of its pixels once they are uploaded.
    texture->SetIsReadable(false);
    Material* material = NewMaterial(shared, unlit, "GameAtlas", texture);
    Zemra::GameObject* go = NewGameObject(shared, "GameAtlas", Vector3f(0, 0, 0));
    MonoBehaviour* atlas = AddBehaviour(shared, go, script);
    shared.SetScriptFields(atlas, AtlasFields(shared, nullptr, material, GameAtlasSprites()));
    return atlas;
}

// The path a scene's build-settings entry gives, whose file name is the scene's name.
std::string ScenePath(const std::string& name)
{
    return "Assets/Scenes/" + name + ".scene";
}
} // namespace

std::vector<uint8_t> GameSoundWav(const GameSound& sound)
{
    constexpr double kTwoPi = 6.283185307179586;
    const int frames = std::max(1, int(sound.seconds * kGameSoundRate));
    std::vector<float> samples(size_t(frames), 0.0f);
    double phase = 0;
    // A fixed noise sequence, so that the same description writes the same bytes.
    uint32_t noise = 0x2545F491u;
    for (int i = 0; i < frames; ++i)
    {
        const float t = float(i) / float(frames);
        phase += kTwoPi * double(sound.fromHz + (sound.toHz - sound.fromHz) * t) / kGameSoundRate;
        noise = noise * 1664525u + 1013904223u;
        const float white = float(noise >> 8) / float(1u << 23) - 1.0f;
        // 5 ms of attack against the click, then a linear fade to silence.
        const float attack = std::min(1.0f, float(i) / (0.005f * kGameSoundRate));
        const float level = kGameSoundLevel * attack * (1.0f - t);
        samples[size_t(i)] = level * ((1.0f - sound.noise) * float(std::sin(phase)) + sound.noise * white);
    }
    return AudioKitTest::Pcm16Wav(samples, kGameSoundRate, 1);
}

// The toolkit's unlit shader (texture times vertex colour, alpha blended) that also places its
// texture by the material's offset and scale, which the toolkit's own leaves out: a texture a
// script scrolls moves with it.
Shader* NewPlacedTextureShader(FileContents& file, std::string& error)
{
    Shader* shader = NewBuiltinShader(file, "Unlit/Transparent Colored", error);
    if (shader == nullptr)
        return nullptr;
    std::string text = shader->GetScript();
    const std::pair<std::string, std::string> changes[] = {
        {"Shader \"Unlit/Transparent Colored\"", "Shader \"Game/Placed Transparent Colored\""},
        {"uniform mat4 glstate_matrix_mvp;", "uniform mat4 glstate_matrix_mvp;\nuniform vec4 _MainTex_ST;"},
        {"xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;",
         "xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;"}};
    for (const auto& [from, to] : changes)
    {
        if (text.find(from) == std::string::npos)
        {
            error = "the unlit shader's text no longer holds \"" + from + "\"";
            return nullptr;
        }
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    shader->SetName("Game/Placed Transparent Colored");
    shader->SetScriptString(text);
    return shader;
}

bool WriteGameData(const std::string& folder, const DemoDataOptions& options, std::string& error)
{
    WriterEngine engine;
    if (!engine.Prepare(folder, options.builtinResources, error))
        return false;

    FileContents shared(1), mainData(1);
    GlobalManagerContents managers;
    if (!NewToolkitShaders(shared, managers.shaders, error))
        return false;
    Shader* placed = NewPlacedTextureShader(shared, error);
    if (placed == nullptr)
        return false;
    GameScripts scripts;
    for (const char* widget : {"UIAtlas", "UISprite", "UILabel", "UIButton", "UIGrid", "UIToggle", "UIPanel",
                               "UIScrollView", "UIDragScrollView"})
        scripts[widget] = NewScript(shared, widget);
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        if (!scene.prefab)
            managers.levels.push_back(ScenePath(scene.name));
        for (const GameObjectDescription& root : scene.roots)
            MakeScripts(shared, root, scripts);
    }
    for (const auto& [name, script] : scripts)
        managers.scripts.push_back(script);
    managers.resources = true;
    Zemra::ResourceManager* resources = MakeGlobalManagers(mainData, managers);

    for (const GameTextAsset& asset : GameTextAssets())
    {
        auto* text = shared.Add(static_cast<TextAsset*>(Make(ClassID(TextAsset))));
        text->SetName(std::filesystem::path(asset.path).filename().string().c_str());
        text->SetScriptString(asset.text);
        resources->AddResource(Zemra::ToLower(asset.path), text);
    }
    for (const GameSound& sound : GameSounds())
    {
        // The game's sound manager finds a clip by its name.
        const std::string name = std::filesystem::path(sound.path).filename().string();
        resources->AddResource(Zemra::ToLower(sound.path),
                               NewWavClip(shared, name.c_str(), GameSoundWav(sound)));
    }
    GameWriting writing{shared, scripts, nullptr, nullptr, {}, {}, nullptr, {}, {},
                        {},     {},      {},      nullptr, {}, 0,  false,   {}};
    writing.atlas = MakeGameAtlas(shared, *managers.shaders.front().first, scripts.at("UIAtlas"));
    Material* fontMaterial = nullptr;
    writing.font = NewDynamicFont(shared, *managers.shaders.back().first, options.fontFile, "GameFont",
                                  fontMaterial, error);
    if (writing.font == nullptr)
        return false;
    const GameMedia media(shared, *managers.shaders.front().first);
    writing.media = &media;
    auto widgetsOf = [&](const std::string& scene)
    {
        writing.scene = scene;
        writing.widgets.clear();
        for (const GameWidget& widget : GameWidgets())
            if (widget.scene == scene)
                writing.widgets[widget.path] = &widget;
        writing.buttons.clear();
        for (const GameObjectAt& button : GameButtons())
            if (button.scene == scene)
                writing.buttons.insert(button.path);
        writing.cards.clear();
        for (const GameDialogCard& card : GameDialogCards())
            if (card.scene == scene)
                writing.cards[card.path] = &card;
        writing.hidden.clear();
        for (const GameObjectAt& row : GameRowTemplates())
            if (row.scene == scene)
                writing.hidden.insert(row.path);
        writing.grids.clear();
        writing.scrollRows.clear();
        for (const GameGrid& grid : GameGrids())
            if (grid.scene == scene)
            {
                writing.grids[grid.path] = &grid;
                for (const std::string& row : grid.rows)
                    if (grid.viewHeight > 0)
                        writing.scrollRows[row] = &grid;
            }
        writing.components.clear();
        for (const GameComponent& component : GameComponents())
            if (component.scene == scene)
                writing.components.emplace(component.path, &component);
        writing.toggles.clear();
        for (const GameToggle& toggle : GameToggles())
            if (toggle.scene == scene)
                writing.toggles[toggle.path] = &toggle;
    };

    // The scenes in build order: the first in "mainData", the others in "level0" on.
    std::vector<FileContents> levels;
    bool first = true;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        widgetsOf(scene.name);
        // Each file gets its own materials for the components.
        ComponentAssets assets{managers.shaders.front().first, placed, nullptr, nullptr};
        writing.componentAssets = &assets;
        writing.uiHeight = scene.uiHeight;
        writing.sharedPanel = scene.prefab && scene.name.rfind("GlobalPanelPrefabs/", 0) == 0;
        if (scene.prefab)
        {
            for (const GameObjectDescription& root : scene.roots)
                resources->AddResource(Zemra::ToLower(scene.name),
                                       WriteObject(shared, root, nullptr, writing, root.name));
            continue;
        }
        FileContents& file = first ? mainData : levels.emplace_back(1);
        first = false;
        for (const GameObjectDescription& root : scene.roots)
            WriteObject(file, root, nullptr, writing, root.name);
    }

    const std::filesystem::path base(folder);
    bool written = WriteFile((base / kSharedAssets).string(), shared, nullptr) &&
                   WriteFile((base / "mainData").string(), mainData, &shared);
    for (size_t i = 0; i < levels.size() && written; ++i)
        written = WriteFile((base / ("level" + std::to_string(i))).string(), levels[i], &shared);
    if (!written)
    {
        error = "cannot write the files into " + folder;
        return false;
    }
    return true;
}
