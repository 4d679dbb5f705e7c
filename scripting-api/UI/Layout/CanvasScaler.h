#pragma once
// Sets the scale factor and the reference pixels per unit of the root canvas on its own game
// object every frame (and when enabled), writing to the canvas only when a value changes:
// - ConstantPixelSize: the scale factor as set;
// - ScaleWithScreenSize: the screen size against the reference resolution, matching the width,
//   the height or a mix of the two (on a log2 scale), or expanding (the smaller ratio) or
//   shrinking (the larger ratio) the canvas area to keep the reference's aspect;
// - ConstantPhysicalSize: the screen's dots per inch (the fallback when the screen does not
//   know them) over the physical unit's divisions of an inch, and reference pixels per unit
//   scaled from the default sprite density to that unit.
// A world-space canvas takes the dynamic pixels per unit as its scale factor. A nested canvas is
// left alone. Disabling restores scale factor 1 and reference pixels per unit 100.

#include "scripting-api/UI/Support/UIBehaviour.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Vectors.h"

#include <cstdint>

namespace ZemraEngine::UI
{
class CanvasScaler : public EventSystems::UIBehaviour
{
    ZRT_CLASS(CanvasScaler, EventSystems::UIBehaviour)
public:
    enum class ScaleMode : int32_t
    {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2,
    };
    enum class ScreenMatchMode : int32_t
    {
        MatchWidthOrHeight = 0,
        Expand = 1,
        Shrink = 2,
    };
    enum class Unit : int32_t
    {
        Centimeters = 0,
        Millimeters = 1,
        Inches = 2,
        Points = 3,
        Picas = 4,
    };

    static constexpr float kLogBase = 2.0f;

    // Stored, with each field's description.
    // "Determines how UI elements in the Canvas are scaled."
    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    // "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one
    // unit in the UI."
    float m_ReferencePixelsPerUnit = 100.0f;
    // "Scales all UI elements in the Canvas by this factor."
    float m_ScaleFactor = 1.0f;
    // "The resolution the UI layout is designed for. If the screen resolution is larger, the UI
    // will be scaled up, and if it's smaller, the UI will be scaled down. This is done in
    // accordance with the Screen Match Mode."
    Vector2 m_ReferenceResolution = Vector2(800.0f, 600.0f);
    // "A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't
    // fit the reference resolution."
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // "Determines if the scaling is using the width or height as reference, or a mix in between."
    // (0 to 1)
    float m_MatchWidthOrHeight = 0.0f;
    // "The physical unit to specify positions and sizes in."
    Unit m_PhysicalUnit = Unit::Points;
    // "The DPI to assume if the screen DPI is not known."
    float m_FallbackScreenDPI = 96.0f;
    // "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches
    // the 'Reference Pixels Per Unit' setting."
    float m_DefaultSpriteDPI = 96.0f;
    // "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as
    // Text."
    float m_DynamicPixelsPerUnit = 1.0f;
    // Run-time: the canvas, and the values last written to it.
    Canvas* m_Canvas = nullptr;
    float m_PrevScaleFactor = 1.0f;
    float m_PrevReferencePixelsPerUnit = 100.0f;

    // Plain accessors: a new value applies at the next update.
    ScaleMode uiScaleMode() { return m_UiScaleMode; }
    void set_uiScaleMode(ScaleMode value) { m_UiScaleMode = value; }
    float referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    float scaleFactor() { return m_ScaleFactor; }
    void set_scaleFactor(float value) { m_ScaleFactor = value; }
    Vector2 referenceResolution() { return m_ReferenceResolution; }
    void set_referenceResolution(Vector2 value) { m_ReferenceResolution = value; }
    ScreenMatchMode screenMatchMode() { return m_ScreenMatchMode; }
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    float matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    Unit physicalUnit() { return m_PhysicalUnit; }
    void set_physicalUnit(Unit value) { m_PhysicalUnit = value; }
    float fallbackScreenDPI() { return m_FallbackScreenDPI; }
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    float defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value; }
    float dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }

    void OnEnable() override;
    void OnDisable() override;

    // The virtual operations in their slot order.
    virtual void Update();
    virtual void Handle();
    virtual void HandleWorldCanvas();
    virtual void HandleConstantPixelSize();
    virtual void HandleScaleWithScreenSize();
    virtual void HandleConstantPhysicalSize();

protected:
    // Each writes to the canvas only a value other than the one it wrote last.
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float referencePixelsPerUnit);
};
ZRT_ENUM(CanvasScaler::ScaleMode);
ZRT_ENUM(CanvasScaler::ScreenMatchMode);
ZRT_ENUM(CanvasScaler::Unit);

void RegisterCanvasScalerClasses();
} // namespace ZemraEngine::UI
