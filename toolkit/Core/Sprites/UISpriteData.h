#pragma once
// One sprite of an atlas: where it lies in the atlas texture (pixels, y counted down from the
// top), its unscalable border and the transparent padding trimmed from the untrimmed image.
// Scene data stores it field by field in this order.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>

class UISpriteData : public zrt::Object
{
    ZRT_CLASS(UISpriteData, zrt::Object)
public:
    // The lookup key.
    zrt::String* name = zrt::String::New("Sprite");
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t borderLeft = 0;
    int32_t borderRight = 0;
    int32_t borderTop = 0;
    int32_t borderBottom = 0;
    int32_t paddingLeft = 0;
    int32_t paddingRight = 0;
    int32_t paddingTop = 0;
    int32_t paddingBottom = 0;

    static UISpriteData* New() { return zrt::New<UISpriteData>(); }

    [[nodiscard]] bool hasBorder() { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
    [[nodiscard]] bool hasPadding() { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }

    void SetRect(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight);
    // Arguments left, bottom, right, top (not field order).
    void SetPadding(int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetBorder(int32_t left, int32_t bottom, int32_t right, int32_t top);
    // All thirteen fields.
    void CopyFrom(UISpriteData* sd);
    void CopyBorderFrom(UISpriteData* sd);
};
