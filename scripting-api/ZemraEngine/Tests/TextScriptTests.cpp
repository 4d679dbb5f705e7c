// Text from script code: a dynamic font's glyph requests, records and rebuild callbacks, text
// assets, the text generator (its colour conversion and its record's release), the text
// editor's copy and paste over the shell's clipboard, the labels of a GUI pass and the keyboard.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellClipboard.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace TextScriptTesting
{
using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::FontStyle;
using ZemraEngine::FontTextureRebuildCallback;
using ZemraEngine::GUIContent;
using ZemraEngine::GUILayout;
using ZemraEngine::GUIUtility;
using ZemraEngine::TextEditor;
using ZemraEngine::TextGenerationSettings;
using ZemraEngine::TextGenerator;
using ZemraEngine::TouchScreenKeyboard;
using ScriptFont = ZemraEngine::Font;
using ScriptCharacterInfo = ZemraEngine::CharacterInfo;

zrt::String* S(const char* text)
{
    return zrt::String::New(text);
}

class TextScriptTest : public MesaScriptPlayerTest
{
protected:
    void SetUp() override
    {
        MesaScriptPlayerTest::SetUp();
        if (IsSkipped())
            return;
        ShellClipboardSetText("");
        ::Font* font = CreateBuiltinFont();
        ASSERT_NE(font, nullptr);
        m_Font = zrt::Cast<ScriptFont>(ScriptingObjectFromNative(font));
    }

    ScriptFont* m_Font = nullptr;
};

TEST_F(TextScriptTest, RequestedGlyphsAreAnsweredWithTheirRecords)
{
    EXPECT_TRUE(m_Font->dynamic());
    EXPECT_EQ(m_Font->fontSize(), 16);
    zrt::Array<zrt::String*>* names = m_Font->fontNames();
    ASSERT_GE(names->Length(), 1);
    EXPECT_EQ(zrt::String::ToUTF8(names->begin()[names->Length() - 1]), "Arial");
    EXPECT_TRUE(m_Font->HasCharacter(u'A'));
    EXPECT_FALSE(m_Font->HasCharacter(u'\t'));

    ScriptCharacterInfo info;
    info.index = -7;
    EXPECT_FALSE(m_Font->GetCharacterInfo(u'Q', info, 20, FontStyle::Bold));
    EXPECT_EQ(info.index, -7) << "untouched";
    m_Font->RequestCharactersInTexture(S("Qj"), 20, FontStyle::Bold);
    ASSERT_TRUE(m_Font->GetCharacterInfo(u'Q', info, 20, FontStyle::Bold));
    EXPECT_EQ(info.index, int32_t(u'Q'));
    EXPECT_EQ(info.size, 20);
    EXPECT_EQ(info.style, 1);
    EXPECT_GT(info.width, 0.0f);
    EXPECT_GT(info.uv.width(), 0.0f);
    // The quad's height is negative: its top is yMin, its bottom yMax.
    EXPECT_LT(info.vert.height(), 0.0f);
    EXPECT_LT(info.vert.yMax(), info.vert.yMin());
    EXPECT_FALSE(m_Font->GetCharacterInfo(u'Q', info, 20, FontStyle::Normal)) << "another style";

    // The font made in code answers its own material, over its glyph texture.
    ZemraEngine::Material* own = m_Font->material();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->mainTexture(), nullptr);
    EXPECT_EQ(own->mainTexture()->GetInstanceID(),
              ScriptingWrapperToNative<::Font>(m_Font)->GetFontTexture()->GetInstanceID());
    AddBuiltinShader("GUI/Text Shader");
    ZemraEngine::Material* material =
        ZemraEngine::Material::New(ZemraEngine::Shader::Find("GUI/Text Shader"));
    ScriptingWrapperToNative<::Font>(m_Font)->SetDefaultMaterialID(material->GetInstanceID());
    EXPECT_EQ(m_Font->material(), material);
}

TEST_F(TextScriptTest, TheRebuildCallbackRunsOncePerRebuild)
{
    static int s_Rebuilds;
    s_Rebuilds = 0;
    m_Font->set_textureRebuildCallback(
        FontTextureRebuildCallback::New([](zrt::Object*) { ++s_Rebuilds; }, nullptr));
    m_Font->RequestCharactersInTexture(S("abc"), 16);
    EXPECT_EQ(s_Rebuilds, 0) << "room enough";
    // Every printable character at 90 pixels fills 256 x 256 many times over: the texture is
    // rebuilt larger, once for the request however often it grows.
    std::string printable;
    for (char c = '!'; c <= '~'; ++c)
        printable += c;
    m_Font->RequestCharactersInTexture(S(printable.c_str()), 90);
    EXPECT_EQ(s_Rebuilds, 1);
    ScriptCharacterInfo info;
    EXPECT_TRUE(m_Font->GetCharacterInfo(u'~', info, 90));
    m_Font->RequestCharactersInTexture(S("~"), 90);
    EXPECT_EQ(s_Rebuilds, 1) << "nothing new";
}

TEST_F(TextScriptTest, ATextAssetShowsItsBytesAsTextAndAsBytes)
{
    auto* asset = CreateObjectFromCode<::TextAsset>();
    (void)asset->AssignScript(std::string("h\xc3\xa9llo\0!", 8));
    auto* script = zrt::Cast<ZemraEngine::TextAsset>(ScriptingObjectFromNative(asset));
    // The text ends at the zero byte; the bytes keep it and what follows.
    zrt::String* text = script->text();
    ASSERT_EQ(text->Length(), 5);
    EXPECT_EQ(text->Chars()[1], 0xE9);
    zrt::Array<uint8_t>* bytes = script->bytes();
    ASSERT_EQ(bytes->Length(), 8);
    EXPECT_EQ(bytes->begin()[2], 0xA9);
    EXPECT_EQ(bytes->begin()[7], '!');
}

// The generator's colour goes to bytes rounded: below 0 gives 0, above 1 gives 255, any other
// value v the integer part of v x 255 + 0.5.
TEST_F(TextScriptTest, TheGeneratorRoundsItsColourToBytes)
{
    TextGenerator* generator = TextGenerator::New();
    TextGenerationSettings settings;
    settings.font = m_Font;
    settings.fontSize = 16;
    settings.lineSpacing = 1.0f;
    settings.scaleFactor = 1.0f;
    settings.generationExtents = ZemraEngine::Vector2(200, 50);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Color color;
        Color32 bytes;
    } cases[] = {
        {Color(1.2f, 0.5f, -0.1f, 1.0f), Color32(255, 128, 0, 255)},
        {Color(0.2f, 0.4f, 0.6f, 0.8f), Color32(51, 102, 153, 204)},
        {Color(0.998f, 0.002f, 0.0f, 1.0f), Color32(254, 1, 0, 255)},
        {Color(nan, 1.0f, 0.0f, 0.0f), Color32(0, 255, 0, 0)},
    };
    for (const auto& entry : cases)
    {
        settings.color = entry.color;
        EXPECT_TRUE(generator->Populate(S("AB"), settings));
        zrt::List<ZemraEngine::UIVertex>* verts = generator->verts();
        ASSERT_GT(verts->Count(), 0);
        ASSERT_EQ(verts->Count(), generator->vertexCount());
        for (const ZemraEngine::UIVertex& vertex : *verts)
        {
            const Color32 got = vertex.color;
            ASSERT_TRUE(got.Equals(entry.bytes)) << int(got.r) << " " << int(got.g) << " " << int(got.b)
                                                 << " " << int(got.a) << " for red " << entry.color.r;
        }
    }
    EXPECT_EQ(generator->lineCount(), 1);
    EXPECT_GT(generator->rectExtents().width(), 0.0f);
    // The list keeps its storage when it is large enough.
    auto* storage = generator->verts()->_items;
    settings.color = Color::white();
    (void)generator->Populate(S("CD"), settings);
    EXPECT_EQ(generator->verts()->_items, storage);
    generator->Dispose();
}

// The generator's record is released once: a second release frees nothing twice, and the
// released generator raises in every query.
TEST_F(TextScriptTest, AReleasedGeneratorRaisesAndReleasesOnce)
{
    TextGenerator* generator = TextGenerator::New(-5);
    EXPECT_EQ(generator->verts()->Count(), 0) << "a negative capacity counts as none";
    generator->Dispose();
    generator->Dispose();
    EXPECT_EQ(generator->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { generator->vertexCount(); }), "System.NullReferenceException: GetRef");
    EXPECT_EQ(RaisedBy([&] { (void)generator->Populate(S("A"), TextGenerationSettings()); }),
              "System.NullReferenceException: GetRef");
    generator->Finalize();
}

TEST_F(TextScriptTest, TheTextEditorCopiesAndPastesThroughTheShellsClipboard)
{
    TextEditor* copying = TextEditor::New();
    copying->content = GUIContent::New(S("room 42"));
    copying->Copy();
    EXPECT_EQ(ShellClipboardGetText(), "") << "nothing selected";
    copying->OnFocus();
    copying->Copy();
    EXPECT_EQ(ShellClipboardGetText(), "room 42");
    EXPECT_EQ(zrt::String::ToUTF8(GUIUtility::systemCopyBuffer()), "room 42");

    TextEditor* pasting = TextEditor::New();
    EXPECT_TRUE(pasting->Paste());
    EXPECT_EQ(zrt::String::ToUTF8(pasting->content->text()), "room 42");

    // Line breaks become spaces in a single-line editor; pasting replaces the selection.
    ShellClipboardSetText("a\r\nb\nc");
    pasting->OnFocus();
    EXPECT_TRUE(pasting->Paste());
    EXPECT_EQ(zrt::String::ToUTF8(pasting->content->text()), "a b c");
    EXPECT_EQ(pasting->pos, 5) << "the caret after what was pasted";
    EXPECT_EQ(pasting->selectPos, 5);
    // A password field's text never reaches the clipboard.
    pasting->isPasswordField = true;
    pasting->OnFocus();
    pasting->Copy();
    EXPECT_EQ(ShellClipboardGetText(), "a\r\nb\nc");
    GUIUtility::set_systemCopyBuffer(nullptr);
    EXPECT_EQ(ShellClipboardGetText(), "");
    EXPECT_FALSE(TextEditor::New()->Paste());
}

// In its GUI pass: two laid-out lines, then a label at a rectangle in the bottom right corner
// (pixels from the top left).
class LabelPainter : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LabelPainter, ZemraEngine::MonoBehaviour)
public:
    static constexpr float kCornerX = 40.0f;
    static constexpr float kCornerY = 44.0f;

    void Start()
    {
        auto* camera = ZemraEngine::GameObject::New("Eye")->AddComponent<ZemraEngine::Camera>();
        camera->set_clearFlags(ZemraEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(Color::black());
    }
    void OnGUI()
    {
        GUILayout::Label(S("MM"));
        GUILayout::Label(S("MM"));
        ZemraEngine::GUI::Label(ZemraEngine::Rect(kCornerX, kCornerY, 24.0f, 20.0f), S("MM"));
    }
};

// One laid-out line on the layout event, three on every other: the lines the layout did not
// place have no place to draw at.
class GrowingLabelPainter : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(GrowingLabelPainter, ZemraEngine::MonoBehaviour)
public:
    void Start()
    {
        auto* camera = ZemraEngine::GameObject::New("Eye")->AddComponent<ZemraEngine::Camera>();
        camera->set_clearFlags(ZemraEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(Color::black());
    }
    void OnGUI()
    {
        const bool layout = ZemraEngine::Event::current()->type() == ZemraEngine::EventType::Layout;
        for (int line = 0; line < (layout ? 1 : 3); ++line)
            GUILayout::Label(S("MM"));
    }
};

class GUILabelTest : public TextScriptTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<LabelPainter, GrowingLabelPainter>(); }
    void SetUpGfxDevice() override
    {
        TextScriptTest::SetUpGfxDevice();
        std::function<void()> areas = m_RegisterAreas;
        m_RegisterAreas = [areas]
        {
            areas();
            Zemra::RegisterIMGUIStartup();
        };
    }
    void SetUp() override
    {
        TextScriptTest::SetUp();
        if (IsSkipped())
            return;
        Zemra::GetBuiltinResourceManager().InitBuiltinResources();
    }

    // The width and height, whole pixels, of a laid-out line of "MM" in the label style (the
    // native defaults and its font; the style's record is freed at once, not by a finalizer
    // after the test).
    static std::pair<int, int> LineSize()
    {
        ZemraEngine::GUIStyle* measure = ZemraEngine::GUIStyle::New();
        const ZemraEngine::Vector2 size = measure->CalcSize(GUIContent::New(S("MM")));
        measure->Finalize();
        return {int(std::ceil(size.x)), int(std::lround(size.y))};
    }
    // Pixels brighter than the black background in columns [x0, x1) and rows [y0, y1) counted
    // from the top, as the GUI counts them.
    static int LitPixels(const std::vector<uint8_t>& frame, int x0, int x1, int y0, int y1)
    {
        int lit = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kFrameSize); ++y)
            for (int x = x0; x < x1; ++x)
                lit += Pixel(frame, x, kFrameSize - 1 - y)[0] > 96 ? 1 : 0;
        return lit;
    }
};

TEST_F(GUILabelTest, LabelsDrawInTheGuiPassLaidOutOneBelowTheOther)
{
    ZemraEngine::GameObject::New("Painter")->AddComponent<LabelPainter>();
    Frame();
    const std::vector<uint8_t> frame = DrawnFrame();
    // The laid-out lines are as large as the label style makes their text.
    const auto [width, line] = LineSize();
    ASSERT_GT(line, 4);
    ASSERT_LT(2 * line, int(LabelPainter::kCornerY));
    ASSERT_LT(width + 2, int(LabelPainter::kCornerX));
    EXPECT_GT(LitPixels(frame, 0, width, 0, line), 0) << "first line";
    EXPECT_GT(LitPixels(frame, 0, width, line, 2 * line), 0) << "second line, below the first";
    EXPECT_EQ(LitPixels(frame, 0, width, 2 * line, kFrameSize), 0) << "nothing below the two lines";
    EXPECT_EQ(LitPixels(frame, width + 2, kFrameSize, 0, int(LabelPainter::kCornerY)), 0)
        << "nothing right of the lines";
    EXPECT_GT(
        LitPixels(frame, int(LabelPainter::kCornerX), kFrameSize, int(LabelPainter::kCornerY), kFrameSize), 0)
        << "the label at its rectangle";

    // Outside a GUI pass there is nothing to draw into.
    LogCapture log;
    GUILayout::Label(S("fps 60"));
    ZemraEngine::GUI::Label(ZemraEngine::Rect(0, 0, 100, 20), S("tips"));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "You can only call GUI functions from inside OnGUI."));
}

TEST_F(GUILabelTest, LinesTheLayoutDidNotPlaceAreNotDrawn)
{
    ZemraEngine::GameObject::New("Painter")->AddComponent<GrowingLabelPainter>();
    LogCapture log;
    Frame();
    const std::vector<uint8_t> frame = DrawnFrame();
    const auto [width, line] = LineSize();
    ASSERT_GT(line, 4);
    EXPECT_GT(LitPixels(frame, 0, width, 0, line), 0) << "the line the layout placed";
    EXPECT_EQ(LitPixels(frame, 0, kFrameSize, line, kFrameSize), 0) << "nothing below it";
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TextScriptTest, AKeyboardWithoutItsRecordReadsAsAbsent)
{
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Open(S("abc"));
    EXPECT_TRUE(keyboard->active());
    EXPECT_EQ(zrt::String::ToUTF8(keyboard->text()), "abc");
    keyboard->set_text(S("xyz"));
    EXPECT_EQ(zrt::String::ToUTF8(keyboard->text()), "xyz");
    EXPECT_FALSE(keyboard->done());
    keyboard->Destroy();
    keyboard->Destroy();
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(zrt::String::ToUTF8(keyboard->text()), "");
    EXPECT_FALSE(keyboard->active());
    EXPECT_FALSE(keyboard->done());
    EXPECT_FALSE(keyboard->wasCanceled());
    keyboard->set_active(true);
    EXPECT_FALSE(keyboard->active());
}

TEST_F(TextScriptTest, TheOnScreenKeyboardIsSupportedUnlessTheDeviceSwitchSaysNo)
{
    EXPECT_TRUE(TouchScreenKeyboard::isSupported());
    SettingsTesting::Set("device.keyboard_supported", "no");
    EXPECT_FALSE(TouchScreenKeyboard::isSupported());
    SettingsTesting::Clear();
    EXPECT_TRUE(TouchScreenKeyboard::isSupported());
}
} // namespace TextScriptTesting

using TextScriptTesting::LabelPainter;
ZRT_BEGIN_CLASS(LabelPainter, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(OnGUI);
ZRT_END_CLASS()

using TextScriptTesting::GrowingLabelPainter;
ZRT_BEGIN_CLASS(GrowingLabelPainter, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(OnGUI);
ZRT_END_CLASS()
