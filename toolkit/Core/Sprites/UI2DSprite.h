#pragma once
// A widget drawing one of the engine's sprite assets (a texture, a rectangle and its trimming)
// through the sprite geometry, with an optional material or shader and a border given on the
// widget. With a fixed aspect the sprite keeps its proportions inside the widget (the draw
// region shrinks); `nextSprite` switches the sprite on the next update.

#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"

#include <cstdint>

class UI2DSprite : public UIBasicSprite
{
    ZRT_CLASS(UI2DSprite, UIBasicSprite)
public:
    // ---- Stored ----
    ZemraEngine::Sprite* mSprite = nullptr;
    ZemraEngine::Material* mMat = nullptr;
    // Used when there is no material.
    ZemraEngine::Shader* mShader = nullptr;
    // Texture pixels: left, bottom, right, top.
    ZemraEngine::Vector4 mBorder;
    bool mFixedAspect = false;
    ZemraEngine::Sprite* nextSprite = nullptr;
    // ---- Run-time: premultipliedAlpha's answer, -1 not yet known ----
    int32_t mPMA = -1;

    ZemraEngine::Sprite* sprite2D() { return mSprite; }
    void set_sprite2D(ZemraEngine::Sprite* value);
    ZemraEngine::Material* material() override { return mMat; }
    void set_material(ZemraEngine::Material* value) override;
    // The material's, else its own (the engine's "Unlit/Transparent Colored" until set).
    ZemraEngine::Shader* shader() override;
    void set_shader(ZemraEngine::Shader* value) override;
    ZemraEngine::Texture* mainTexture() override;
    [[nodiscard]] bool premultipliedAlpha() override;
    ZemraEngine::Vector4 border() override { return mBorder; }
    void set_border(const ZemraEngine::Vector4& value) override;
    ZemraEngine::Vector4 drawingDimensions() override;
    void MakePixelPerfect() override;
    void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                BetterList<ZemraEngine::Color32>* cols) override;
    void OnUpdate() override;

private:
    // The sprite's trimmed margins (left, bottom, right, top) in whole pixels.
    ZemraEngine::Vector4 Padding();
};
