#pragma once
// What the demo data writer and the game's scenes share: the engine the objects are made in,
// the objects of one file with their local IDs, writing a file, and making game objects,
// components, script assets, behaviours and built-in shaders.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AudioClip;
class Font;
class Material;
class Mesh;
class MonoBehaviour;
class MonoScript;
class Shader;
class Texture;
class Texture2D;
namespace Zemra
{
class Camera;
class MeshRenderer;
class ResourceManager;
} // namespace Zemra

namespace DemoWriter
{
constexpr const char* kSharedAssets = "sharedassets0.assets";
// m_FileID of a reference into the shared-assets file: the first external of a level file.
constexpr int32_t kSharedAssetsFileID = 1;

Object* Make(int32_t classId);

// The objects of one file with their local IDs, in the order they are made.
class FileContents
{
public:
    explicit FileContents(int64_t firstLocalId) : m_Next(firstLocalId) {}
    template <class T> T* Add(T* object)
    {
        m_Objects.push_back({object, m_Next++});
        return object;
    }
    const std::vector<std::pair<Object*, int64_t>>& Objects() const { return m_Objects; }
    // 0 for an object of another file.
    int64_t LocalId(const Object* object) const
    {
        for (const auto& [added, localId] : m_Objects)
            if (added == object)
                return localId;
        return 0;
    }
    // The stored script fields of a behaviour: no script runtime runs here, so the engine
    // writes the behaviour's own fields only and these bytes follow them.
    void SetScriptFields(const Object* behaviour, std::vector<uint8_t> bytes)
    {
        m_ScriptFields[behaviour] = std::move(bytes);
    }
    const std::vector<uint8_t>* ScriptFields(const Object* behaviour) const
    {
        auto found = m_ScriptFields.find(behaviour);
        return found != m_ScriptFields.end() ? &found->second : nullptr;
    }

private:
    std::vector<std::pair<Object*, int64_t>> m_Objects;
    std::map<const Object*, std::vector<uint8_t>> m_ScriptFields;
    int64_t m_Next;
};

// Writes `contents` to `path`; references to objects of `shared` go through the first
// external (the shared-assets file) when `shared` is given.
bool WriteFile(const std::string& path, const FileContents& contents, const FileContents* shared);

// The engine the objects are made in: every area the data uses, started through the areas'
// own start-up on the null device (materials name their properties in the shader system's
// tables); the built-in shaders are not needed.
class WriterEngine
{
public:
    WriterEngine();
    ~WriterEngine();
    WriterEngine(const WriterEngine&) = delete;
    WriterEngine& operator=(const WriterEngine&) = delete;
    bool Started() const { return m_Started; }
    // Makes the data folder and points the shader system at the built-in resources folder
    // (the shaders' texts are read from it). False with the reason, also when the engine did
    // not start.
    bool Prepare(const std::string& folder, const std::string& builtinResources, std::string& error);

private:
    bool m_Started = false;
};

Zemra::GameObject* NewGameObject(FileContents& file, const char* name, const Vector3f& position,
                                 const Vector3f& scale = Vector3f(1, 1, 1));

// Where a rect transform lies in its parent's rectangle (the engine UI's layout values).
struct RectPlacement
{
    Vector2f anchorMin{0.5f, 0.5f};
    Vector2f anchorMax{0.5f, 0.5f};
    Vector2f pivot{0.5f, 0.5f};
    Vector2f anchoredPosition{0.0f, 0.0f};
    Vector2f sizeDelta{100.0f, 100.0f};
};
// Anchors and pivot all at `pin` (a point of the parent's rectangle, 0..1 each way), the object
// `size` large at `position` from it.
inline RectPlacement PinnedPlacement(Vector2f pin, Vector2f position, Vector2f size)
{
    RectPlacement placement;
    placement.anchorMin = placement.anchorMax = placement.pivot = pin;
    placement.anchoredPosition = position;
    placement.sizeDelta = size;
    return placement;
}
// A game object on `layer` whose transform is a rect transform, below `parent` (none: a root)
// and placed in the parent's rectangle.
Zemra::GameObject* NewRectObject(FileContents& file, const char* name, Zemra::GameObject* parent,
                                 const RectPlacement& placement, uint32_t layer);

template <class T> T* AddComponent(FileContents& file, Zemra::GameObject* go, int32_t classId)
{
    auto* component = file.Add(static_cast<T*>(Make(classId)));
    go->AddComponentInternal(component);
    return component;
}

// A square texture of `size` texels in `format`, its texels the caller's.
Texture2D* NewTexture(FileContents& file, const char* name, int size, int format);
// A square texture of four texels of one opaque colour.
Texture2D* NewSolidTexture(FileContents& file, const char* name, const unsigned char rgb[3]);
// A rectangle of 2 `halfWidth` by 2 `halfHeight` units centred on the origin in the x-y plane,
// its vertices coloured `rgb`, texture coordinates 0..1.
Mesh* NewQuadMesh(FileContents& file, const char* name, float halfWidth, float halfHeight,
                  const unsigned char rgb[3]);
// A mesh renderer drawing with the one material.
Zemra::MeshRenderer* AddRenderer(FileContents& file, Zemra::GameObject* go, Material* material);
// A material of the shader drawing `mainTexture`.
Material* NewMaterial(FileContents& file, Shader& shader, const char* name, Texture* mainTexture);
// A dynamic font `name` holding the font file at `fontFile` (its glyphs made as text needs
// them), with its material of the text shader (`material`). Null with the reason when the file
// is missing or no font.
Font* NewDynamicFont(FileContents& file, Shader& textShader, const std::string& fontFile, const char* name,
                     Material*& material, std::string& error);
// A built-in shader, its text read from the built-in resources; null (with the reason)
// when the file is missing.
Shader* NewBuiltinShader(FileContents& file, const std::string& name, std::string& error);
// The shaders scripts find by name (Shader.Find), from the built-in resources: the plain
// "Unlit/Transparent Colored" first, the toolkit's clipped ones, "Unlit/Text" and its clipped
// ones, and "GUI/Text Shader" last. False with the reason when one cannot be read.
bool NewToolkitShaders(FileContents& file, std::vector<std::pair<Shader*, std::string>>& shaders,
                       std::string& error);
// An audio clip named `name` holding a mono or stereo 16-bit WAV file image as it is stored
// (decompressed when loaded).
AudioClip* NewWavClip(FileContents& file, const char* name, const std::vector<uint8_t>& wav);
// The script asset of a class ("Namespace.Name" or "Name") of the game's assembly, or of the
// assembly named.
MonoScript* NewScript(FileContents& file, const char* className, const char* assemblyName = nullptr);
// A script behaviour of the script asset; its stored fields are the caller's.
MonoBehaviour* AddBehaviour(FileContents& file, Zemra::GameObject* go, MonoScript* script);

// What the global managers of "mainData" list.
struct GlobalManagerContents
{
    // The levels in build order, as paths whose file names are the scene names.
    std::vector<std::string> levels;
    // Every script asset of the data.
    std::vector<MonoScript*> scripts;
    // Every shader of the data by the name scripts find it by (Shader.Find).
    std::vector<std::pair<Shader*, std::string>> shaders;
    // Whether the data has a resources table.
    bool resources = false;
};
// The managers, made before the objects of the scenes (a behaviour made before the scripting
// manager would keep its script's cache from being released). The resources table, when one
// is made, or null.
Zemra::ResourceManager* MakeGlobalManagers(FileContents& file, const GlobalManagerContents& contents);
// Stored script fields as the engine's field rule lays them out: a bool is a byte aligned to 4,
// an object reference (file 0, local ID), a record its fields in order; the bytes follow the
// behaviour's own, which end aligned to 4.
class ScriptFields
{
public:
    explicit ScriptFields(const FileContents& file) : m_File(file) {}
    ScriptFields& Int(int32_t value)
    {
        m_Bytes.I32(value);
        return *this;
    }
    ScriptFields& Float(float value)
    {
        m_Bytes.F32(value);
        return *this;
    }
    ScriptFields& Bool(bool value)
    {
        m_Bytes.Bool(value).Align4();
        return *this;
    }
    // Length, UTF-8 bytes, aligned to 4.
    ScriptFields& String(const std::string& text)
    {
        m_Bytes.String(text).Align4();
        return *this;
    }
    ScriptFields& Reference(const Object* object)
    {
        m_Bytes.PPtr(0, static_cast<int32_t>(object != nullptr ? m_File.LocalId(object) : 0));
        return *this;
    }
    // UIRect's four free anchors (relative 0, 1, 0, 1) and its update mode (every frame).
    ScriptFields& FreeAnchors()
    {
        for (float relative : {0.0f, 1.0f, 0.0f, 1.0f})
            Reference(nullptr).Float(relative).Int(0);
        return Int(1);
    }
    // An object of the shared-assets file, through its external.
    ScriptFields& SharedReference(const FileContents& shared, const Object* object)
    {
        m_Bytes.PPtr(kSharedAssetsFileID, static_cast<int32_t>(shared.LocalId(object)));
        return *this;
    }
    // An object of this file, or of the shared-assets file (`shared`) through its external.
    ScriptFields& Asset(const FileContents* shared, const Object* object)
    {
        return shared != nullptr ? SharedReference(*shared, object) : Reference(object);
    }
    // An opaque colour (four floats).
    ScriptFields& Colour(const unsigned char rgb[3])
    {
        return Float(rgb[0] / 255.0f).Float(rgb[1] / 255.0f).Float(rgb[2] / 255.0f).Float(1.0f);
    }
    // A UIWidget's stored fields from its free anchors on: colour, pivot (the centre unless
    // given), size, depth, collider resizing (none unless asked), not hidden off screen, free
    // aspect (1).
    static constexpr int32_t kPivotTop = 1, kPivotLeft = 3, kPivotCentre = 4;
    ScriptFields& Widget(const unsigned char rgb[3], int32_t width, int32_t height, int32_t depth,
                         int32_t pivot = kPivotCentre, bool resizesCollider = false)
    {
        FreeAnchors().Colour(rgb).Int(pivot).Int(width).Int(height).Int(depth);
        return Bool(resizesCollider).Bool(false).Int(0).Float(1.0f);
    }
    std::vector<uint8_t> Bytes() const { return m_Bytes.Data(); }

private:
    const FileContents& m_File;
    ByteStreamBuilder m_Bytes;
};

// A sprite of an atlas: its pixel rectangle (from the texture's top left) and the border kept
// whole when sliced, the same on every side.
struct AtlasSprite
{
    std::string name;
    int32_t x = 0, y = 0, width = 0, height = 0, border = 0;
};
// UIAtlas: the material (an object of this file, or of `shared` when given) and its sprites.
std::vector<uint8_t> AtlasFields(const FileContents& file, const FileContents* shared, const Object* material,
                                 const std::vector<AtlasSprite>& sprites);
// UISprite: a sliced sprite `sprite` of the atlas behaviour `atlas` (an object of this file, or
// of `shared` when given) in `rgb`, `width` x `height` UI pixels at `depth`, its centre drawn.
std::vector<uint8_t> SlicedSpriteFields(const FileContents& file, const FileContents* shared,
                                        const Object* atlas, const std::string& sprite,
                                        const unsigned char rgb[3], int32_t width, int32_t height,
                                        int32_t depth);
// How a label fits its text to its box.
enum class LabelFit
{
    Shrinks,       // shrinking to fit the box
    GrowsWithText, // taking the size of its text each time it changes, from its left end (its place)
    ClampsOneLine, // one line at its size, cut at the box's edges (a text field's: the field keeps
                   // the end being typed in view)
    GrowsDown,     // its lines at its size, its width kept and its height taking theirs each time
                   // the text changes, down from its top edge (its place); its box collider, if it
                   // has one, sized with it (a column of lines that scrolls)
};
// UILabel: `text` in the dynamic font `font` (an object of this file, or of `shared` when given)
// at `fontSize`, in `rgb`, fitted to `width` x `height` UI pixels as `fit` says, at `depth`, with
// `lineSpacing` pixels between its lines and at most `maxLines` lines (0: as many as fit; one
// when it clamps). A `crisp` label shrinks its text by asking the font for smaller glyphs, which
// keep to whole pixels where the layout is drawn at the screen's own size; otherwise it scales
// the glyphs of its size. With `outline` the glyphs are drawn ringed two pixels wide in that colour.
std::vector<uint8_t> LabelFields(const FileContents& file, const FileContents* shared, const Object* font,
                                 const std::string& text, int32_t fontSize, const unsigned char rgb[3],
                                 int32_t width, int32_t height, int32_t depth, int32_t lineSpacing = 0,
                                 int32_t maxLines = 0, LabelFit fit = LabelFit::Shrinks, bool crisp = false,
                                 const unsigned char* outline = nullptr);
// UIButton: tinting the widget of `target` (an object of this file), the toolkit's default
// hover, pressed and disabled colours over 0.2 s; no sprite swaps, no pixel snapping, no click
// handlers stored (the game's code adds its own).
std::vector<uint8_t> ButtonFields(const FileContents& file, const Zemra::GameObject* target);
// UIGrid: `arrangement` (0 rows, 1 columns) of `perLine` a line (0: one line), in hierarchy
// order or by `sorting` (the grid's order: kGridSortedByName by the children's names), from the
// top left, cells of the size; not animated, `hideInactive`, kept within the panel or not.
constexpr int32_t kGridSortedByName = 1;
std::vector<uint8_t> GridFields(const FileContents& file, int32_t arrangement, int32_t perLine,
                                float cellWidth, float cellHeight, bool hideInactive, int32_t sorting = 0,
                                bool keepWithinPanel = false);
// UIToggle: in radio group `group` (0: none), showing `check` (a widget of this file) while
// checked, starting checked or not, switching at once, a group never left with none checked; no
// handlers; the older fields at their defaults.
std::vector<uint8_t> ToggleFields(const FileContents& file, int32_t group, const Object* check,
                                  bool startsActive);
// TweenPosition or TweenScale (one stored layout): once, linearly on the straight curve, from
// `from` to `to` (local) over
// `duration` seconds of game time without delay, in no group, with no finish handlers.
std::vector<uint8_t> Vector3TweenFields(const FileContents& file, const Vector3f& from, const Vector3f& to,
                                        float duration);
// A box collider over a widget of the size, which makes it take the UI camera's touches (a
// button without one shows as disabled).
void AddWidgetCollider(FileContents& file, Zemra::GameObject* go, int32_t width, int32_t height);
// UIInput: `label` (its text shows as the default); standard input (a password's, shown masked,
// when `password`), default return key and keyboard, shown, no validation or limit, kept in the
// player preferences under `savedAs` (empty: not saved), no tab target; white default text, the
// caret and selection colours; no handlers; no value.
std::vector<uint8_t> InputFields(const FileContents& file, const Object* label,
                                 const std::string& savedAs = std::string(), bool password = false);

// The toolkit's layer ("UI").
constexpr uint32_t kUILayer = 5;

// An orthographic camera of the half height, clear flags, background, depth and layers.
Zemra::Camera* AddCamera(FileContents& file, Zemra::GameObject* go, float halfHeight, int clearFlags,
                         const unsigned char rgb[3], float depth, uint32_t cullingMask);

// The stored fields of the toolkit's root behaviours, as the demo and the game's scenes use them.
// UIRoot: constrained to a `width` x `height` design that stays whole on the screen: a screen at
// least as wide as the design's aspect shows `height` virtual pixels over its height, a narrower
// one (a window taller than wide) the design's width over its width.
std::vector<uint8_t> FittedUIRootFields(const FileContents& file, int32_t width, int32_t height);
// UIPanel: no anchors, no clipping, depth 0, automatic render queues from 3000.
std::vector<uint8_t> UIPanelFields(const FileContents& file);
// A panel's clipping (the toolkit's values: 0 none, 3 soft clip), its region's size, the width
// of its soft edges, its depth, and the region's centre in the panel (its origin by default).
struct UIPanelClip
{
    int32_t clipping = 0;
    float width = 300.0f;
    float height = 200.0f;
    float softness = 4.0f;
    int32_t depth = 0;
    float x = 0.0f;
    float y = 0.0f;
};
std::vector<uint8_t> UIPanelFields(const FileContents& file, const UIPanelClip& clip);
// UISpriteAnimation (and the game's animation built on it): `fps` frames a second of the sprites
// named from `prefix`, looping or not, not pixel-perfect, forwards.
std::vector<uint8_t> SpriteAnimationFields(const FileContents& file, int32_t fps, const std::string& prefix,
                                           bool loop);
// UICamera: 3D UI events on every layer from the mouse, touches, keys and the controller.
std::vector<uint8_t> UICameraFields(const FileContents& file);
// The engine camera a UI camera drives: orthographic size 1, depth 2, clearing depth only,
// drawing the UI layer over the scene.
Zemra::Camera* AddUICamera(FileContents& file, Zemra::GameObject* go);
} // namespace DemoWriter
