#include "Runtime/Fonts/FontInternalCalls.h"

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontBindings.h"
#include "Runtime/Fonts/NativeTextGenerator.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "base/Math/Color.h"

#include <cstddef>
#include <iterator>

namespace
{
// The scripting API's CharacterInfo (52 bytes): the flag sits in a 4-byte slot.
struct ScriptCharacterInfo
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    int32_t flipped;
};
static_assert(sizeof(ScriptCharacterInfo) == 52 && offsetof(ScriptCharacterInfo, flipped) == 48);
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8);

Font& FontOf(zrt::Object* self)
{
    return *ScriptingWrapperToNativeOrThrow<Font>(self);
}

// ---- Font --------------------------------------------------------------------------------------

zrt::Object* Font_get_material(zrt::Object* self)
{
    Object* material = PPtrToObject(FontOf(self).GetDefaultMaterialID());
    return material != nullptr && material->IsDerivedFromClassID(ClassID(Material))
               ? ScriptingObjectFromNative(material)
               : nullptr;
}

int32_t Font_HasCharacter(zrt::Object* self, int32_t c)
{
    return FontOf(self).HasCharacter(uint16_t(c)) ? 1 : 0;
}

zrt::ArrayBase* Font_get_fontNames(zrt::Object* self)
{
    return Scripting::StringArrayNew(FontOf(self).GetFontNames());
}

void Font_RequestCharactersInTexture(zrt::Object* self, zrt::String* characters, int32_t size, int32_t style)
{
    (void)FontRequestCharactersInTexture(FontOf(self), Scripting::StringToUTF8(characters), size, style);
}

int32_t Font_GetCharacterInfo(zrt::Object* self, int32_t ch, ScriptCharacterInfo* info, int32_t size,
                              int32_t style)
{
    CharacterInfo glyph;
    if (!FontGetCharacterInfo(FontOf(self), uint16_t(ch), glyph, size, style))
        return 0;
    info->index = int32_t(glyph.index);
    info->uv = glyph.uv;
    info->vert = glyph.vert;
    info->width = glyph.width;
    info->size = glyph.size;
    info->style = glyph.style;
    info->flipped = glyph.flipped ? 1 : 0;
    return 1;
}

int32_t Font_get_dynamic(zrt::Object* self)
{
    return FontOf(self).IsDynamic() ? 1 : 0;
}

int32_t Font_get_fontSize(zrt::Object* self)
{
    return FontOf(self).GetFontSize();
}

// ---- TextGenerator: the native record in the script object's first field ----------------------

NativeTextGenerator*& GeneratorSlot(zrt::Object* self)
{
    return *reinterpret_cast<NativeTextGenerator**>(reinterpret_cast<char*>(self) + sizeof(zrt::Object));
}

NativeTextGenerator& GeneratorOf(zrt::Object* self)
{
    NativeTextGenerator* generator = self != nullptr ? GeneratorSlot(self) : nullptr;
    if (generator == nullptr)
        RaiseNullException("GetRef");
    return *generator;
}

void TextGenerator_Init(zrt::Object* self)
{
    GeneratorSlot(self) = new NativeTextGenerator();
}

// The slot is cleared, so a second release of the same object frees nothing twice.
void TextGenerator_Dispose_cpp(zrt::Object* self)
{
    if (self == nullptr)
        return;
    NativeTextGenerator*& slot = GeneratorSlot(self);
    delete slot;
    slot = nullptr;
}

int32_t TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    zrt::Object* self, zrt::String* text, zrt::Object* font, const ColorRGBAf* color, int32_t fontSize,
    float scaleFactor, float lineSpacing, int32_t style, int32_t richText, int32_t resizeTextForBestFit,
    int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
    int32_t horizontalOverflow, int32_t updateBounds, int32_t anchor, float extentsX, float extentsY,
    float pivotX, float pivotY, int32_t generateOutOfBounds)
{
    NativeTextGenerator& generator = GeneratorOf(self);
    TextGenerationSettings settings;
    settings.font = ScriptingWrapperToNative<Font>(font);
    settings.color = ConvertColorToColor32(*color);
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText != 0;
    settings.resizeTextForBestFit = resizeTextForBestFit != 0;
    settings.resizeTextMinSize = resizeTextMinSize;
    settings.resizeTextMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds != 0;
    settings.anchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds != 0;
    (void)generator.Populate(Scripting::StringToUTF8(text), settings);
    return generator.IsValid() ? 1 : 0;
}

Rectf TextGenerator_get_rectExtents(zrt::Object* self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    return Rectf{0.0f, 0.0f, generator.GetExtentsWidth(), generator.GetExtentsHeight()};
}

// The count of results a query answers: the layout's when the last populate was valid.
template <class T> int32_t ValidCount(const NativeTextGenerator& generator, const std::vector<T>& results)
{
    return generator.IsValid() ? int32_t(results.size()) : 0;
}

int32_t TextGenerator_get_vertexCount(zrt::Object* self)
{
    return GeneratorOf(self).GetVertexCount();
}

int32_t TextGenerator_get_characterCount(zrt::Object* self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    return ValidCount(generator, generator.GetCharacters());
}

int32_t TextGenerator_get_lineCount(zrt::Object* self)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    return ValidCount(generator, generator.GetLines());
}

int32_t TextGenerator_get_fontSizeUsedForBestFit(zrt::Object* self)
{
    return GeneratorOf(self).GetFontSizeUsedForBestFit();
}

// The list fillers take the native arrays as they are (valid or not); a null list is
// refused before the record is looked at.
template <class T>
void FillResultList(zrt::Object* self, zrt::Object* list, ScriptingClassPtr elementClass,
                    const std::vector<T>& (NativeTextGenerator::*results)() const)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const std::vector<T>& records = (GeneratorOf(self).*results)();
    Scripting::FillValueList(list, elementClass, records.data(), int32_t(records.size()));
}

template <class T>
zrt::ArrayBase* ResultArray(zrt::Object* self, ScriptingClassPtr elementClass,
                            const std::vector<T>& (NativeTextGenerator::*results)() const)
{
    const NativeTextGenerator& generator = GeneratorOf(self);
    const std::vector<T>& records = (generator.*results)();
    return Scripting::ValueArrayNew(elementClass, records.data(), ValidCount(generator, records));
}

void TextGenerator_GetVerticesInternal(zrt::Object* self, zrt::Object* vertices)
{
    FillResultList(self, vertices, GetCoreScriptingClasses().uiVertex, &NativeTextGenerator::GetVertices);
}

zrt::ArrayBase* TextGenerator_GetVerticesArray(zrt::Object* self)
{
    return ResultArray(self, GetCoreScriptingClasses().uiVertex, &NativeTextGenerator::GetVertices);
}

void TextGenerator_GetCharactersInternal(zrt::Object* self, zrt::Object* characters)
{
    FillResultList(self, characters, GetCoreScriptingClasses().uiCharInfo,
                   &NativeTextGenerator::GetCharacters);
}

zrt::ArrayBase* TextGenerator_GetCharactersArray(zrt::Object* self)
{
    return ResultArray(self, GetCoreScriptingClasses().uiCharInfo, &NativeTextGenerator::GetCharacters);
}

void TextGenerator_GetLinesInternal(zrt::Object* self, zrt::Object* lines)
{
    FillResultList(self, lines, GetCoreScriptingClasses().uiLineInfo, &NativeTextGenerator::GetLines);
}

zrt::ArrayBase* TextGenerator_GetLinesArray(zrt::Object* self)
{
    return ResultArray(self, GetCoreScriptingClasses().uiLineInfo, &NativeTextGenerator::GetLines);
}

const EngineInternalCall kFontCalls[] = {
    ZEMRA_ENGINE_CALL(Font, get_material),
    ZEMRA_ENGINE_CALL(Font, HasCharacter),
    ZEMRA_ENGINE_CALL(Font, get_fontNames),
    ZEMRA_ENGINE_CALL(Font, RequestCharactersInTexture),
    ZEMRA_ENGINE_CALL(Font, GetCharacterInfo),
    ZEMRA_ENGINE_CALL(Font, get_dynamic),
    ZEMRA_ENGINE_CALL(Font, get_fontSize),
    ZEMRA_ENGINE_CALL(TextGenerator, Init),
    ZEMRA_ENGINE_CALL(TextGenerator, Dispose_cpp),
    ZEMRA_ENGINE_CALL(TextGenerator, INTERNAL_CALL_Populate_Internal_cpp),
    ZEMRA_ENGINE_CALL(TextGenerator, get_rectExtents),
    ZEMRA_ENGINE_CALL(TextGenerator, get_vertexCount),
    ZEMRA_ENGINE_CALL(TextGenerator, GetVerticesInternal),
    ZEMRA_ENGINE_CALL(TextGenerator, GetVerticesArray),
    ZEMRA_ENGINE_CALL(TextGenerator, get_characterCount),
    ZEMRA_ENGINE_CALL(TextGenerator, GetCharactersInternal),
    ZEMRA_ENGINE_CALL(TextGenerator, GetCharactersArray),
    ZEMRA_ENGINE_CALL(TextGenerator, get_lineCount),
    ZEMRA_ENGINE_CALL(TextGenerator, GetLinesInternal),
    ZEMRA_ENGINE_CALL(TextGenerator, GetLinesArray),
    ZEMRA_ENGINE_CALL(TextGenerator, get_fontSizeUsedForBestFit),
};
} // namespace

namespace Zemra
{
void AddFontInternalCalls()
{
    AddEngineInternalCallList(kFontCalls, std::size(kFontCalls));
}

void NotifyScriptFontTextureRebuilt(Font& font)
{
    ScriptingMethodPtr method = GetCoreScriptingClasses().fontInvokeTextureRebuilt;
    if (method == kScriptingMethodNone)
        return;
    zrt::Object* instance = ScriptingObjectFromNative(&font);
    if (instance == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.Invoke();
}
} // namespace Zemra
