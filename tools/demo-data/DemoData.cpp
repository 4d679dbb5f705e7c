#include "tools/demo-data/DemoData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "tools/demo-data/DemoCanvas.h"
#include "tools/demo-data/DemoCloth.h"
#include "tools/demo-data/DemoFeatures.h"
#include "tools/demo-data/DemoLighting.h"
#include "tools/demo-data/DemoLiveTextures.h"
#include "tools/demo-data/DemoNavigation.h"
#include "tools/demo-data/DemoOcclusion.h"
#include "tools/demo-data/DemoSkin.h"
#include "tools/demo-data/DemoTerrain.h"
#include "tools/demo-data/WriterSupport.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/Gradient.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Demo/DemoLayoutView.h"
#include "game/Demo/DemoSpinner.h"
#include "game/Demo/DemoTouchPad.h"
#include "platform/script-runtime/Metadata.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "testing/kinemot-blobs/BlobBuilder.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace
{
using namespace DemoWriter;

// A square texture of one colour inside a white border `border` texels wide.
Texture2D* NewBorderedTexture(FileContents& file, const char* name, int size, int border,
                              const unsigned char centre[3])
{
    Texture2D* texture = NewTexture(file, name, size, kTexFormatRGBA32);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool inBorder = std::min({x, y, size - 1 - x, size - 1 - y}) < border;
            uint8_t* texel = pixels + (y * size + x) * 4;
            for (int c = 0; c < 3; ++c)
                texel[c] = inBorder ? 255 : centre[c];
            texel[3] = 255;
        }
    return texture;
}

// Orange with a white border: the border shows the quad's edges as it turns.
Texture2D* NewQuadTexture(FileContents& file)
{
    return NewBorderedTexture(file, "DemoQuad", kDemoTextureSize, kDemoBorderTexels, kDemoQuadRGB);
}

// A mono 16-bit WAV of the demo's tone at 22,050 Hz: kDemoToneSeconds of a kDemoToneHz sine at
// half level, whole periods, so that it loops without a click.
std::vector<uint8_t> DemoToneWav()
{
    return AudioKitTest::SineWav(22050, 1, int(kDemoToneSeconds * 22050), kDemoToneHz, 0.5f);
}

AudioClip* NewToneClip(FileContents& file)
{
    return NewWavClip(file, "DemoTone", DemoToneWav());
}

// The tile's slide: kDemoSlideSeconds from kDemoSlideFromX to kDemoSlideToX at height
// kDemoSlideY (flat ends, so it eases in and out), then held there.
Zemra::AnimationClip* NewSlideClip(FileContents& file)
{
    auto* clip = file.Add(static_cast<Zemra::AnimationClip*>(Make(ClassID(AnimationClip))));
    clip->Reset();
    clip->SetName("DemoSlide");
    const struct
    {
        const char* property;
        float from, to;
    } axes[] = {{"m_LocalPosition.x", kDemoSlideFromX, kDemoSlideToX},
                {"m_LocalPosition.y", kDemoSlideY, kDemoSlideY},
                {"m_LocalPosition.z", 0.0f, 0.0f}};
    for (const auto& axis : axes)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe<float>(0.0f, axis.from));
        curve.AddKey(Keyframe<float>(kDemoSlideSeconds, axis.to));
        clip->SetCurve("", ClassID(Transform), 0, axis.property, &curve);
    }
    clip->SetWrapMode(Zemra::AnimationState::kClampForever);
    return clip;
}

// The atlas (its frame texture and material) and the scripts of the toolkit widgets on the UI
// root: an atlas sprite and a label over it.
struct DemoWidgetAssets
{
    Material* atlasMaterial = nullptr;
    MonoScript* atlas = nullptr;
    MonoScript* sprite = nullptr;
    MonoScript* label = nullptr;
    // The toolkit screen's behaviours.
    MonoScript* scrollView = nullptr;
    MonoScript* dragScrollView = nullptr;
    MonoScript* grid = nullptr;
    MonoScript* button = nullptr;
    MonoScript* slider = nullptr;
    MonoScript* toggle = nullptr;
    MonoScript* input = nullptr;
};

struct SharedAssets
{
    Material* quadMaterial = nullptr;
    Material* secondMaterial = nullptr;
    Material* fontMaterial = nullptr;
    Material* sparksMaterial = nullptr;
    Mesh* quad = nullptr;
    Font* font = nullptr;
    MonoScript* spinner = nullptr;
    AudioClip* tone = nullptr;
    Zemra::AnimationClip* slide = nullptr;
    // The toolkit's behaviours the scene holds.
    MonoScript* uiRoot = nullptr;
    MonoScript* uiPanel = nullptr;
    MonoScript* uiCamera = nullptr;
    MonoScript* uiViewport = nullptr;
    MonoScript* touchPad = nullptr;
    // The game's behaviour that keeps the main camera as large beside the UI root as laid out.
    MonoScript* cameraFit = nullptr;
    // The demo's behaviour that keeps a view camera beside the layout in a narrower window.
    MonoScript* layoutView = nullptr;
    // The atlas sprite and label on the UI root.
    DemoWidgetAssets widgets;
    // Every shader of the data, which scripts find by name (Shader.Find): the toolkit's
    // plain, clipped and text shaders among them.
    std::vector<std::pair<Shader*, std::string>> shaders;
    DemoTerrainAssets terrain;
    DemoCanvasAssets canvas;
    DemoNavigationAssets navigation;
    DemoClothAssets cloth;
    DemoReedAssets reed;
    DemoLiveTextureAssets live;
    // The engine's permission dialog, which the player puts up while a request is pending.
    MonoScript* authorizationDialog = nullptr;
    // The lit shaders of the occlusion view's room and the navigation view.
    DemoLitShaders lit;
    DemoFeaturesAssets features;
};

// The frame sprite's texture: a white border kDemoFrameBorder texels wide round a darker
// centre, both tinted by the sprite's colour.
Texture2D* NewFrameTexture(FileContents& file)
{
    const unsigned char centre[3] = {kDemoFrameCentreLevel, kDemoFrameCentreLevel, kDemoFrameCentreLevel};
    return NewBorderedTexture(file, "DemoFrame", kDemoFrameSize, kDemoFrameBorder, centre);
}

void MakeWidgetAssets(FileContents& file, Shader& unlit, DemoWidgetAssets& out)
{
    out.atlasMaterial = NewMaterial(file, unlit, "DemoAtlas", NewFrameTexture(file));
    out.atlas = NewScript(file, "UIAtlas");
    out.sprite = NewScript(file, "UISprite");
    out.label = NewScript(file, "UILabel");
    out.scrollView = NewScript(file, "UIScrollView");
    out.dragScrollView = NewScript(file, "UIDragScrollView");
    out.grid = NewScript(file, "UIGrid");
    out.button = NewScript(file, "UIButton");
    out.slider = NewScript(file, "UISlider");
    out.toggle = NewScript(file, "UIToggle");
    out.input = NewScript(file, "UIInput");
}

bool MakeSharedAssets(FileContents& file, const DemoDataOptions& options, SharedAssets& out,
                      std::string& error)
{
    if (!NewToolkitShaders(file, out.shaders, error))
        return false;
    Shader* unlit = out.shaders.front().first;
    Shader* text = out.shaders.back().first;
    out.quadMaterial = NewMaterial(file, *unlit, "DemoQuad", NewQuadTexture(file));
    out.secondMaterial =
        NewMaterial(file, *unlit, "DemoSecond", NewSolidTexture(file, "DemoSecond", kDemoSecondRGB));
    const unsigned char white[3] = {255, 255, 255};
    out.sparksMaterial = NewMaterial(file, *unlit, "DemoSparks", NewSolidTexture(file, "DemoSparks", white));
    out.quad = NewQuadMesh(file, "DemoQuad", 1.0f, 1.0f, white);

    out.font = NewDynamicFont(file, *text, options.fontFile, "DemoFont", out.fontMaterial, error);
    if (out.font == nullptr)
        return false;

    out.tone = NewToneClip(file);
    out.slide = NewSlideClip(file);
    out.spinner = NewScript(file, kDemoSpinnerClassName);
    out.uiRoot = NewScript(file, "UIRoot");
    out.uiPanel = NewScript(file, "UIPanel");
    out.uiCamera = NewScript(file, "UICamera");
    out.uiViewport = NewScript(file, "UIViewport");
    out.touchPad = NewScript(file, kDemoTouchPadClassName);
    out.cameraFit = NewScript(file, "LayoutCameraFit");
    out.layoutView = NewScript(file, kDemoLayoutViewClassName);
    MakeWidgetAssets(file, *unlit, out.widgets);
    MakeDemoCanvasAssets(file, out.font, out.canvas);
    if (!NewDemoLitShaders(file, out.shaders, out.lit, error))
        return false;
    MakeDemoNavigationAssets(file, *out.lit.diffuse, *out.lit.vertexLit, out.navigation);
    MakeDemoFeaturesAssets(file, *unlit, out.lit, out.features);
    MakeDemoClothAssets(file, *unlit, out.cloth);
    MakeDemoReedAssets(file, out.reed);
    MakeDemoLiveTextureAssets(file, *unlit, out.live);
    out.authorizationDialog = file.Add(static_cast<MonoScript*>(Make(ClassID(MonoScript))));
    out.authorizationDialog->SetName("UserAuthorizationDialog");
    out.authorizationDialog->Init(std::string(), "UserAuthorizationDialog", "ZemraEngine",
                                  zrt::kEngineAssemblyName, false);
    return MakeDemoTerrainAssets(file, out.shaders, out.terrain, error);
}

void MakeGlobalManagers(FileContents& file, const SharedAssets& shared)
{
    GlobalManagerContents contents;
    contents.levels = {"Assets/Demo.scene", std::string("Assets/") + kDemoSecondLevelName + ".scene",
                       std::string("Assets/") + kDemoFeaturesLevelName + ".scene"};
    contents.scripts = {shared.spinner,           shared.uiRoot,
                        shared.uiPanel,           shared.uiCamera,
                        shared.uiViewport,        shared.touchPad,
                        shared.terrain.script,    shared.navigation.walker,
                        shared.live.webcamScript, shared.authorizationDialog,
                        shared.cameraFit,         shared.layoutView};
    const DemoWidgetAssets& widgets = shared.widgets;
    for (MonoScript* script :
         {widgets.atlas, widgets.sprite, widgets.label, widgets.scrollView, widgets.dragScrollView,
          widgets.grid, widgets.button, widgets.slider, widgets.toggle, widgets.input})
        contents.scripts.push_back(script);
    for (MonoScript* script : shared.canvas.Scripts())
        contents.scripts.push_back(script);
    for (MonoScript* script : DemoFeaturesScripts(shared.features))
        contents.scripts.push_back(script);
    contents.shaders = shared.shaders;
    DemoWriter::MakeGlobalManagers(file, contents);
    MakeDemoQualitySettings(file);
    MakeDemoPhysics2DSettings(file);
}

// The label's layer, which the inset leaves out ("TransparentFX").
constexpr uint32_t kLabelLayer = 1;

// The inset: a second camera that UIViewport fits to the part of the screen between two
// markers, drawing the scene zoomed out on its own background.
void MakeInset(FileContents& file, const SharedAssets& shared, Zemra::Camera* mainCamera)
{
    Zemra::GameObject* topLeft =
        NewGameObject(file, "Inset Top Left", Vector3f(kDemoInsetLeft, kDemoInsetTop, 0));
    Zemra::GameObject* bottomRight =
        NewGameObject(file, "Inset Bottom Right", Vector3f(kDemoInsetRight, kDemoInsetBottom, 0));
    Zemra::GameObject* insetObject = NewGameObject(file, "Inset Camera", Vector3f(0, 0, -10));
    AddCamera(file, insetObject, kDemoInsetFullSize, Zemra::kClearSolidColor, kDemoInsetRGB, 1.0f,
              ~((1u << kLabelLayer) | (1u << kUILayer) | (1u << kDemoTerrainLayer) | (1u << kDemoFlagLayer) |
                (1u << kDemoOcclusionLayer)));
    MonoBehaviour* viewport = AddBehaviour(file, insetObject, shared.uiViewport);
    // Its size kept beside the layout as the main camera's is.
    (void)AddBehaviour(file, insetObject, shared.cameraFit);
    file.SetScriptFields(viewport, ScriptFields(file)
                                       .Reference(mainCamera)
                                       .Reference(topLeft->QueryTransform())
                                       .Reference(bottomRight->QueryTransform())
                                       .Float(kDemoInsetFullSize)
                                       .Bytes());
}

// An object on the UI layer below `parent`, at a local position in UI pixels.
Zemra::GameObject* NewUIObject(FileContents& file, const char* name, Zemra::GameObject* parent, float x,
                               float y)
{
    Zemra::GameObject* go = NewGameObject(file, name, Vector3f(x, y, 0));
    go->SetLayer(kUILayer);
    (void)go->QueryTransform()->SetParent(parent->QueryTransform(),
                                          Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
    return go;
}

// A sliced sprite of the atlas's frame, centred: radial fill of 1 not inverted, no flip, every
// part of an advanced sprite sliced; the atlas, the sprite's name, the centre drawn.
MonoBehaviour* AddFrameSprite(FileContents& file, const SharedAssets& shared, Zemra::GameObject* go,
                              const MonoBehaviour* atlas, const unsigned char rgb[3], int32_t width,
                              int32_t height, int32_t depth)
{
    MonoBehaviour* sprite = AddBehaviour(file, go, shared.widgets.sprite);
    ScriptFields fields(file);
    fields.Widget(rgb, width, height, depth);
    fields.Int(1).Int(4).Float(1.0f).Bool(false).Int(0);
    for (int i = 0; i < 5; ++i)
        fields.Int(1);
    fields.Reference(atlas).String(kDemoFrameSpriteName).Bool(true);
    file.SetScriptFields(sprite, fields.Bytes());
    return sprite;
}

// A white label in the dynamic font, centred in its box: crisp on the desktop only; no bitmap
// font; the text at its size, normal style, automatic alignment, markup read, no line limit; no
// effect (black, normal symbols, distance 1, 1); shrinking to fit; the font's material; no
// gradient (white to grey); no extra spacing; none of the older line fields. A field's label
// (`typedInto`) keeps one line at its size, cut at its edge, so that the field shows the end of
// a long line where the caret is rather than shrinking all of it.
MonoBehaviour* AddFontLabel(FileContents& file, const FileContents& sharedFile, const SharedAssets& shared,
                            Zemra::GameObject* go, const std::string& text, int32_t fontSize, int32_t width,
                            int32_t height, int32_t depth, bool typedInto = false)
{
    constexpr int32_t kShrinkContent = 0, kClampContent = 1;
    MonoBehaviour* label = AddBehaviour(file, go, shared.widgets.label);
    const unsigned char white[3] = {255, 255, 255};
    const unsigned char black[3] = {0, 0, 0};
    const unsigned char grey[3] = {179, 179, 179};
    ScriptFields fields(file);
    fields.Widget(white, width, height, depth);
    fields.Int(1).SharedReference(sharedFile, shared.font).Reference(nullptr).String(text);
    fields.Int(fontSize).Int(0).Int(0).Bool(true).Int(typedInto ? 1 : 0);
    fields.Int(0).Colour(black).Int(1).Float(1.0f).Float(1.0f).Int(typedInto ? kClampContent
                                                                             : kShrinkContent);
    fields.Reference(nullptr);
    fields.Bool(false).Colour(white).Colour(grey).Int(0).Int(0);
    fields.Bool(false).Int(0).Int(0).Float(0.0f).Bool(true);
    file.SetScriptFields(label, fields.Bytes());
    return label;
}

// The toolkit's own drawing on the UI root: an atlas (on an object of its own) holding one
// bordered frame sprite, a sliced sprite of it, and a label in the dynamic font over it. The
// atlas behaviour.
MonoBehaviour* MakeToolkitWidgets(FileContents& file, const FileContents& sharedFile,
                                  const SharedAssets& shared, Zemra::GameObject* root)
{
    Zemra::GameObject* atlasObject = NewGameObject(file, "Demo Atlas", Vector3f(0, 0, 0));
    MonoBehaviour* atlas = AddBehaviour(file, atlasObject, shared.widgets.atlas);
    file.SetScriptFields(
        atlas, AtlasFields(file, &sharedFile, shared.widgets.atlasMaterial,
                           {{kDemoFrameSpriteName, 0, 0, kDemoFrameSize, kDemoFrameSize, kDemoFrameBorder}}));

    AddFrameSprite(file, shared, NewUIObject(file, "Demo Frame", root, kDemoButtonX, kDemoButtonY), atlas,
                   kDemoButtonRGB, kDemoButtonWidth, kDemoButtonHeight, 0);
    AddFontLabel(file, sharedFile, shared, NewUIObject(file, "Demo Label", root, kDemoButtonX, kDemoButtonY),
                 kDemoButtonText, kDemoButtonFontSize, kDemoButtonWidth, kDemoButtonHeight, 1);
    return atlas;
}

// The toolkit screen's scroll view: a panel clipping a vertical scroll view, and in it a grid
// of numbered buttons, more than fit, each dragging the view.
void MakeScrollGrid(FileContents& file, const FileContents& sharedFile, const SharedAssets& shared,
                    Zemra::GameObject* root, const MonoBehaviour* atlas)
{
    const DemoWidgetAssets& widgets = shared.widgets;
    Zemra::GameObject* view = NewUIObject(file, "Demo Scroll View", root, kDemoScrollX, kDemoScrollY);
    UIPanelClip clip;
    clip.clipping = 3;
    clip.width = float(kDemoScrollWidth);
    clip.height = float(kDemoScrollHeight);
    clip.softness = kDemoScrollSoftness;
    clip.depth = 1;
    file.SetScriptFields(AddBehaviour(file, view, shared.uiPanel), UIPanelFields(file, clip));
    MonoBehaviour* scrollView = AddBehaviour(file, view, widgets.scrollView);
    // Vertical, momentum and spring, restricted within the panel, dragging even when it fits,
    // smooth start, elastic past the edges; wheel factor 0.25, momentum 35; no scroll bars
    // (shown only if needed); custom movement (1, 0); content pivot top left; no older forms
    // (an older form's scale of (1, 0, 0) would make the view horizontal as it wakes).
    ScriptFields viewFields(file);
    viewFields.Int(1).Int(2).Bool(true).Bool(false).Bool(true).Bool(true).Float(0.25f).Float(35.0f);
    viewFields.Reference(nullptr).Reference(nullptr).Int(1).Float(1.0f).Float(0.0f).Int(0);
    viewFields.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    file.SetScriptFields(scrollView, viewFields.Bytes());

    // The grid's first cell at the view's left inside the soft edge, its first line's buttons
    // touching the soft top edge: the view holds the buttons' own edges (not their cells') there,
    // so content placed a cell's margin lower would jump up at the first tap on a button. It
    // lays its children out at its start.
    Zemra::GameObject* gridObject = NewUIObject(
        file, "Demo Grid", view, (kDemoGridCellWidth - kDemoScrollWidth) / 2.0f + kDemoScrollSoftness,
        (kDemoScrollHeight - kDemoGridButtonHeight) / 2.0f - kDemoScrollSoftness);
    // Rows of kDemoGridPerLine, inactive children kept.
    file.SetScriptFields(
        AddBehaviour(file, gridObject, widgets.grid),
        GridFields(file, 0, kDemoGridPerLine, kDemoGridCellWidth, kDemoGridCellHeight, false));

    for (int i = 0; i < kDemoGridButtons; ++i)
    {
        const std::string number = std::to_string(i + 1);
        // Stored in order; the grid places them.
        Zemra::GameObject* button = NewUIObject(file, ("Button " + number).c_str(), gridObject, 0, 0);
        AddFrameSprite(file, shared, button, atlas, kDemoGridButtonRGB, kDemoGridButtonWidth,
                       kDemoGridButtonHeight, 0);
        AddWidgetCollider(file, button, kDemoGridButtonWidth, kDemoGridButtonHeight);
        // Its own sprite tinted.
        file.SetScriptFields(AddBehaviour(file, button, widgets.button), ButtonFields(file, button));
        file.SetScriptFields(AddBehaviour(file, button, widgets.dragScrollView),
                             ScriptFields(file).Reference(scrollView).Reference(nullptr).Bytes());
        AddFontLabel(file, sharedFile, shared, NewUIObject(file, "Label", button, 0, 0), number,
                     kDemoGridFontSize, kDemoGridButtonWidth, kDemoGridButtonHeight, 1);
    }
}

// The toolkit screen's value controls on the UI root: a slider (its track, fill and thumb), a
// toggle with its check mark, and an input field showing its default text.
void MakeValueControls(FileContents& file, const FileContents& sharedFile, const SharedAssets& shared,
                       Zemra::GameObject* root, const MonoBehaviour* atlas)
{
    const DemoWidgetAssets& widgets = shared.widgets;
    Zemra::GameObject* slider = NewUIObject(file, "Demo Slider", root, kDemoSliderX, kDemoSliderY);
    MonoBehaviour* track =
        AddFrameSprite(file, shared, slider, atlas, kDemoTrackRGB, kDemoSliderWidth, kDemoSliderHeight, 2);
    MonoBehaviour* fill = AddFrameSprite(file, shared, NewUIObject(file, "Fill", slider, 0, 0), atlas,
                                         kDemoFillRGB, kDemoSliderWidth, kDemoSliderHeight, 3);
    AddWidgetCollider(file, slider, kDemoSliderWidth, kDemoThumbHeight);
    Zemra::GameObject* thumb = NewUIObject(file, "Thumb", slider, 0, 0);
    const unsigned char white[3] = {255, 255, 255};
    AddFrameSprite(file, shared, thumb, atlas, white, kDemoThumbWidth, kDemoThumbHeight, 4);
    // The thumb, track and fill; the value, filling left to right, continuous, no change
    // handlers; none of the older fields (upgraded).
    ScriptFields sliderFields(file);
    sliderFields.Reference(thumb->QueryTransform()).Reference(track).Reference(fill).Float(kDemoSliderValue);
    sliderFields.Int(0).Int(0).Int(0).Reference(nullptr).Float(1.0f).Int(2).Bool(false);
    file.SetScriptFields(AddBehaviour(file, slider, widgets.slider), sliderFields.Bytes());

    Zemra::GameObject* toggle = NewUIObject(file, "Demo Toggle", root, kDemoToggleX, kDemoToggleY);
    AddFrameSprite(file, shared, toggle, atlas, kDemoTrackRGB, kDemoToggleSize, kDemoToggleSize, 2);
    AddWidgetCollider(file, toggle, kDemoToggleSize, kDemoToggleSize);
    MonoBehaviour* check = AddFrameSprite(file, shared, NewUIObject(file, "Check", toggle, 0, 0), atlas,
                                          kDemoCheckRGB, kDemoCheckSize, kDemoCheckSize, 3);
    // No group, the check mark shown when checked; starting checked.
    file.SetScriptFields(AddBehaviour(file, toggle, widgets.toggle), ToggleFields(file, 0, check, true));

    Zemra::GameObject* input = NewUIObject(file, "Demo Input", root, kDemoInputX, kDemoInputY);
    AddFrameSprite(file, shared, input, atlas, kDemoTrackRGB, kDemoInputWidth, kDemoInputHeight, 2);
    AddWidgetCollider(file, input, kDemoInputWidth, kDemoInputHeight);
    MonoBehaviour* text = AddFontLabel(file, sharedFile, shared, NewUIObject(file, "Label", input, 0, 0),
                                       kDemoInputText, kDemoGridFontSize,
                                       kDemoInputWidth - 2 * kDemoFrameBorder, kDemoInputHeight - 4, 3, true);
    // What is submitted stays in the preferences for the next run.
    file.SetScriptFields(AddBehaviour(file, input, widgets.input),
                         InputFields(file, text, kDemoInputSavedAs));
}

// A UI root on the "UI" layer: the root and its panel, and the UI camera with its event camera
// (orthographic, size 1, drawing the UI layer over the scene), and two touch pads.
void MakeUIRoot(FileContents& file, const FileContents& sharedFile, const SharedAssets& shared)
{
    Zemra::GameObject* root = NewGameObject(file, "UI Root", Vector3f(0, 0, 0));
    root->SetLayer(kUILayer);
    file.SetScriptFields(AddBehaviour(file, root, shared.uiRoot),
                         FittedUIRootFields(file, kDemoUIWidth, kDemoUIHeight));
    file.SetScriptFields(AddBehaviour(file, root, shared.uiPanel), UIPanelFields(file));

    Zemra::GameObject* cameraObject = NewGameObject(file, "Camera", Vector3f(0, 0, 0));
    cameraObject->SetLayer(kUILayer);
    (void)cameraObject->QueryTransform()->SetParent(
        root->QueryTransform(), Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
    AddUICamera(file, cameraObject);
    file.SetScriptFields(AddBehaviour(file, cameraObject, shared.uiCamera), UICameraFields(file));

    // Two touch pads on the root, which make themselves widgets with box colliders.
    const std::pair<const char*, float> pads[] = {{"Left Pad", kDemoLeftPadX}, {"Right Pad", kDemoRightPadX}};
    for (const auto& [name, x] : pads)
    {
        MonoBehaviour* behaviour =
            AddBehaviour(file, NewUIObject(file, name, root, x, kDemoPadY), shared.touchPad);
        file.SetScriptFields(behaviour,
                             ScriptFields(file).Int(kDemoPadWidth).Int(kDemoPadHeight).Int(1).Bytes());
    }
    const MonoBehaviour* atlas = MakeToolkitWidgets(file, sharedFile, shared, root);
    MakeScrollGrid(file, sharedFile, shared, root, atlas);
    MakeValueControls(file, sharedFile, shared, root, atlas);
}

// Sparks rising from a small ellipsoid on the right, below the tile, stored with emission off:
// the spinner switches it on through the engine API.
void MakeSparks(FileContents& file, const SharedAssets& shared)
{
    Zemra::GameObject* go = NewGameObject(file, kDemoSparksName, Vector3f(kDemoSparksX, kDemoSparksY, 0));
    auto* emitter =
        AddComponent<Zemra::EllipsoidParticleEmitter>(file, go, ClassID(EllipsoidParticleEmitter));
    emitter->SetEmit(false);
    emitter->m_MinSize = emitter->m_MaxSize = 0.25f;
    emitter->m_MinEnergy = 1.0f;
    emitter->m_MaxEnergy = 1.5f;
    emitter->m_MinEmission = emitter->m_MaxEmission = 30.0f;
    emitter->m_WorldVelocity = Vector3f(0, 1, 0);
    emitter->m_RndVelocity = Vector3f(0.4f, 0.2f, 0);
    emitter->m_Ellipsoid = Vector3f(0.2f, 0.1f, 0);
    auto* animator = AddComponent<Zemra::ParticleAnimator>(file, go, ClassID(ParticleAnimator));
    for (ColorRGBA32& key : animator->m_ColorAnimation)
        key = ColorRGBA32(kDemoSparksRGB[0], kDemoSparksRGB[1], kDemoSparksRGB[2], 255);
    auto* renderer = AddComponent<Zemra::ParticleRenderer>(file, go, ClassID(ParticleRenderer));
    renderer->Reset();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(shared.sparksMaterial->GetInstanceID()));
}

// The fountain: a module-based particle system whose cone (its forward axis turned up) sprays
// particles upward; it plays on awake.
void MakeFountain(FileContents& file, const SharedAssets& shared)
{
    Zemra::GameObject* go = NewGameObject(file, "Fountain", Vector3f(kDemoFountainX, kDemoFountainY, 0));
    // A quarter turn about x takes the forward axis (+z) to +y.
    go->QueryTransform()->SetRotation(Quaternionf(-0.70710677f, 0, 0, 0.70710677f));
    auto* system = AddComponent<Zemra::ParticleSystem>(file, go, ClassID(ParticleSystem));
    system->m_InitialModule.m_Lifetime.scalar = 1.0f;
    system->m_InitialModule.m_Speed.scalar = 1.5f;
    system->m_InitialModule.m_Size.scalar = 0.15f;
    system->m_InitialModule.m_Color.maxColor =
        ColorRGBA32(kDemoFountainRGB[0], kDemoFountainRGB[1], kDemoFountainRGB[2], 255);
    system->m_EmissionModule.m_Rate.scalar = 40.0f;
    system->m_ShapeModule.m_Angle = 12.0f;
    system->m_ShapeModule.m_Radius = 0.05f;
    // Over each particle's life its colour darkens from the start colour to kDemoFountainEndRGB
    // (white keeps the start colour for the first half) and its size grows from
    // kDemoFountainBirthSize to the start size.
    Gradient& fade = system->m_ColorModule.m_Gradient.maxGradient;
    fade.GetKey(1) = fade.GetKey(0) = ColorRGBA32(255, 255, 255, 255);
    fade.GetKey(2) = ColorRGBA32(kDemoFountainEndRGB[0], kDemoFountainEndRGB[1], kDemoFountainEndRGB[2], 255);
    fade.GetColorTime(0) = 0;
    fade.GetColorTime(1) = 32768;
    fade.GetColorTime(2) = 65535;
    fade.SetNumColorKeys(3);
    system->m_ColorModule.m_Gradient.minMaxState = Zemra::kMinMaxGradientGradient;
    system->m_ColorModule.SetEnabled(true);
    Zemra::MinMaxCurve& grow = system->m_SizeModule.m_Curve;
    grow.minMaxState = Zemra::kMinMaxCurve;
    grow.maxCurve = AnimationCurve();
    const float rise = 1.0f - kDemoFountainBirthSize;
    grow.maxCurve.AddKey(AnimationCurve::KeyframeType(0.0f, kDemoFountainBirthSize, rise, rise));
    grow.maxCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 1.0f, rise, rise));
    (void)grow.BuildOptimizedPolynomials();
    system->m_SizeModule.SetEnabled(true);
    auto* renderer = AddComponent<Zemra::ParticleSystemRenderer>(file, go, ClassID(ParticleSystemRenderer));
    renderer->Reset();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(shared.sparksMaterial->GetInstanceID()));
}

// The animated tile: an Animator whose controller's state "Slide" plays a clip moving its child
// tile kDemoAnimatorTravel units right over kDemoAnimatorSeconds, then holding it there; the
// spinner's cue (the trigger kDemoAnimatorCueTrigger) blends it over kDemoAnimatorTurnSeconds
// into "Return", which plays the clip backwards and holds the tile at its start. "Return" goes
// back to "Slide" on the same trigger, which its first transition has used up, so the tile
// stays. The clip's curves (the tile's local position) are sampled at both ends; the controller
// and clip are made with the runtime's blob builder and handed to the assets as copies.
void MakeAnimatedTile(FileContents& file, const SharedAssets& shared)
{
    constexpr const char* kTileName = "Animated Tile";
    kinemot::testing::BlobBuilder blob;
    auto* clip = file.Add(static_cast<Zemra::AnimationClip*>(Make(ClassID(AnimationClip))));
    clip->Reset();
    clip->SetName("DemoAnimatorSlide");
    clip->SetAnimationType(Zemra::AnimationClip::kGeneric);
    Zemra::GenericBinding position;
    position.path = kinemot::CRC32(kTileName);
    position.attribute = 1; // local position
    position.classID = uint16_t(ClassID(Transform));
    kinemot::ClipMuscleConstant muscle;
    muscle.m_Clip = blob.MakeClip({}, 0, {{0.0f, 0.0f, 0.0f}, {kDemoAnimatorTravel, 0.0f, 0.0f}},
                                  1.0f / kDemoAnimatorSeconds, 0.0f, {});
    muscle.m_StartTime = 0.0f;
    muscle.m_StopTime = kDemoAnimatorSeconds;
    (void)clip->SetMuscleClip(muscle, {position});

    kinemot::ControllerConstant* constant = blob.New<kinemot::ControllerConstant>();
    constant->m_Values = blob.Values({{kDemoAnimatorCueTrigger, kinemot::kTriggerType}});
    constant->m_DefaultValues = kinemot::CreateValueArray(*constant->m_Values, blob.Allocator());
    kinemot::LayerConstant* layer = blob.New<kinemot::LayerConstant>();
    layer->m_DefaultWeight = 1.0f;
    blob.SetPointerArray(constant->m_LayerCount, constant->m_LayerArray,
                         std::vector<kinemot::LayerConstant*>{layer});
    // Transition durations are in the state's own duration.
    const auto onCue = [&](uint32_t destination)
    {
        return blob.Transition(destination, {blob.Condition(kinemot::kConditionIf, kDemoAnimatorCueTrigger)},
                               kDemoAnimatorTurnSeconds / kDemoAnimatorSeconds);
    };
    kinemot::StateConstant* slide = blob.State("Slide", {onCue(1)}, blob.Tree({blob.Leaf(0)}), {0}, 0);
    kinemot::StateConstant* back = blob.State("Return", {onCue(0)}, blob.Tree({blob.Leaf(0)}), {0}, 0, -1.0f);
    blob.SetPointerArray(constant->m_StateMachineCount, constant->m_StateMachineArray,
                         std::vector<kinemot::StateMachineConstant*>{blob.Machine({slide, back})});
    auto* controller = file.Add(static_cast<Zemra::AnimatorController*>(Make(ClassID(AnimatorController))));
    controller->SetName("DemoAnimatorController");
    (void)controller->SetControllerConstant(*constant, {PPtr<Zemra::AnimationClip>(clip)});

    Zemra::GameObject* root =
        NewGameObject(file, kDemoAnimatorRootName, Vector3f(kDemoAnimatorX, kDemoAnimatorY, 0));
    auto* animator = AddComponent<Zemra::Animator>(file, root, ClassID(Animator));
    animator->Reset();
    animator->SetRuntimeAnimatorController(controller);
    Zemra::GameObject* tile =
        NewGameObject(file, kTileName, Vector3f(0, 0, 0), Vector3f(kDemoTileHalfSize, kDemoTileHalfSize, 1));
    (void)tile->QueryTransform()->SetParent(root->QueryTransform(), Zemra::kLocalPositionStays);
    AddComponent<Zemra::MeshFilter>(file, tile, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(shared.quad));
    AddRenderer(file, tile, shared.quadMaterial);
}

// The view cameras `names` of the scene keep their places beside the 4:3 layout in a window
// narrower than 4:3, where the layout is a band across the window's width: each keeps the shape
// and the picture it has at 4:3 instead of growing tall and narrow.
void KeepViewsBesideTheLayout(FileContents& file, const SharedAssets& shared,
                              const std::vector<std::string>& names)
{
    std::vector<Zemra::GameObject*> views;
    for (const auto& [object, localId] : file.Objects())
    {
        auto* go = dynamic_cast<Zemra::GameObject*>(object);
        if (go != nullptr && std::find(names.begin(), names.end(), go->GetName()) != names.end())
            views.push_back(go);
    }
    for (Zemra::GameObject* go : views)
        (void)AddBehaviour(file, go, shared.layoutView);
}

// The screen-space text over its nine-sliced box, on the main camera's GUI layer. Both stand
// at the middle of the viewport's bottom edge with no scale, so their pixel inset and offset
// place them from there; the text's larger z draws it over the box.
void MakeScreenText(FileContents& file, const SharedAssets& shared, Zemra::GameObject* cameraObject)
{
    AddComponent<Zemra::GUILayer>(file, cameraObject, ClassID(GUILayer));

    Zemra::GameObject* boxObject =
        NewGameObject(file, "Screen Text Box", Vector3f(0.5f, 0, 0), Vector3f(0, 0, 1));
    auto* box = AddComponent<Zemra::GUITexture>(file, boxObject, ClassID(GUITexture));
    box->Reset();
    const unsigned char centre[3] = {40, 50, 90};
    box->SetTexture(
        NewBorderedTexture(file, "DemoScreenBox", kDemoScreenBoxTexels, kDemoScreenBoxBorder, centre));
    box->SetPixelInset(Rectf{kDemoScreenBoxX, kDemoScreenBoxY, kDemoScreenBoxWidth, kDemoScreenBoxHeight});
    box->SetBorders(kDemoScreenBoxBorder, kDemoScreenBoxBorder, kDemoScreenBoxBorder, kDemoScreenBoxBorder);

    Zemra::GameObject* textObject =
        NewGameObject(file, "Screen Text", Vector3f(0.5f, 0, 1), Vector3f(0, 0, 1));
    auto* text = AddComponent<Zemra::GUIText>(file, textObject, ClassID(GUIText));
    text->Reset();
    text->SetText(kDemoScreenText);
    text->SetFont(shared.font);
    text->SetMaterial(shared.fontMaterial);
    text->SetFontSize(kDemoScreenTextSize);
    text->SetAnchor(3); // middle left
    text->SetPixelOffset(
        Vector2f(kDemoScreenBoxX + kDemoScreenTextInset, kDemoScreenBoxY + kDemoScreenBoxHeight / 2));
}

bool MakeFirstScene(FileContents& file, FileContents& sharedFile, const SharedAssets& shared,
                    int32_t featuresFrame, std::string& error)
{
    Zemra::GameObject* cameraObject = NewGameObject(file, "Main Camera", Vector3f(0, 0, -10));
    Zemra::Camera* camera =
        AddCamera(file, cameraObject, kDemoCameraHalfHeight, Zemra::kClearSolidColor, kDemoBackgroundRGB,
                  0.0f, ~((1u << kUILayer) | (1u << kDemoTerrainLayer) | (1u << kDemoOcclusionLayer)));
    AddComponent<AudioListener>(file, cameraObject, ClassID(AudioListener));
    (void)AddBehaviour(file, cameraObject, shared.cameraFit);
    MakeScreenText(file, shared, cameraObject);

    Zemra::GameObject* quad = NewGameObject(file, "Spinning Quad", Vector3f(0, 0, 0));
    AddComponent<Zemra::MeshFilter>(file, quad, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(shared.quad));
    AddRenderer(file, quad, shared.quadMaterial);
    file.SetScriptFields(AddBehaviour(file, quad, shared.spinner),
                         ScriptFields(file).Int(featuresFrame).Bytes());
    auto* sound = AddComponent<AudioSource>(file, quad, ClassID(AudioSource));
    sound->Reset();
    sound->SetAudioClip(shared.tone);
    sound->SetLoop(true);
    sound->SetVolume(kDemoToneVolume);

    // The tile: a small quad whose Animation component plays the slide by itself.
    Zemra::GameObject* tile = NewGameObject(file, "Sliding Tile", Vector3f(kDemoSlideFromX, kDemoSlideY, 0),
                                            Vector3f(kDemoTileHalfSize, kDemoTileHalfSize, 1));
    AddComponent<Zemra::MeshFilter>(file, tile, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(shared.quad));
    AddRenderer(file, tile, shared.quadMaterial);
    auto* animation = AddComponent<Zemra::Animation>(file, tile, ClassID(Animation));
    animation->SetClip(shared.slide);
    animation->AddClip(shared.slide, shared.slide->GetName(), Zemra::Animation::kNoFirstFrame,
                       Zemra::Animation::kNoLastFrame, false);

    // In front of the quad, so the label stays readable where they meet.
    Zemra::GameObject* label = NewGameObject(file, "Label", Vector3f(0, kDemoLabelY, -1));
    label->SetLayer(kLabelLayer);
    AddRenderer(file, label, shared.fontMaterial);
    auto* text = AddComponent<Zemra::TextMesh>(file, label, ClassID(TextMesh));
    text->Reset();
    text->SetText(kDemoLabelText);
    text->SetFont(shared.font);
    text->SetAnchor(4);    // middle centre
    text->SetAlignment(1); // centred lines
    text->SetCharacterSize(0.1f);
    text->SetColor(ColorRGBA32(255, 255, 255, 255));

    MakeSparks(file, shared);
    MakeFountain(file, shared);
    MakeAnimatedTile(file, shared);
    MakeInset(file, shared, camera);
    MakeUIRoot(file, sharedFile, shared);
    MakeDemoTerrainView(file, sharedFile, shared.terrain);
    MakeDemoCanvas(file, sharedFile, shared.canvas);
    MakeDemoNavigationView(file, shared.navigation);
    MakeDemoCloth(file, shared.cloth, shared.quad);
    MakeDemoReed(file, shared.reed, shared.quadMaterial);
    MakeDemoLiveTextureViews(file, *shared.quad, shared.live);
    MakeDemoLightmapSettings(file, shared.navigation.lightmap);
    if (!MakeDemoOcclusionView(file, sharedFile, *shared.lit.diffuse, error))
        return false;
    // The inset is framed by markers the main camera sees, so it follows the layout by itself.
    KeepViewsBesideTheLayout(file, shared, {"Terrain Camera", "Navigation Camera", kDemoOcclusionCameraName});
    return true;
}

void MakeSecondLevel(FileContents& file, const SharedAssets& shared)
{
    Zemra::GameObject* quad = NewGameObject(file, "Second Level Quad",
                                            Vector3f(kDemoSecondX, kDemoSecondY, 0), Vector3f(0.5f, 0.5f, 1));
    AddComponent<Zemra::MeshFilter>(file, quad, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(shared.quad));
    AddRenderer(file, quad, shared.secondMaterial);
}
// The features level: the screen's background, then its six views.
void MakeFeaturesLevel(FileContents& file, FileContents& sharedFile, const SharedAssets& shared)
{
    Zemra::GameObject* cameraObject = NewGameObject(file, "Main Camera", Vector3f(0, 0, -10));
    AddCamera(file, cameraObject, kDemoCameraHalfHeight, Zemra::kClearSolidColor, kDemoBackgroundRGB, 0.0f,
              0u);
    MakeDemoPhysics2DView(file, sharedFile, shared.features);
    MakeDemoTearingClothView(file, sharedFile, shared.features);
    MakeDemoNetworkView(file, sharedFile, shared.features);
    MakeDemoFrictionView(file, sharedFile, shared.features);
    MakeDemoDrillView(
        file, shared.navigation, shared.features.drill,
        NewDemoLitMaterial(sharedFile, shared.features, kDemoDrillWalkerName, kDemoDrillWalkerRGB, true),
        kDemoDrillViewport);
    MakeDemoGlowView(file, sharedFile, shared.features);
    MakeDemoLightmapSettings(file, shared.navigation.lightmap);
    // The screen's background still fills the whole window.
    KeepViewsBesideTheLayout(file, shared,
                             {"Physics 2D Camera", "Cloth Camera", "Network Camera", "Friction Camera",
                              "Drill Camera", "Glow Camera"});
}
} // namespace

bool WriteDemoData(const std::string& folder, const DemoDataOptions& options, std::string& error)
{
    WriterEngine engine;
    if (!engine.Prepare(folder, options.builtinResources, error))
        return false;

    FileContents shared(1), mainData(1), level(1), features(1);
    SharedAssets assets;
    if (!MakeSharedAssets(shared, options, assets, error))
        return false;
    MakeGlobalManagers(mainData, assets);
    if (!MakeFirstScene(mainData, shared, assets, options.featuresFrame, error))
        return false;
    MakeSecondLevel(level, assets);
    MakeFeaturesLevel(features, shared, assets);

    const std::filesystem::path base(folder);
    if (!WriteFile((base / kSharedAssets).string(), shared, nullptr) ||
        !WriteFile((base / "mainData").string(), mainData, &shared) ||
        !WriteFile((base / "level0").string(), level, &shared) ||
        !WriteFile((base / "level1").string(), features, &shared))
    {
        error = "cannot write the files into " + folder;
        return false;
    }
    return true;
}
