#include "tools/demo-data/DemoCanvas.h"

#include "Runtime/Filters/Sprite.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "scripting-api/UI/UIAssembly.h"
#include "tools/demo-data/DemoData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using namespace DemoWriter;

// The scripted UI's enums as they are stored.
constexpr int32_t kScaleWithScreenSize = 1;
constexpr int32_t kExpand = 1;
constexpr int32_t kUnitPoints = 3;
constexpr int32_t kImageSimple = 0;
constexpr int32_t kImageSliced = 1;
constexpr int32_t kImageFilled = 3;
constexpr int32_t kFillRadial360 = 4;
constexpr int32_t kOrigin360Top = 2;
constexpr int32_t kBlockingNone = 0;
constexpr int32_t kMiddleLeft = 3;
constexpr int32_t kFontStyleNormal = 0;
constexpr int32_t kWrap = 0;
constexpr int32_t kTruncate = 0;
constexpr int32_t kNavigationAutomatic = 3;
constexpr int32_t kTransitionColorTint = 1;
constexpr int32_t kTransitionSpriteSwap = 2;
constexpr int32_t kLeftToRight = 0;
constexpr int32_t kBottomToTop = 2;
constexpr int32_t kToggleFade = 1;
constexpr int32_t kMovementElastic = 1;
// The sprites' pixels per unit, the canvas's reference (one texel a canvas pixel).
constexpr float kSpritePixelsPerUnit = 100.0f;

MonoScript* NewUIScript(FileContents& file, const char* className)
{
    return NewScript(file, className, ZemraUI::kUIAssemblyName);
}

// A square texture of `size` texels of a shape: each texel white where `rim` holds for its
// centre (texels from the lower left), else grey at `inside`, its alpha the shape's `coverage`
// there (within 0 to 1); clamped at its edges, so a slice's outer texels do not blend with the
// other side's.
template <class Coverage, class Rim>
Texture2D* NewShapeTexture(FileContents& file, const char* name, int size, const unsigned char inside,
                           Coverage coverage, Rim rim)
{
    Texture2D* texture = NewTexture(file, name, size, kTexFormatRGBA32);
    texture->SetWrapMode(1);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float alpha = std::clamp(coverage(px, py), 0.0f, 1.0f);
            const uint8_t level = rim(px, py) ? 255 : inside;
            uint8_t* texel = pixels + (y * size + x) * 4;
            texel[0] = texel[1] = texel[2] = level;
            texel[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    return texture;
}

// A sprite of the whole texture with the border kept whole when sliced, its pivot in the
// middle; its mesh a quad whose texture coordinates follow from its positions.
Sprite* NewWholeSprite(FileContents& file, const char* name, Texture2D* texture, int size, float border)
{
    auto* sprite = file.Add(static_cast<Sprite*>(Make(ClassID(Sprite))));
    sprite->SetName(name);
    const float extent = float(size);
    sprite->SetRect(Rectf{0.0f, 0.0f, extent, extent});
    sprite->SetBorder(Vector4f(border, border, border, border));
    sprite->SetPixelsToUnits(kSpritePixelsPerUnit);
    SpriteMeshData& data = sprite->GetRenderData();
    data.texture = PPtr<Texture2D>(texture);
    data.textureRect = Rectf{0.0f, 0.0f, extent, extent};
    const float half = extent / 2.0f / kSpritePixelsPerUnit;
    data.vertices.resize(4);
    data.vertices[0].pos = Vector3f(-half, -half, 0);
    data.vertices[1].pos = Vector3f(-half, half, 0);
    data.vertices[2].pos = Vector3f(half, half, 0);
    data.vertices[3].pos = Vector3f(half, -half, 0);
    data.indices = {0, 1, 2, 2, 3, 0};
    // Texture pixel = position x pixels per unit + half the size.
    data.settingsRaw = 0x80;
    data.uvTransform = Vector4f(kSpritePixelsPerUnit, extent / 2.0f, kSpritePixelsPerUnit, extent / 2.0f);
    return sprite;
}

// The panel's frame: a rounded square (corner radius the slicing border), its rim white and its
// inside at the centre level, transparent beyond the corners.
Sprite* NewPanelSprite(FileContents& file)
{
    constexpr float size = float(kDemoCanvasSpriteSize);
    constexpr float radius = float(kDemoCanvasSpriteBorder);
    // Signed distance to the rounded square's outline, negative inside.
    const auto distance = [=](float x, float y)
    {
        const float qx = std::max(std::abs(x - size / 2.0f) - (size / 2.0f - radius), 0.0f);
        const float qy = std::max(std::abs(y - size / 2.0f) - (size / 2.0f - radius), 0.0f);
        const float outside = std::sqrt(qx * qx + qy * qy) - radius;
        const float inside =
            std::min(std::max(std::abs(x - size / 2.0f), std::abs(y - size / 2.0f)) - size / 2.0f, 0.0f);
        return qx > 0.0f || qy > 0.0f ? outside : inside;
    };
    Texture2D* texture = NewShapeTexture(
        file, "DemoCanvasPanel", kDemoCanvasSpriteSize, kDemoCanvasPanelCentreLevel,
        [&](float x, float y) { return 0.5f - distance(x, y); },
        [&](float x, float y) { return distance(x, y) > -float(kDemoCanvasRimTexels); });
    return NewWholeSprite(file, "DemoCanvasPanel", texture, kDemoCanvasSpriteSize, radius);
}

// The pie's disc: white, its edge smoothed over a texel.
Sprite* NewDiscSprite(FileContents& file)
{
    constexpr float half = kDemoCanvasSpriteSize / 2.0f;
    Texture2D* texture = NewShapeTexture(
        file, "DemoCanvasDisc", kDemoCanvasSpriteSize, 255,
        [=](float x, float y) { return half - std::hypot(x - half, y - half) + 0.5f; },
        [](float, float) { return true; });
    return NewWholeSprite(file, "DemoCanvasDisc", texture, kDemoCanvasSpriteSize, 0.0f);
}

// A graphic's stored fields: no material of its own (the canvas's default), its colour.
ScriptFields& GraphicFields(ScriptFields& fields, const unsigned char rgb[3])
{
    return fields.Reference(nullptr).Colour(rgb);
}

// An Image: the graphic's fields, the sprite (of the shared assets; none: the white texture), its
// type, no kept aspect, the centre filled, then the fill: method, amount, clockwise, origin.
std::vector<uint8_t> ImageFields(const FileContents& file, const FileContents& shared, const Sprite* sprite,
                                 const unsigned char rgb[3], int32_t type, float fillAmount = 1.0f,
                                 int32_t fillOrigin = 0)
{
    ScriptFields fields(file);
    GraphicFields(fields, rgb);
    if (sprite != nullptr)
        fields.SharedReference(shared, sprite);
    else
        fields.Reference(nullptr);
    fields.Int(type).Bool(false).Bool(true);
    fields.Int(kFillRadial360).Float(fillAmount).Bool(true).Int(fillOrigin);
    return fields.Bytes();
}

// A LayoutElement: not ignored, no minimum, the preferred size, no flexible share.
std::vector<uint8_t> LayoutElementFields(const FileContents& file, float preferredWidth,
                                         float preferredHeight, bool ignoreLayout = false)
{
    return ScriptFields(file)
        .Bool(ignoreLayout)
        .Float(-1.0f)
        .Float(-1.0f)
        .Float(preferredWidth)
        .Float(preferredHeight)
        .Float(-1.0f)
        .Float(-1.0f)
        .Bytes();
}

Zemra::GameObject* NewUIGraphicObject(FileContents& file, const char* name, Zemra::GameObject* parent,
                                      const RectPlacement& placement)
{
    Zemra::GameObject* go = NewRectObject(file, name, parent, placement, kUILayer);
    AddComponent<Zemra::UI::CanvasRenderer>(file, go, ClassID(CanvasRenderer));
    return go;
}

// The panel's children: the pie and the text the layout group places, the stripe it leaves alone.
void MakePanelChildren(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                       Zemra::GameObject* panel)
{
    const float pie = float(kDemoCanvasPieSize);
    RectPlacement piePlace;
    piePlace.sizeDelta = Vector2f(pie, pie);
    Zemra::GameObject* pieObject = NewUIGraphicObject(file, "Pie", panel, piePlace);
    file.SetScriptFields(AddBehaviour(file, pieObject, assets.image),
                         ImageFields(file, shared, assets.disc, kDemoCanvasPieRGB, kImageFilled,
                                     kDemoCanvasPieFill, kOrigin360Top));
    file.SetScriptFields(AddBehaviour(file, pieObject, assets.layoutElement),
                         LayoutElementFields(file, pie, pie));

    // White, in the dynamic font at its size, normal style, no best fit (its range 10 to 40),
    // centred on its box's middle line from the left, markup read, wrapped and cut at the box,
    // lines 1 apart.
    RectPlacement textPlace;
    textPlace.sizeDelta = Vector2f(float(kDemoCanvasTextWidth), pie);
    Zemra::GameObject* title = NewUIGraphicObject(file, "Title", panel, textPlace);
    const unsigned char white[3] = {255, 255, 255};
    ScriptFields text(file);
    GraphicFields(text, white);
    text.SharedReference(shared, assets.font).Int(kDemoCanvasFontSize).Int(kFontStyleNormal);
    text.Bool(false).Int(10).Int(40).Int(kMiddleLeft).Bool(true).Int(kWrap).Int(kTruncate).Float(1.0f);
    text.String(kDemoCanvasText);
    file.SetScriptFields(AddBehaviour(file, title, assets.text), text.Bytes());
    file.SetScriptFields(AddBehaviour(file, title, assets.layoutElement),
                         LayoutElementFields(file, float(kDemoCanvasTextWidth), pie));

    // Centred on the panel's right edge, higher than the panel.
    RectPlacement stripePlace;
    stripePlace.anchorMin = stripePlace.anchorMax = Vector2f(1.0f, 0.5f);
    stripePlace.sizeDelta = Vector2f(float(kDemoCanvasStripeWidth), float(kDemoCanvasStripeHeight));
    Zemra::GameObject* stripe = NewUIGraphicObject(file, "Stripe", panel, stripePlace);
    file.SetScriptFields(AddBehaviour(file, stripe, assets.image),
                         ImageFields(file, shared, nullptr, kDemoCanvasStripeRGB, kImageSimple));
    file.SetScriptFields(AddBehaviour(file, stripe, assets.layoutElement),
                         LayoutElementFields(file, -1.0f, -1.0f, true));
}

// An event's stored form: no stored calls.
ScriptFields& EmptyEvent(ScriptFields& fields)
{
    return fields.Int(0);
}

// A selectable's stored fields: automatic navigation, tinting `target` in the default greys
// (white, 245, 200, and 200 at `disabledAlpha` when disabled), multiplier 1, fading over `fade`
// seconds, or, given a `pressedSprite` of the shared assets, swapping its sprite for that one
// while pressed (no other state's sprite); the default trigger names, interactable.
ScriptFields& SelectableFields(ScriptFields& fields, const MonoBehaviour* target, float disabledAlpha = 1.0f,
                               float fade = 0.0f, const FileContents* shared = nullptr,
                               const Sprite* pressedSprite = nullptr)
{
    fields.Int(kNavigationAutomatic)
        .Reference(nullptr)
        .Reference(nullptr)
        .Reference(nullptr)
        .Reference(nullptr);
    fields.Int(pressedSprite != nullptr ? kTransitionSpriteSwap : kTransitionColorTint);
    for (float grey : {1.0f, 245.0f / 255.0f, 200.0f / 255.0f})
        fields.Float(grey).Float(grey).Float(grey).Float(1.0f);
    fields.Float(200.0f / 255.0f).Float(200.0f / 255.0f).Float(200.0f / 255.0f).Float(disabledAlpha);
    fields.Float(1.0f).Float(fade);
    fields.Reference(nullptr);
    if (pressedSprite != nullptr)
        fields.SharedReference(*shared, pressedSprite);
    else
        fields.Reference(nullptr);
    fields.Reference(nullptr);
    fields.String("Normal").String("Highlighted").String("Pressed").String("Disabled");
    return fields.Bool(true).Reference(target);
}

// A plain image object of `rgb` under `parent`.
MonoBehaviour* MakePlainImage(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                              const char* name, Zemra::GameObject* parent, const RectPlacement& place,
                              const unsigned char rgb[3])
{
    Zemra::GameObject* go = NewUIGraphicObject(file, name, parent, place);
    MonoBehaviour* image = AddBehaviour(file, go, assets.image);
    file.SetScriptFields(image, ImageFields(file, shared, nullptr, rgb, kImageSimple));
    return image;
}

// A placement over the whole of its parent less `inset` on each side (x and y).
RectPlacement Stretched(float insetX, float insetY)
{
    RectPlacement place;
    place.anchorMin = Vector2f(0.0f, 0.0f);
    place.anchorMax = Vector2f(1.0f, 1.0f);
    place.sizeDelta = Vector2f(-2.0f * insetX, -2.0f * insetY);
    return place;
}

// The third row's slider: its track the slider's own image, the fill and the handle in areas of
// their own (the handle's kept inside the track's ends), whole numbers, no events; the handle
// is the tinted target.
void MakeRowSlider(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                   Zemra::GameObject* row)
{
    const float insetY =
        (kDemoCanvasScrollRowPitch - kDemoCanvasScrollRowGap - kDemoCanvasSliderHeight) / 2.0f;
    Zemra::GameObject* go =
        NewUIGraphicObject(file, "Slider", row, Stretched(kDemoCanvasSliderInset, insetY));
    file.SetScriptFields(AddBehaviour(file, go, assets.image),
                         ImageFields(file, shared, nullptr, kDemoCanvasSliderRGB, kImageSimple));
    Zemra::GameObject* fillArea = NewRectObject(file, "Fill Area", go, Stretched(0.0f, 0.0f), kUILayer);
    MonoBehaviour* fill = MakePlainImage(file, shared, assets, "Fill", fillArea, Stretched(0.0f, 0.0f),
                                         kDemoCanvasSliderFillRGB);
    Zemra::GameObject* slideArea = NewRectObject(
        file, "Handle Slide Area", go, Stretched(kDemoCanvasSliderHandleWidth / 2.0f, 0.0f), kUILayer);
    RectPlacement handlePlace = Stretched(0.0f, 0.0f);
    handlePlace.sizeDelta = Vector2f(float(kDemoCanvasSliderHandleWidth), 0.0f);
    MonoBehaviour* handle =
        MakePlainImage(file, shared, assets, "Handle", slideArea, handlePlace, kDemoCanvasScrollHandleRGB);

    ScriptFields fields(file);
    SelectableFields(fields, handle);
    fields.Reference(fill->GetGameObjectPtr()->QueryTransform())
        .Reference(handle->GetGameObjectPtr()->QueryTransform());
    fields.Int(kLeftToRight).Float(kDemoCanvasSliderMin).Float(kDemoCanvasSliderMax).Bool(true);
    fields.Float(kDemoCanvasSliderValue);
    EmptyEvent(fields);
    file.SetScriptFields(AddBehaviour(file, go, assets.slider), fields.Bytes());
}

// A box of the toggle's size at the row's left side.
RectPlacement RowBoxPlacement()
{
    return PinnedPlacement(Vector2f(0.0f, 0.5f), Vector2f(float(kDemoCanvasSliderInset), 0.0f),
                           Vector2f(float(kDemoCanvasToggleSize), float(kDemoCanvasToggleSize)));
}

// The fifth row's button, its row seen through a canvas group that lets no control in it be
// used: half transparent, still taking the presses (so nothing behind it does), in no other group.
void MakeRowGroupButton(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                        Zemra::GameObject* row)
{
    auto* group = AddComponent<Zemra::UI::CanvasGroup>(file, row, ClassID(CanvasGroup));
    group->SetAlpha(kDemoCanvasGroupAlpha);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(true);
    group->SetIgnoreParentGroups(false);
    group->SetEnabled(true);
    MonoBehaviour* box =
        MakePlainImage(file, shared, assets, "Button", row, RowBoxPlacement(), kDemoCanvasToggleRGB);
    ScriptFields fields(file);
    SelectableFields(fields, box);
    EmptyEvent(fields);
    file.SetScriptFields(AddBehaviour(file, box->GetGameObjectPtr(), assets.button), fields.Bytes());
}

// The fourth row's toggle: its box the tinted target, its checkmark fading, in no group, on;
// and a button whose transition is a sprite swap.
void MakeRowToggle(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                   Zemra::GameObject* row)
{
    MonoBehaviour* box =
        MakePlainImage(file, shared, assets, "Toggle", row, RowBoxPlacement(), kDemoCanvasToggleRGB);
    Zemra::GameObject* go = box->GetGameObjectPtr();
    RectPlacement checkPlace;
    checkPlace.sizeDelta = Vector2f(float(kDemoCanvasCheckSize), float(kDemoCanvasCheckSize));
    MonoBehaviour* check =
        MakePlainImage(file, shared, assets, "Checkmark", go, checkPlace, kDemoCanvasCheckRGB);

    ScriptFields fields(file);
    SelectableFields(fields, box);
    fields.Int(kToggleFade).Reference(check).Reference(nullptr);
    EmptyEvent(fields).Bool(true);
    file.SetScriptFields(AddBehaviour(file, go, assets.toggle), fields.Bytes());

    // Beside it a button showing the panel's sliced frame, the disc while pressed.
    const RectPlacement swapPlace =
        PinnedPlacement(Vector2f(1.0f, 0.5f), Vector2f(-float(kDemoCanvasSliderInset), 0.0f),
                        Vector2f(float(kDemoCanvasSwapWidth), float(kDemoCanvasSwapHeight)));
    Zemra::GameObject* swap = NewUIGraphicObject(file, "Sprite Swap", row, swapPlace);
    MonoBehaviour* frame = AddBehaviour(file, swap, assets.image);
    file.SetScriptFields(frame, ImageFields(file, shared, assets.panel, kDemoCanvasToggleRGB, kImageSliced));
    ScriptFields swapFields(file);
    SelectableFields(swapFields, frame, 1.0f, 0.0f, &shared, assets.disc);
    EmptyEvent(swapFields);
    file.SetScriptFields(AddBehaviour(file, swap, assets.button), swapFields.Bytes());
}

// The scroll view's content: rows in two colours by turns, the first at the content's top; the
// third holds a slider, the fourth a toggle and a sprite-swapping button, the fifth a button in a
// canvas group.
void MakeScrollRows(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                    Zemra::GameObject* content)
{
    for (int32_t row = 0; row < kDemoCanvasScrollRows; ++row)
    {
        RectPlacement place;
        place.anchorMin = Vector2f(0.0f, 1.0f);
        place.anchorMax = place.pivot = Vector2f(1.0f, 1.0f);
        place.anchoredPosition =
            Vector2f(0.0f, -float(row * kDemoCanvasScrollRowPitch + kDemoCanvasScrollRowGap / 2));
        place.sizeDelta = Vector2f(0.0f, float(kDemoCanvasScrollRowPitch - kDemoCanvasScrollRowGap));
        Zemra::GameObject* go =
            NewUIGraphicObject(file, ("Row " + std::to_string(row + 1)).c_str(), content, place);
        const unsigned char* rgb = row % 2 == 0 ? kDemoCanvasScrollRowRGB : kDemoCanvasScrollAltRowRGB;
        file.SetScriptFields(AddBehaviour(file, go, assets.image),
                             ImageFields(file, shared, nullptr, rgb, kImageSimple));
        if (row == 2)
            MakeRowSlider(file, shared, assets, go);
        else if (row == 3)
            MakeRowToggle(file, shared, assets, go);
        else if (row == 4)
            MakeRowGroupButton(file, shared, assets, go);
    }
}

// The vertical scrollbar along the view's right edge: a selectable tinting its handle (automatic
// navigation, the default colours without a fade, no sprites, the default trigger names), its
// track the bar's own image, stored at value 1 and size 0.2, continuous.
MonoBehaviour* MakeScrollbar(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                             Zemra::GameObject* view)
{
    RectPlacement edge;
    edge.anchorMin = Vector2f(1.0f, 0.0f);
    edge.anchorMax = edge.pivot = Vector2f(1.0f, 1.0f);
    edge.sizeDelta = Vector2f(float(kDemoCanvasScrollBarWidth), 0.0f);
    Zemra::GameObject* bar = NewUIGraphicObject(file, "Scrollbar", view, edge);
    file.SetScriptFields(AddBehaviour(file, bar, assets.image),
                         ImageFields(file, shared, nullptr, kDemoCanvasScrollTrackRGB, kImageSimple));
    RectPlacement span;
    span.anchorMin = Vector2f(0.0f, 0.0f);
    span.anchorMax = Vector2f(1.0f, 1.0f);
    span.sizeDelta = Vector2f(0.0f, 0.0f);
    Zemra::GameObject* area = NewRectObject(file, "Sliding Area", bar, span, kUILayer);
    Zemra::GameObject* handle = NewUIGraphicObject(file, "Handle", area, span);
    auto* handleImage = AddBehaviour(file, handle, assets.image);
    file.SetScriptFields(handleImage,
                         ImageFields(file, shared, nullptr, kDemoCanvasScrollHandleRGB, kImageSimple));

    ScriptFields fields(file);
    SelectableFields(fields, handleImage);
    fields.Reference(handle->QueryTransform()).Int(kBottomToTop).Float(1.0f).Float(0.2f).Int(0);
    EmptyEvent(fields);
    MonoBehaviour* scrollbar = AddBehaviour(file, bar, assets.scrollbar);
    file.SetScriptFields(scrollbar, fields.Bytes());
    return scrollbar;
}

// The scroll view on the canvas's right side: its image masks the content and the scrollbar;
// vertical only, elastic (0.1 s), coasting (0.135 a second kept), one unit a wheel step.
void MakeScrollView(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                    Zemra::GameObject* root)
{
    const RectPlacement side = PinnedPlacement(
        Vector2f(1.0f, 1.0f), Vector2f(-float(kDemoCanvasScrollRight), -float(kDemoCanvasScrollTop)),
        Vector2f(float(kDemoCanvasScrollWidth), float(kDemoCanvasScrollHeight)));
    Zemra::GameObject* view = NewUIGraphicObject(file, "Scroll View", root, side);
    file.SetScriptFields(AddBehaviour(file, view, assets.image),
                         ImageFields(file, shared, nullptr, kDemoCanvasScrollRGB, kImageSimple));
    file.SetScriptFields(AddBehaviour(file, view, assets.mask), ScriptFields(file).Bool(true).Bytes());

    const RectPlacement top =
        PinnedPlacement(Vector2f(0.0f, 1.0f), Vector2f(0.0f, float(kDemoCanvasScrollOffset)),
                        Vector2f(float(kDemoCanvasScrollWidth - kDemoCanvasScrollBarWidth),
                                 float(kDemoCanvasScrollRows * kDemoCanvasScrollRowPitch)));
    Zemra::GameObject* content = NewRectObject(file, "Content", view, top, kUILayer);
    MakeScrollRows(file, shared, assets, content);
    MonoBehaviour* bar = MakeScrollbar(file, shared, assets, view);

    ScriptFields fields(file);
    fields.Reference(content->QueryTransform()).Bool(false).Bool(true).Int(kMovementElastic).Float(0.1f);
    fields.Bool(true).Float(0.135f).Float(1.0f).Reference(nullptr);
    fields.Reference(bar);
    EmptyEvent(fields);
    file.SetScriptFields(AddBehaviour(file, view, assets.scrollRect), fields.Bytes());
}

// A text of the field: `rgb`, in the dynamic font at the field's size, normal style, no best fit
// (its range 10 to 40), on the middle line from the left, no markup, wrapped and cut, lines 1
// apart, over the field less its inset.
MonoBehaviour* MakeFieldText(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                             Zemra::GameObject* field, const char* name, const unsigned char rgb[3],
                             const char* content)
{
    RectPlacement inset;
    inset.anchorMin = Vector2f(0.0f, 0.0f);
    inset.anchorMax = Vector2f(1.0f, 1.0f);
    inset.sizeDelta = Vector2f(-2.0f * kDemoCanvasFieldInset, -4.0f);
    Zemra::GameObject* go = NewUIGraphicObject(file, name, field, inset);
    ScriptFields text(file);
    GraphicFields(text, rgb);
    text.SharedReference(shared, assets.font).Int(kDemoCanvasFieldFontSize).Int(kFontStyleNormal);
    text.Bool(false).Int(10).Int(40).Int(kMiddleLeft).Bool(false).Int(kWrap).Int(kTruncate).Float(1.0f);
    text.String(content);
    MonoBehaviour* behaviour = AddBehaviour(file, go, assets.text);
    file.SetScriptFields(behaviour, text.Bytes());
    return behaviour;
}

// The input field in the canvas's upper right corner. Its selectable's settings are the
// defaults: automatic navigation, the colour tint (white, 245, 200 and a half-transparent 200
// grey, multiplier 1, 0.1 s), no sprites, the four trigger names, interactable, its own image
// the target. Then the text and the placeholder, a standard single-line field of any length
// (the asterisk is no stored field), no events, the default selection colour, no text, the
// caret at 1.7 blinks a second.
void MakeInputField(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets,
                    Zemra::GameObject* root)
{
    const RectPlacement corner = PinnedPlacement(
        Vector2f(1.0f, 1.0f), Vector2f(-float(kDemoCanvasFieldMargin), -float(kDemoCanvasFieldMargin)),
        Vector2f(float(kDemoCanvasFieldWidth), float(kDemoCanvasFieldHeight)));
    Zemra::GameObject* go = NewUIGraphicObject(file, "Input", root, corner);
    MonoBehaviour* image = AddBehaviour(file, go, assets.image);
    file.SetScriptFields(image, ImageFields(file, shared, nullptr, kDemoCanvasFieldRGB, kImageSimple));
    const unsigned char white[3] = {255, 255, 255};
    MonoBehaviour* text = MakeFieldText(file, shared, assets, go, "Text", white, "");
    MonoBehaviour* placeholder = MakeFieldText(file, shared, assets, go, "Placeholder",
                                               kDemoCanvasPlaceholderRGB, kDemoCanvasFieldPlaceholder);

    ScriptFields fields(file);
    SelectableFields(fields, image, 128.0f / 255.0f, 0.1f);
    fields.Reference(text).Reference(placeholder);
    // Content, input, keyboard and line types, the hidden mobile input line, the validation
    // and the limit; each event an empty list of stored calls.
    fields.Int(0).Int(0).Int(0).Int(0).Bool(false).Int(0).Int(0);
    EmptyEvent(EmptyEvent(fields));
    fields.Float(168.0f / 255.0f).Float(206.0f / 255.0f).Float(1.0f).Float(192.0f / 255.0f);
    fields.String("").Float(1.7f);
    file.SetScriptFields(AddBehaviour(file, go, assets.inputField), fields.Bytes());
}

// The event system: none selected first, navigation events sent, a drag from 5 pixels; the
// standalone module on the default axes and buttons at 10 repeats a second (not on a device),
// then the touch module (not where touches are not supported).
void MakeEventSystem(FileContents& file, const DemoCanvasAssets& assets)
{
    Zemra::GameObject* go = NewGameObject(file, "EventSystem", Vector3f(0, 0, 0));
    file.SetScriptFields(AddBehaviour(file, go, assets.eventSystem),
                         ScriptFields(file).Reference(nullptr).Bool(true).Int(5).Bytes());
    ScriptFields standalone(file);
    standalone.String("Horizontal").String("Vertical").String("Submit").String("Cancel");
    standalone.Float(10.0f).Bool(false);
    file.SetScriptFields(AddBehaviour(file, go, assets.standaloneInputModule), standalone.Bytes());
    file.SetScriptFields(AddBehaviour(file, go, assets.touchInputModule),
                         ScriptFields(file).Bool(false).Bytes());
}
} // namespace

std::vector<MonoScript*> DemoCanvasAssets::Scripts() const
{
    return {canvasScaler,
            graphicRaycaster,
            image,
            text,
            mask,
            horizontalLayoutGroup,
            layoutElement,
            eventSystem,
            standaloneInputModule,
            touchInputModule,
            scrollRect,
            scrollbar,
            slider,
            toggle,
            button,
            inputField};
}

void MakeDemoCanvasAssets(FileContents& shared, const Font* font, DemoCanvasAssets& out)
{
    out.panel = NewPanelSprite(shared);
    out.disc = NewDiscSprite(shared);
    out.font = font;
    out.canvasScaler = NewUIScript(shared, "ZemraEngine.UI.CanvasScaler");
    out.graphicRaycaster = NewUIScript(shared, "ZemraEngine.UI.GraphicRaycaster");
    out.image = NewUIScript(shared, "ZemraEngine.UI.Image");
    out.text = NewUIScript(shared, "ZemraEngine.UI.Text");
    out.mask = NewUIScript(shared, "ZemraEngine.UI.Mask");
    out.horizontalLayoutGroup = NewUIScript(shared, "ZemraEngine.UI.HorizontalLayoutGroup");
    out.layoutElement = NewUIScript(shared, "ZemraEngine.UI.LayoutElement");
    out.eventSystem = NewUIScript(shared, "ZemraEngine.EventSystems.EventSystem");
    out.standaloneInputModule = NewUIScript(shared, "ZemraEngine.EventSystems.StandaloneInputModule");
    out.touchInputModule = NewUIScript(shared, "ZemraEngine.EventSystems.TouchInputModule");
    out.scrollRect = NewUIScript(shared, "ZemraEngine.UI.ScrollRect");
    out.scrollbar = NewUIScript(shared, "ZemraEngine.UI.Scrollbar");
    out.slider = NewUIScript(shared, "ZemraEngine.UI.Slider");
    out.toggle = NewUIScript(shared, "ZemraEngine.UI.Toggle");
    out.button = NewUIScript(shared, "ZemraEngine.UI.Button");
    out.inputField = NewUIScript(shared, "ZemraEngine.UI.InputField");
}

void MakeDemoCanvas(FileContents& file, const FileContents& shared, const DemoCanvasAssets& assets)
{
    // The root: the canvas lays its rect transform out over the screen every frame; stored as it
    // lies on the reference frame.
    RectPlacement screen;
    screen.anchorMin = screen.anchorMax = Vector2f(0.0f, 0.0f);
    screen.anchoredPosition = Vector2f(kDemoCanvasReferenceWidth / 2.0f, kDemoCanvasReferenceHeight / 2.0f);
    screen.sizeDelta = Vector2f(kDemoCanvasReferenceWidth, kDemoCanvasReferenceHeight);
    Zemra::GameObject* root = NewRectObject(file, "Demo Canvas", nullptr, screen, kUILayer);
    auto* canvas = AddComponent<Zemra::UI::Canvas>(file, root, ClassID(Canvas));
    canvas->SetStoredRenderMode(Zemra::UI::kRenderModeScreenSpaceOverlay);
    canvas->SetEnabled(true);
    // Scaled with the screen from the reference frame, kept whole on it (as the toolkit's root
    // fits its layout): its height on a screen at least as wide, its width on a narrower one;
    // 100 reference pixels per unit; the physical mode's settings at their
    // defaults; dynamic bitmaps at 1 pixel a unit.
    ScriptFields scaler(file);
    scaler.Int(kScaleWithScreenSize).Float(kSpritePixelsPerUnit).Float(1.0f);
    scaler.Float(kDemoCanvasReferenceWidth).Float(kDemoCanvasReferenceHeight);
    scaler.Int(kExpand).Float(1.0f).Int(kUnitPoints).Float(96.0f).Float(96.0f).Float(1.0f);
    file.SetScriptFields(AddBehaviour(file, root, assets.canvasScaler), scaler.Bytes());
    // Reversed graphics ignored, nothing blocking, every layer.
    file.SetScriptFields(AddBehaviour(file, root, assets.graphicRaycaster),
                         ScriptFields(file).Bool(true).Int(kBlockingNone).Int(-1).Bytes());

    // The layout's band: the canvas's width and the reference height, centred over its height.
    // On a screen at least 4:3 wide it is the whole canvas; on a narrower one (taller than wide)
    // the bar and the fields keep their places beside the toolkit's layout, which the UI root
    // fits to the same band, instead of rising to the window's top.
    RectPlacement band;
    band.anchorMin = Vector2f(0.0f, 0.5f);
    band.anchorMax = Vector2f(1.0f, 0.5f);
    band.sizeDelta = Vector2f(0.0f, kDemoCanvasReferenceHeight);
    Zemra::GameObject* layout = NewRectObject(file, "Layout", root, band, kUILayer);

    const RectPlacement top =
        PinnedPlacement(Vector2f(0.5f, 1.0f), Vector2f(0.0f, -float(kDemoCanvasPanelTop)),
                        Vector2f(float(kDemoCanvasPanelWidth), float(kDemoCanvasPanelHeight)));
    Zemra::GameObject* panel = NewUIGraphicObject(file, "Panel", layout, top);
    file.SetScriptFields(AddBehaviour(file, panel, assets.image),
                         ImageFields(file, shared, assets.panel, kDemoCanvasPanelRGB, kImageSliced));
    // The mask shows its own graphic.
    file.SetScriptFields(AddBehaviour(file, panel, assets.mask), ScriptFields(file).Bool(true).Bytes());
    // The padding (left, right, top, bottom), the children on the middle line from the left, the
    // spacing, no forced expansion.
    ScriptFields group(file);
    for (int i = 0; i < 4; ++i)
        group.Int(kDemoCanvasPadding);
    group.Int(kMiddleLeft).Float(float(kDemoCanvasSpacing)).Bool(false).Bool(false);
    file.SetScriptFields(AddBehaviour(file, panel, assets.horizontalLayoutGroup), group.Bytes());
    MakePanelChildren(file, shared, assets, panel);
    MakeScrollView(file, shared, assets, layout);
    MakeInputField(file, shared, assets, layout);

    MakeEventSystem(file, assets);
}
