// A font file of the device (Liberation Sans) behind selector 0, and stored fonts written by
// the engine's own transfer behind selector 1: a static font with glyphs and kerning, and a
// dynamic font holding the same font file.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "testing/font-fuzz/FontFuzz.h"

#include <fstream>
#include <iterator>

namespace
{
std::vector<uint8_t> Selected(uint8_t selector, const std::vector<uint8_t>& rest)
{
    std::vector<uint8_t> bytes{selector};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

std::vector<uint8_t> Write(Font& font)
{
    return WriteFuzzTransfer([&](WriteTransfer& transfer) { font.TransferWrite(transfer); });
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    InitializeFontFuzzing();
    std::ifstream file(GetBuiltinFontFile(), std::ios::binary);
    const std::vector<uint8_t> fontFile{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
    if (!fontFile.empty())
    {
        std::vector<uint8_t> header{16, 0};
        header.insert(header.end(), fontFile.begin(), fontFile.end());
        seeds.Add("font-file", Selected(0, header));
    }

    Font* font = CreateObjectFromCode<Font>();
    font->Reset();
    font->SetName("static");
    font->SetFontSize(10);
    font->SetLineSpacing(12.0f);
    for (uint32_t ch : {uint32_t('A'), uint32_t('b'), uint32_t(' '), uint32_t(0x4E2D)})
    {
        CharacterInfo info;
        info.index = ch;
        info.uv = Rectf{0.0f, 0.5f, 0.25f, -0.25f};
        info.vert = Rectf{0.0f, 1.0f, 8.0f, -10.0f};
        info.width = 9.0f;
        font->GetCharacterRects().push_back(info);
    }
    font->GetKerningValues() = {{{'A', 'b'}, -1.0f}};
    seeds.Add("static-font", Selected(1, Write(*font)));

    if (!fontFile.empty())
    {
        font->GetCharacterRects().clear();
        font->SetName("dynamic");
        font->SetConvertCase(kDynamicFontConvertCase);
        font->SetFontSize(16);
        font->GetFontNames() = {"Liberation Sans"};
        font->GetFontData() = fontFile;
        seeds.Add("dynamic-font", Selected(1, Write(*font)));
    }
    DeleteObject(font);
}
