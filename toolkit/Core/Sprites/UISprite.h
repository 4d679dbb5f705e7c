#pragma once
// A widget drawing one named sprite of a toolkit atlas through the sprite geometry
// (UIBasicSprite): the image behind most button faces, frames and bars. Its record is found
// lazily by name and looked up afresh whenever the widget changes; trimmed padding moves the
// drawn rectangle in (scaled into the widget for simple and filled sprites, in widget units
// for sliced and advanced ones, ignored when tiled).

#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"
#include "toolkit/Core/Sprites/UISpriteData.h"

#include <cstdint>

class UISprite : public UIBasicSprite
{
    ZRT_CLASS(UISprite, UIBasicSprite)
public:
    // ---- Stored ----
    UIAtlas* mAtlas = nullptr;
    zrt::String* mSpriteName = nullptr;
    // Older form of the centre setting, converted at initialisation.
    bool mFillCenter = true;
    // ---- Run-time ----
    UISpriteData* mSprite = nullptr;
    // mSprite may be trusted.
    bool mSpriteSet = false;

    UIAtlas* atlas() { return mAtlas; }
    // Keeps the sprite name and finds it in the new atlas.
    void set_atlas(UIAtlas* value);
    zrt::String* spriteName() { return mSpriteName; }
    void set_spriteName(zrt::String* value);
    [[nodiscard]] bool isValid() { return GetAtlasSprite() != nullptr; }
    // The record drawn: by name, or the atlas's first one when the name is empty.
    UISpriteData* GetAtlasSprite();
    [[nodiscard]] bool fillCenter() { return centerType != AdvancedType::Invisible; }
    void set_fillCenter(bool value);

    ZemraEngine::Material* material() override;
    ZemraEngine::Vector4 border() override;
    float pixelSize() override;
    [[nodiscard]] bool premultipliedAlpha() override;
    ZemraEngine::Vector4 drawingDimensions() override;
    int32_t minWidth() override;
    int32_t minHeight() override;
    void MakePixelPerfect() override;
    void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                BetterList<ZemraEngine::Color32>* cols) override;
    void OnInit() override;
    void OnUpdate() override;

protected:
    void SetAtlasSprite(UISpriteData* sp);

private:
    // Padding added to the border of a sliced or advanced sprite's minimum size.
    int32_t MinSize(float borderSum, int32_t padding, int32_t base);
};
