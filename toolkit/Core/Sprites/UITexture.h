#pragma once
// A widget drawing a whole engine texture, or a normalised rectangle of it (pictures,
// backgrounds, render targets), through the sprite geometry: the texture or the material's
// main texture, a shader when there is no material, a border in texture pixels for sliced
// drawing, and an aspect ratio kept by shrinking the draw region. A texture or shader change
// while the widget has its draw call to itself goes straight to that draw call.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"

#include <cstdint>

class UITexture : public UIBasicSprite
{
    ZRT_CLASS(UITexture, UIBasicSprite)
public:
    // ---- Stored ----
    // Normalised texture coordinates (x, y, width, height).
    ZemraEngine::Rect mRect = ZemraEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
    ZemraEngine::Texture* mTexture = nullptr;
    ZemraEngine::Material* mMat = nullptr;
    ZemraEngine::Shader* mShader = nullptr;
    // Texture pixels: left, bottom, right, top.
    ZemraEngine::Vector4 mBorder;
    bool mFixedAspect = false;
    // ---- Run-time: premultipliedAlpha's answer, -1 not yet known ----
    int32_t mPMA = -1;

    ZemraEngine::Texture* mainTexture() override;
    void set_mainTexture(ZemraEngine::Texture* value) override;
    ZemraEngine::Material* material() override { return mMat; }
    // Clears the shader.
    void set_material(ZemraEngine::Material* value) override;
    ZemraEngine::Shader* shader() override;
    // Clears the material (unless handed to the widget's own draw call).
    void set_shader(ZemraEngine::Shader* value) override;
    [[nodiscard]] bool premultipliedAlpha() override;
    ZemraEngine::Vector4 border() override { return mBorder; }
    void set_border(const ZemraEngine::Vector4& value) override;
    ZemraEngine::Rect uvRect() { return mRect; }
    void set_uvRect(const ZemraEngine::Rect& value);
    [[nodiscard]] bool fixedAspect() { return mFixedAspect; }
    void set_fixedAspect(bool value);
    ZemraEngine::Vector4 drawingDimensions() override;
    void MakePixelPerfect() override;
    void OnFill(BetterList<ZemraEngine::Vector3>* verts, BetterList<ZemraEngine::Vector2>* uvs,
                BetterList<ZemraEngine::Color32>* cols) override;
    void OnUpdate() override;

private:
    // The widget has a draw call to itself and no material.
    [[nodiscard]] bool OwnsDrawCall();
};
