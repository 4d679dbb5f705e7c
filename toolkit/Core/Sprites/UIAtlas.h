#pragma once
// The toolkit's sprite sheet: one material whose main texture holds many images, and the
// named rectangles (UISpriteData) that say where each lies. An atlas may name a replacement
// that answers every lookup in its place (see ReplacementChain.h): the material, sprite,
// list, texture and pixel-size members answer from the end of the chain; `replacement`,
// MarkSpriteListAsChanged and SortAlphabetically act on the atlas itself.
//
// Older stored atlases keep their records as UIAtlas::Sprite in `sprites`; the first member
// that needs the sprite list converts them (Upgrade). Sprite names are case-sensitive keys,
// looked up through a run-time name index rebuilt lazily.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Core/Tools/BetterList.h"
#include "toolkit/Core/Tools/TolkNameIndex.h"

#include <cstdint>

class UIAtlas : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIAtlas, ZemraEngine::MonoBehaviour)
public:
    // The coordinate kind of the older records: Pixels counts y down from the top of the
    // texture; TexCoords are 0..1 with y up from the bottom.
    enum class Coordinates : int32_t
    {
        Pixels = 0,
        TexCoords = 1,
    };

    // The older sprite record, converted into UISpriteData on first use.
    class Sprite : public zrt::Object
    {
        ZRT_CLASS(Sprite, zrt::Object)
    public:
        zrt::String* name = zrt::String::New("Zemra Bug");
        ZemraEngine::Rect outer = ZemraEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
        ZemraEngine::Rect inner = ZemraEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
        // Stored only.
        bool rotated = false;
        // Fractions of the outer width (left, right) and height (top, bottom).
        float paddingLeft = 0.0f;
        float paddingRight = 0.0f;
        float paddingTop = 0.0f;
        float paddingBottom = 0.0f;

        static Sprite* New() { return zrt::New<Sprite>(); }
        [[nodiscard]] bool hasPadding()
        {
            return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f;
        }
    };

    // ---- Stored ----
    ZemraEngine::Material* material = nullptr;
    zrt::List<UISpriteData*>* mSprites = zrt::List<UISpriteData*>::New();
    // Widget units per texture pixel, 0.25 to 4.
    float mPixelSize = 1.0f;
    UIAtlas* mReplacement = nullptr;
    Coordinates mCoordinates = Coordinates::Pixels;
    zrt::List<Sprite*>* sprites = zrt::List<Sprite*>::New();

    // ---- Run-time ----
    // premultipliedAlpha's answer: -1 not yet known, 0 no, 1 yes.
    int32_t mPMA = -1;
    // Sprite name to position in mSprites; trusted while it holds as many entries as the list.
    TolkNameIndex* mSpriteIndices = TolkNameIndex::New();

    ZemraEngine::Material* spriteMaterial();
    void set_spriteMaterial(ZemraEngine::Material* value);
    // The material's shader name contains "Premultiplied"; worked out once per material change.
    [[nodiscard]] bool premultipliedAlpha();
    // The list itself (after converting older records when it is empty).
    zrt::List<UISpriteData*>* spriteList();
    // Replaces the list; the name index is left alone.
    void set_spriteList(zrt::List<UISpriteData*>* value);
    // Null without a material.
    ZemraEngine::Texture* texture();
    float pixelSize();
    // Clamped to 0.25..4; a change makes everything drawn from the atlas rebuild.
    void set_pixelSize(float value);
    // This atlas's own replacement, no chain walk.
    UIAtlas* replacement() { return mReplacement; }
    // Itself counts as none; an atlas naming this one as its replacement loses that link first.
    void set_replacement(UIAtlas* value);

    // Exact, case-sensitive; null for a missing or empty name or one no record bears.
    UISpriteData* GetSprite(zrt::String* name);
    // Rebuilds the name index (a later record of a repeated name wins).
    void MarkSpriteListAsChanged();
    // By name, as the platform's text comparison orders them (letters before case).
    void SortAlphabetically();
    // The non-empty names, in list order.
    BetterList<zrt::String*>* GetListOfSprites();
    // A name equal to `match` ignoring case alone; else the names holding every
    // space-separated keyword of `match` (ignoring case).
    BetterList<zrt::String*>* GetListOfSprites(zrt::String* match);
    // `atlas` is this one or stands along its replacement chain; false for none.
    [[nodiscard]] bool References(UIAtlas* atlas);
    // Either names the other (or they are one); false when either is none.
    [[nodiscard]] static bool CheckIfRelated(UIAtlas* a, UIAtlas* b);
    // Makes the fonts drawing from this atlas (or its replacements) refresh.
    void MarkAsChanged();
    // Converts the older records when the list is empty and a material is set.
    [[nodiscard]] bool Upgrade();

private:
    // The end of a chain may itself lead on (a stored cycle), so what the end answers is
    // worked out without walking again.
    UIAtlas* ChainEnd();
    UISpriteData* FindSprite(zrt::String* name);
    BetterList<zrt::String*>* ListNames();
    // The end of the chain's upgrade step.
    [[nodiscard]] bool UpgradeSelf();
    // This atlas's own part of MarkAsChanged.
    void RefreshUsers();
};

ZRT_ENUM(UIAtlas::Coordinates);
