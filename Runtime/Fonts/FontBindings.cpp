#include "Runtime/Fonts/FontBindings.h"

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/TextLayout.h"

bool FontRequestCharactersInTexture(Font& font, std::string_view characters, int32_t size, int32_t style)
{
    const std::u16string units = UTF8ToUTF16(characters);
    return font.CacheFontForText(units.data(), static_cast<int32_t>(units.size()), size, style, {});
}

bool FontGetCharacterInfo(Font& font, uint32_t ch, CharacterInfo& info, int32_t size, int32_t style)
{
    if (!font.HasCharacterInTexture(ch, size, style))
        return false;
    info.index = ch;
    info.size = size;
    info.style = style;
    font.GetCharacterRenderInfo(ch, size, style, info.vert, info.uv, info.flipped);
    info.width = font.GetCharacterWidth(ch, size, style);
    return true;
}
