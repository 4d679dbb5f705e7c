#include "Runtime/Fonts/FontRegistration.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontsState.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "base/Utilities/Log.h"

#include <fstream>
#include <iterator>

namespace
{
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !out.empty();
}
} // namespace

Font* CreateDynamicFont(std::vector<uint8_t> bytes, const char* name, int32_t fontSize)
{
    float ascent = 0.0f, lineHeight = 0.0f;
    std::string family;
    if (!MeasureFontFileMetrics(bytes.data(), bytes.size(), fontSize, family, ascent, lineHeight))
        return nullptr;
    Font* font = CreateObjectFromCode<Font>(kMemFont);
    font->Reset();
    font->SetName(name);
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(fontSize);
    font->SetAscent(ascent);
    font->SetLineSpacing(lineHeight);
    font->GetFontData() = std::move(bytes);
    font->GetFontNames() = {family.empty() ? std::string(name) : family};
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return font;
}

Font* CreateDynamicFontFromFile(const std::string& path, const char* name, int32_t fontSize)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    return CreateDynamicFont(std::move(bytes), name, fontSize);
}

bool SetBuiltinFontFile(const std::string& path)
{
    Zemra::FontsState* area = Zemra::GetFontsState();
    if (area == nullptr)
    {
        ErrorString("The built-in font file is set while the font area runs");
        return false;
    }
    area->builtinFontFile = path;
    return true;
}

std::string GetBuiltinFontFile()
{
    const Zemra::FontsState* area = Zemra::GetFontsState();
    return area != nullptr ? area->builtinFontFile : std::string(Zemra::kDefaultBuiltinFontFile);
}

Font* CreateBuiltinFont()
{
    const std::string path = GetBuiltinFontFile();
    Font* font = CreateDynamicFontFromFile(path, kBuiltinFontName, 16);
    if (font == nullptr)
        ErrorString(("Could not load the built-in font from " + path).c_str());
    else
    {
        // The file stands for Arial: its face answers the searches for that family too.
        font->GetFontNames().push_back("Arial");
        const std::vector<uint8_t>& data = font->GetFontData();
        if (FontFace face = OpenMemoryFace(data.data(), data.size()))
        {
            FontFace& slot = font->GetFaceCache()[FontFaceKey{"Arial", GetFaceStyle(face)}];
            CloseFace(slot);
            slot = face;
        }
    }
    return font;
}

void RegisterBuiltinFontResource()
{
    Zemra::GetBuiltinResourceManager().SetCreator(ClassID(Font), kBuiltinFontName,
                                                  []() -> Object*
                                                  {
                                                      Font* font = GetBuiltinFont();
                                                      return font != nullptr ? font : CreateBuiltinFont();
                                                  });
}
