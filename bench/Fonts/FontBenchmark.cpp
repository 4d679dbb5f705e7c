// Text for the toolkit's labels: laying out a 2,000-character mixed Chinese and Latin
// rich-text label with wrapping into a text mesh (a cache miss), beside fetching the same
// label from the generator cache (a hit); and rasterising glyphs into a dynamic font's
// texture (render, turn, pack, upload), beside FreeType's bare rendering of the same glyphs.
// Runs on the recording device, with WenQuanYi Micro Hei at 24 pixels.

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/Fonts/TextMeshGenerator.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int32_t kSize = 24;
constexpr const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterObjectModelStartup();
    Zemra::RegisterGameCodeClasses();
    Zemra::RegisterCameraClasses();
    Zemra::RegisterFiltersClasses();
    RegisterGraphicsClasses();
    Zemra::RegisterFontClasses();
    Zemra::RegisterGfxDeviceStateStartup();
    RunStartupOrAbort(StartupLevel::Objects);
    static RecordingGfxDevice device;
    SetGfxDevice(&device);
}

Font* ChineseFont()
{
    // Made on first use; main deletes it before the engine stops.
    static Font* font = nullptr;
    if (font == nullptr)
    {
        StartEngine();
        font = CreateDynamicFontFromFile(kChineseFont, "bench", kSize);
    }
    return font;
}

// 2,000 characters: runs of Chinese (from 300 distinct characters), Latin words, spaces
// and bold and colour tags.
std::u16string MixedLabel()
{
    std::u16string text;
    int chinese = 0;
    while (text.size() < 2000)
    {
        text += u"<b>Player</b> ";
        for (int k = 0; k < 12; ++k)
            text.push_back(static_cast<char16_t>(0x4E00 + (chinese++ % 300)));
        text += u" <color=#ffcc00>123,456</color> chips ";
        for (int k = 0; k < 8; ++k)
            text.push_back(static_cast<char16_t>(0x4E00 + (chinese++ % 300)));
        text += u"\n";
    }
    text.resize(2000);
    // Cut tags would leave the markup unbalanced: end on a plain character.
    while (text.back() == u'>' || text.find(u'<', text.size() - 20) != std::u16string::npos)
        text.pop_back();
    while (text.size() < 2000)
        text.push_back(u'x');
    return text;
}

TextMeshGenerator* Label(Font* font, const std::u16string& text)
{
    return GetTextMeshGenerator(text, font, 0, 0, true, true, ColorRGBA32(255, 255, 255, 255), kSize, 600.0f,
                                4.0f, 1.0f, 0);
}

void BM_LabelUncached(benchmark::State& state)
{
    Font* font = ChineseFont();
    const std::u16string text = MixedLabel();
    Label(font, text); // glyphs into the texture once
    for (auto _ : state)
    {
        TextMeshGeneratorCache::Flush();
        benchmark::DoNotOptimize(Label(font, text));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_LabelUncached)->Unit(benchmark::kMicrosecond);

void BM_LabelCached(benchmark::State& state)
{
    Font* font = ChineseFont();
    const std::u16string text = MixedLabel();
    TextMeshGeneratorCache::Flush();
    Label(font, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(Label(font, text));
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_LabelCached)->Unit(benchmark::kMicrosecond);

std::u16string DistinctGlyphs(int count)
{
    std::u16string text;
    for (int k = 0; k < count; ++k)
        text.push_back(static_cast<char16_t>(0x5000 + k));
    return text;
}

// 100 new glyphs each time: the texture is emptied first (not timed).
void BM_RasteriseIntoTexture(benchmark::State& state)
{
    Font* font = ChineseFont();
    const std::u16string glyphs = DistinctGlyphs(100);
    for (auto _ : state)
    {
        state.PauseTiming();
        (void)font->ResetCachedTexture();
        state.ResumeTiming();
        (void)font->CacheFontForText(glyphs.data(), int32_t(glyphs.size()), kSize, 0, {});
    }
    state.SetItemsProcessed(state.iterations() * int64_t(glyphs.size()));
}
BENCHMARK(BM_RasteriseIntoTexture)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeRenderOnly(benchmark::State& state)
{
    Font* font = ChineseFont();
    const std::u16string glyphs = DistinctGlyphs(100);
    GlyphBitmap bitmap;
    for (auto _ : state)
        for (char16_t ch : glyphs)
            benchmark::DoNotOptimize(GetGlyphBitmap(*font, ch, kSize, 0, bitmap));
    state.SetItemsProcessed(state.iterations() * int64_t(glyphs.size()));
}
BENCHMARK(BM_FreeTypeRenderOnly)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TextMeshGeneratorCache::Flush();
    if (Font* font = ChineseFont())
        DeleteObject(font);
    SetGfxDevice(nullptr);
    StartupDriver::Shutdown();
    return 0;
}
