// The demo data folder written by the writer and run by the player for 60 frames on Mesa's
// software driver, headless: the screenshots of frames 1 and 60 show the quad (its colour,
// its place, its turn), the label's text, the inset a viewport camera draws between two
// markers, the scripted UI's canvas, the screen text over its box, the reed its bones bend and, from frame
// 31 on, the additively loaded second level; the log holds no error.

#include "Classes/App/AppController.h"
#include "Classes/App/AppState.h"
#include "Classes/App/Tests/DemoRunFixture.h"
#include "Classes/App/Tests/Screenshots.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ScriptingObjectBindings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/PlayerRunState.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/Response.h"
#include "platform/audio-kit/AudioKit.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/shell/ShellState.h"
#include "platform/shell/ShellWindow.h"
#include "scripting-api/UI/Events/EventSystem.h"
#include "scripting-api/UI/Events/TouchInputModule.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/ShellWord.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "testing/player/PreferenceFile.h"
#include "toolkit/Core/Events/UICamera.h"
#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/DemoTerrain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Mesa's software driver keeps a few allocations of its shader compiler until the process
// ends, and the session-bus library SDL's X11 video opens (the window tests) keeps its
// connection; they are theirs, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libdbus-1.so\n";
}

namespace
{
using namespace DemoShots;

using namespace DemoRun;

// The player loads the driver on a thread of its own while its first steps run.
// At the system's thread cap the warm-up's thread is refused: nothing is warmed up, and the
// context made after it initialises the display itself.
TEST_F(DemoRunTest, ADisplayWarmUpWhoseThreadIsRefusedLeavesTheContextToMakeIt)
{
    EGLSurfacelessDisplayWarmUp warmUp;
    {
        ThreadStartRefusal refusal;
        warmUp.Start();
        EXPECT_EQ(ThreadStartRefusal::Starts(), 1);
    }
    warmUp.Wait();
    EGLSurfacelessContext context;
    const Status made = context.Create(2, 4, 4);
    ASSERT_TRUE(made) << made.Error();
}

TEST_F(DemoRunTest, ADisplayWarmedUpOnAnotherThreadServesTheContextMadeAfterIt)
{
    {
        // Never waited for: ending it waits for its thread.
        EGLSurfacelessDisplayWarmUp abandoned;
        abandoned.Start();
    }
    EGLSurfacelessDisplayWarmUp warmUp;
    warmUp.Start();
    warmUp.Start();
    warmUp.Wait();
    EGLSurfacelessContext context;
    const Status made = context.Create(2, 4, 4);
    ASSERT_TRUE(made) << made.Error();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_THAT(pixel, ::testing::ElementsAre(0, 255, 0, 255));
}

TEST_F(DemoRunTest, SixtyFramesShowTheTurningQuadTheSlidingTileTheLabelsAndTheSecondLevel)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());

    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    {
        AppController app(RunOptions(60, {1, 60}));
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        // The toolkit's shaders are found by name, as its draw calls look them up.
        ScriptMapper* mapper = GetScriptMapperPtr();
        ASSERT_NE(mapper, nullptr);
        for (const char* name :
             {"Unlit/Transparent Colored", "Hidden/Unlit/Transparent Colored 1",
              "Hidden/Unlit/Transparent Colored 2", "Hidden/Unlit/Transparent Colored 3", "Unlit/Text",
              "Hidden/Unlit/Text 1", "Hidden/Unlit/Text 2", "Hidden/Unlit/Text 3", "GUI/Text Shader"})
            EXPECT_NE(mapper->FindShader(name), nullptr) << name;
        while (app.Refresh())
        {
        }
        EXPECT_EQ(app.GetExitStatus(), 0);
        EXPECT_EQ(app.GetFramesRun(), 60);
    }
    SetLogOutputHook(nullptr);

    ExpectNoErrors(log);
    // The trees' shaders name their imposter forms.
    EXPECT_FALSE(log.ContainsText("must use the Nature/Soft Occlusion shader")) << Console();
    // The behaviour ran every frame and logged its count.
    EXPECT_TRUE(log.ContainsText("DemoSpinner frame 1\n")) << Console();
    EXPECT_TRUE(log.ContainsText("DemoSpinner frame 60\n")) << Console();

    Picture first, last;
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0001.png", first)) << Console();
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0060.png", last)) << Console();
    ASSERT_EQ(first.width, kWidth);
    ASSERT_EQ(first.height, kHeight);
    ASSERT_EQ(last.width, kWidth);

    const unsigned char white[3] = {255, 255, 255};
    auto isQuad = [&](const Rgb& c) { return Near(c, kDemoQuadRGB, 8) || Near(c, white, 8); };
    int cx, cy, sideX, sideY, diagonalX, diagonalY, secondX, secondY;
    ToPixel(0, 0, cx, cy);
    // 100 pixels from the centre, straight right and up the diagonal: the square of half
    // width 80 covers the diagonal point (up to 113 pixels there) but not the side point
    // while it stands square; turned by 28 to 73 degrees it is the other way round.
    ToPixel(100 / kPixelsPerUnit, 0, sideX, sideY);
    ToPixel(71 / kPixelsPerUnit, 71 / kPixelsPerUnit, diagonalX, diagonalY);
    ToPixel(kDemoSecondX, kDemoSecondY, secondX, secondY);
    // The inset: its middle shows the quad's centre, its corner its own background, just
    // beside it the main camera's.
    int insetX, insetY, insetCornerX, insetCornerY, besideX, besideY;
    // The tile at both ends of its slide: where it starts in frame 1, where it came to rest by
    // frame 60.
    int slideFromX, slideFromY, slideToX, slideToY;
    ToPixel(kDemoSlideFromX, kDemoSlideY, slideFromX, slideFromY);
    ToPixel(kDemoSlideToX, kDemoSlideY, slideToX, slideToY);
    // The Animator's tile, likewise.
    int animatedFromX, animatedFromY, animatedToX, animatedToY;
    ToPixel(kDemoAnimatorX, kDemoAnimatorY, animatedFromX, animatedFromY);
    ToPixel(kDemoAnimatorX + kDemoAnimatorTravel, kDemoAnimatorY, animatedToX, animatedToY);
    ToPixel((kDemoInsetLeft + kDemoInsetRight) / 2, (kDemoInsetTop + kDemoInsetBottom) / 2, insetX, insetY);
    ToPixel(kDemoInsetLeft + 0.1f, kDemoInsetBottom + 0.1f, insetCornerX, insetCornerY);
    ToPixel(kDemoInsetRight + 0.2f, (kDemoInsetTop + kDemoInsetBottom) / 2, besideX, besideY);

    struct Probe
    {
        const char* what;
        const Picture& picture;
        int x, y;
        bool quad;                // the quad (orange or its white border)
        const unsigned char* rgb; // else this colour
    };
    const Probe probes[] = {
        {"frame 1 centre", first, cx, cy, false, kDemoQuadRGB},
        {"frame 1 diagonal", first, diagonalX, diagonalY, true, nullptr},
        {"frame 1 side", first, sideX, sideY, false, kDemoBackgroundRGB},
        {"frame 1 second level", first, secondX, secondY, false, kDemoBackgroundRGB},
        {"frame 1 corner", first, 5, 5, false, kDemoBackgroundRGB},
        {"frame 60 centre", last, cx, cy, false, kDemoQuadRGB},
        {"frame 60 diagonal", last, diagonalX, diagonalY, false, kDemoBackgroundRGB},
        {"frame 60 side", last, sideX, sideY, true, nullptr},
        {"frame 60 second level", last, secondX, secondY, false, kDemoSecondRGB},
        {"frame 60 corner", last, 5, 5, false, kDemoBackgroundRGB},
        {"frame 1 inset", first, insetX, insetY, false, kDemoQuadRGB},
        {"frame 1 inset corner", first, insetCornerX, insetCornerY, false, kDemoInsetRGB},
        {"frame 1 beside the inset", first, besideX, besideY, false, kDemoBackgroundRGB},
        {"frame 60 inset", last, insetX, insetY, false, kDemoQuadRGB},
        {"frame 60 inset corner", last, insetCornerX, insetCornerY, false, kDemoInsetRGB},
        {"frame 1 tile", first, slideFromX, slideFromY, false, kDemoQuadRGB},
        {"frame 1 tile's end", first, slideToX, slideToY, false, kDemoBackgroundRGB},
        {"frame 60 tile's start", last, slideFromX, slideFromY, false, kDemoBackgroundRGB},
        {"frame 60 tile", last, slideToX, slideToY, false, kDemoQuadRGB},
        {"frame 1 animated tile", first, animatedFromX, animatedFromY, false, kDemoQuadRGB},
        {"frame 1 animated tile's end", first, animatedToX, animatedToY, false, kDemoBackgroundRGB},
        {"frame 60 animated tile's start", last, animatedFromX, animatedFromY, false, kDemoBackgroundRGB},
        {"frame 60 animated tile", last, animatedToX, animatedToY, false, kDemoQuadRGB},
    };
    for (const Probe& probe : probes)
    {
        const Rgb got = probe.picture.At(probe.x, probe.y);
        if (probe.quad)
            EXPECT_TRUE(isQuad(got)) << probe.what << ": " << Describe(got) << " is not the quad";
        else
            EXPECT_TRUE(Near(got, probe.rgb)) << probe.what << ": " << Describe(got);
    }

    // The screen text, drawn by the main camera's GUI layer from the first frame: its box's white
    // border at the box's left edge, and the word its markup colours inside the box.
    const int boxLeft = kWidth / 2 + static_cast<int>(kDemoScreenBoxX);
    const int boxTop = kHeight - static_cast<int>(kDemoScreenBoxY + kDemoScreenBoxHeight);
    const int boxBottom = kHeight - static_cast<int>(kDemoScreenBoxY);
    auto countMarked = [&](const Picture& picture)
    {
        int count = 0;
        for (int y = boxTop; y < boxBottom; ++y)
            for (int x = boxLeft; x < boxLeft + static_cast<int>(kDemoScreenBoxWidth); ++x)
                count += Near(picture.At(x, y), kDemoScreenTextRGB, 40) ? 1 : 0;
        return count;
    };
    for (const Picture* picture : {&first, &last})
    {
        EXPECT_TRUE(Near(picture->At(boxLeft, (boxTop + boxBottom) / 2), white, 8))
            << Describe(picture->At(boxLeft, (boxTop + boxBottom) / 2));
        EXPECT_GT(countMarked(*picture), 30) << "three coloured glyphs of 13 pixels";
    }

    // The reed: upright in frame 1, its top swayed to the left by frame 60 (the quad's colours,
    // across its upper rows, stand further left), its base where it stood.
    int reedX, reedTop, reedTipY, reedBaseY;
    ToPixel(kDemoReedX, kDemoReedTop, reedX, reedTop);
    ToPixel(kDemoReedX, kDemoReedTipY, reedX, reedTipY);
    ToPixel(kDemoReedX, kDemoReedBottom + 0.1f, reedX, reedBaseY);
    auto reedMiddle = [&](const Picture& picture, int fromY, int toY)
    {
        long sum = 0, count = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = reedX - 30; x < std::min(reedX + 30, kWidth); ++x)
                if (isQuad(picture.At(x, y)))
                {
                    sum += x;
                    ++count;
                }
        return count > 0 ? float(sum) / float(count) : -1.0f;
    };
    const float upright = reedMiddle(first, reedTop, reedTipY);
    const float swayed = reedMiddle(last, reedTop, reedTipY);
    EXPECT_NEAR(upright, float(reedX), 2.0f);
    EXPECT_LT(swayed, upright - 3.0f) << "the skin follows the tip's bone";
    EXPECT_NEAR(reedMiddle(last, reedBaseY - 4, reedBaseY + 4), float(reedX), 2.0f);

    // The sparks: none before the spinner's first frame switches their emission on, a
    // column of them rising from the emitter by frame 60.
    int sparksLeft, sparksTop, sparksRight, sparksBottom;
    ToPixel(kDemoSparksX - 0.8f, kDemoSparksY + 2.0f, sparksLeft, sparksTop);
    ToPixel(kDemoSparksX + 0.8f, kDemoSparksY - 0.3f, sparksRight, sparksBottom);
    auto countSparks = [&](const Picture& picture)
    {
        int count = 0;
        for (int y = sparksTop; y < sparksBottom; ++y)
            for (int x = sparksLeft; x < sparksRight; ++x)
                count += Near(picture.At(x, y), kDemoSparksRGB, 8) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(countSparks(first), 0);
    EXPECT_GT(countSparks(last), 400) << "about 40 sparks of 20 x 20 pixels";

    // The fountain: a spray above the particle system by frame 60, in its start colour near the
    // emitter and darkened towards its end colour where the older particles have risen to.
    int fountainLeft, fountainTop, fountainRight, fountainBottom, fountainMiddleX, fountainMiddle;
    ToPixel(kDemoFountainX - 0.6f, kDemoFountainY + 1.8f, fountainLeft, fountainTop);
    ToPixel(kDemoFountainX + 0.6f, kDemoFountainY - 0.2f, fountainRight, fountainBottom);
    ToPixel(kDemoFountainX, kDemoFountainY + 0.75f, fountainMiddleX, fountainMiddle);
    // On the way from the start colour to the end colour: well below the start's green, at most
    // down to the end's, and blue as both are.
    auto darkened = [](const Rgb& c)
    {
        return c.g < kDemoFountainRGB[1] - 40 &&
               c.g + 8 > kDemoFountainRGB[1] * (kDemoFountainEndRGB[1] + 1) / 256 && c.b > 180 &&
               c.r < kDemoFountainRGB[0];
    };
    int startLow = 0, startHigh = 0, darkLow = 0, darkHigh = 0;
    for (int y = fountainTop; y < fountainBottom; ++y)
        for (int x = fountainLeft; x < fountainRight; ++x)
        {
            const bool high = y < fountainMiddle;
            const Rgb got = last.At(x, y);
            (high ? startHigh : startLow) += Near(got, kDemoFountainRGB, 8) ? 1 : 0;
            (high ? darkHigh : darkLow) += darkened(got) ? 1 : 0;
        }
    EXPECT_GT(startLow, 100) << "the young particles in their start colour, small near the emitter";
    EXPECT_GT(darkHigh, 200) << "the old ones darkened and grown in the upper half";
    EXPECT_GT(startLow, 4 * startHigh) << "no young colour among the old particles";
    EXPECT_GT(darkHigh, 4 * darkLow) << "no old colour near the emitter";

    // The flag: stored flat beside its pole, it is drawn so in frame 1; by frame 60 the cloth's
    // steps have made it droop and flutter, so its stripes cover other pixels.
    int flagLeft, flagTop, flagRight, flagBottom;
    ToPixel(kDemoFlagPoleX + 0.04f, kDemoFlagTop + 0.2f, flagLeft, flagTop);
    ToPixel(kDemoFlagPoleX + kDemoFlagWidth + 0.3f, kDemoFlagTop - kDemoFlagPoleHeight + 0.1f, flagRight,
            flagBottom);
    int flagFirst = 0, flagLast = 0, flagMoved = 0;
    for (int y = flagTop; y < flagBottom; ++y)
        for (int x = flagLeft; x < flagRight; ++x)
        {
            const bool before = Near(first.At(x, y), kDemoFlagRGB, 8);
            const bool after = Near(last.At(x, y), kDemoFlagRGB, 8);
            flagFirst += before ? 1 : 0;
            flagLast += after ? 1 : 0;
            flagMoved += before != after ? 1 : 0;
        }
    // Two stripes of four, flat: about 590 pixels, fewer where the texture blends the stripes.
    EXPECT_GT(flagFirst, 350);
    EXPECT_LT(flagFirst, 650);
    EXPECT_GT(flagLast, 100) << "the flag is still drawn";
    EXPECT_GT(flagMoved, 60) << "and the simulation moved it";

    // The terrain view in the upper left corner: sky above, opaque ground below it, grass green in
    // the valleys and rock on the hills (the base map's splats), tufts of bright grass and the
    // dark crowns of the trees.
    const int terrainLeft = int(kDemoTerrainViewport.x * kWidth) + 1;
    const int terrainRight = int((kDemoTerrainViewport.x + kDemoTerrainViewport.width) * kWidth) - 1;
    const int terrainTop =
        kHeight - int((kDemoTerrainViewport.y + kDemoTerrainViewport.height) * kHeight) + 1;
    const int terrainBottom = kHeight - int(kDemoTerrainViewport.y * kHeight) - 1;
    int sky = 0, grass = 0, rock = 0, tufts = 0, crowns = 0, transparent = 0, skyAtTop = 0;
    for (int y = terrainTop; y < terrainBottom; ++y)
        for (int x = terrainLeft; x < terrainRight; ++x)
        {
            const Rgb c = last.At(x, y);
            transparent += last.rgba[(size_t(y) * size_t(kWidth) + size_t(x)) * 4 + 3] != 255 ? 1 : 0;
            if (Near(c, kDemoTerrainSkyRGB, 8))
                sky += 1, skyAtTop += y == terrainTop + 1 ? 1 : 0;
            else if (c.g > c.r + 25 && c.g > c.b + 25 && c.g < 125 && c.r < 60)
                crowns += 1;
            else if (c.g > 170 && c.g > c.r + 40 && c.g > c.b + 80)
                tufts += 1;
            else if (c.g > c.r + 15 && c.g > c.b + 15)
                grass += 1;
            else if (std::abs(c.r - c.g) < 25 && c.r > c.b + 5)
                rock += 1;
        }
    const int terrainPixels = (terrainRight - terrainLeft) * (terrainBottom - terrainTop);
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(skyAtTop, terrainRight - terrainLeft);
    EXPECT_GT(sky, terrainPixels / 6);
    EXPECT_GT(grass, terrainPixels / 5);
    EXPECT_GT(rock, 300);
    EXPECT_GT(tufts, 300);
    EXPECT_GT(crowns, 20) << "the trees' crowns";

    // The grass billboards: quads of their own pale colour spread towards the camera.
    int billboardGrass = 0;
    for (int y = terrainTop; y < terrainBottom; ++y)
        for (int x = terrainLeft; x < terrainRight; ++x)
        {
            const Rgb c = last.At(x, y);
            billboardGrass += c.r > c.g + 40 && c.b > c.g + 20 ? 1 : 0;
        }
    EXPECT_GT(billboardGrass, 200) << "the grass billboards";
    // The far trees, billboards of their imposter pictures: crown pixels around the middle of
    // each one's crown, where the terrain camera projects it (vertical field of view 50 degrees,
    // pitched down kDemoTerrainCameraPitch).
    const float pitch = kDemoTerrainCameraPitch * 3.14159265f / 180.0f;
    const Vector3f forward(0, -std::sin(pitch), std::cos(pitch)), up(0, std::cos(pitch), std::sin(pitch));
    const float tanHalf = std::tan(25.0f * 3.14159265f / 180.0f);
    const float viewWidth = kDemoTerrainViewport.width * kWidth,
                viewHeight = kDemoTerrainViewport.height * kHeight;
    int farTrees = 0;
    for (size_t tree = 0; tree < std::size(kDemoTerrainTreePlaces); ++tree)
    {
        const Vector3f foot = DemoTerrainTreePosition(tree);
        const Vector3f across = foot - kDemoTerrainCameraPosition;
        if (std::hypot(across.x, across.z) < kDemoTerrainTreeBillboardDistance + 1.0f)
            continue;
        ++farTrees;
        // The crown spans 1.2 to 3.9 units above the foot (the prefab's 0.8 to 2.6, scaled 1.5).
        const Vector3f d = foot + Vector3f(0, 2.4f, 0) - kDemoTerrainCameraPosition;
        const float depth = Dot(d, forward);
        const float ndcX = d.x / (depth * tanHalf * viewWidth / viewHeight);
        const float ndcY = Dot(d, up) / (depth * tanHalf);
        const int px = int(kDemoTerrainViewport.x * kWidth + (ndcX + 1) / 2 * viewWidth);
        const int py = kHeight - int(kDemoTerrainViewport.y * kHeight + (ndcY + 1) / 2 * viewHeight);
        int crown = 0;
        for (int y = py - 2; y <= py + 2; ++y)
            for (int x = px - 2; x <= px + 2; ++x)
            {
                const Rgb c = last.At(x, y);
                // The leaves' hue, lit by the tree lights when the imposter was drawn.
                crown += c.g > c.r + 50 && c.g > c.b + 50 && c.r < 60 ? 1 : 0;
            }
        EXPECT_GE(crown, 12) << "the billboard of tree " << tree << " around (" << px << ", " << py << ")";
    }
    EXPECT_GE(farTrees, 3) << "trees beyond the billboard distance";

    // The label: text pixels in both halves of its line (the Chinese words on the left, the
    // Latin ones on the right), and far from a filled box; none above its line beside the
    // canvas's panel, which holds a text of its own there.
    int labelX, labelY;
    ToPixel(0, kDemoLabelY, labelX, labelY);
    const int panelLeft = kWidth / 2 - kDemoCanvasPanelWidth / 2;
    const int panelRight = panelLeft + kDemoCanvasPanelWidth;
    for (const Picture* picture : {&first, &last})
    {
        const int chinese = CountTextPixels(*picture, labelX - 160, labelY - 25, labelX, labelY + 25);
        const int latin = CountTextPixels(*picture, labelX, labelY - 25, labelX + 160, labelY + 25);
        EXPECT_GT(chinese, 150) << (picture == &first ? "frame 1" : "frame 60");
        EXPECT_GT(latin, 150) << (picture == &first ? "frame 1" : "frame 60");
        EXPECT_LT(chinese + latin, 320 * 50 / 2) << "the label is a filled box";
        EXPECT_EQ(CountTextPixels(*picture, labelX - 160, labelY - 60, panelLeft - 2, labelY - 40) +
                      CountTextPixels(*picture, panelRight + 2, labelY - 60, labelX + 160, labelY - 40),
                  0)
            << "text above the label's line";
    }

    // The scripted UI's canvas in both frames (canvas pixels are screen pixels here): the sliced
    // panel's rim and inside in its tint; the layout group's pie, its quarter from nine to twelve
    // o'clock left open, and text in both halves of the title's box; the stripe inside the
    // panel's right edge and nothing of it past the edge, above or below the panel, where the
    // mask cuts it; the background beside the panel.
    const int panelTop = kDemoCanvasPanelTop;
    const int panelBottom = panelTop + kDemoCanvasPanelHeight;
    const int panelMiddle = (panelTop + panelBottom) / 2;
    const int pieX = panelLeft + kDemoCanvasPadding + kDemoCanvasPieSize / 2;
    const int fieldRight = kWidth - kDemoCanvasFieldMargin;
    const int fieldLeft = fieldRight - kDemoCanvasFieldWidth;
    const int fieldTop = kDemoCanvasFieldMargin;
    const int fieldBottom = fieldTop + kDemoCanvasFieldHeight;
    const int titleLeft = panelLeft + kDemoCanvasPadding + kDemoCanvasPieSize + kDemoCanvasSpacing;
    const int titleRight = titleLeft + kDemoCanvasTextWidth;
    unsigned char panelInside[3];
    for (int c = 0; c < 3; ++c)
        panelInside[c] =
            static_cast<unsigned char>(kDemoCanvasPanelRGB[c] * kDemoCanvasPanelCentreLevel / 255);
    const struct
    {
        const char* what;
        int x, y;
        const unsigned char* rgb;
    } canvasProbes[] = {
        {"the panel's rim", panelLeft + 1, panelMiddle, kDemoCanvasPanelRGB},
        {"the panel's inside", (titleRight + panelRight - kDemoCanvasStripeWidth / 2) / 2, panelMiddle,
         panelInside},
        {"the pie's filled part", pieX + 8, panelMiddle + 8, kDemoCanvasPieRGB},
        {"the pie's open quarter", pieX - 8, panelMiddle - 8, panelInside},
        {"the stripe inside the panel", panelRight - kDemoCanvasStripeWidth / 4, panelMiddle,
         kDemoCanvasStripeRGB},
        {"the stripe past the panel's edge", panelRight + kDemoCanvasStripeWidth / 4, panelMiddle,
         kDemoBackgroundRGB},
        {"the stripe above the panel", panelRight - kDemoCanvasStripeWidth / 4, panelTop - 3,
         kDemoBackgroundRGB},
        {"the stripe below the panel", panelRight - kDemoCanvasStripeWidth / 4, panelBottom + 4,
         kDemoBackgroundRGB},
        {"beside the panel", panelLeft - 4, panelMiddle, kDemoBackgroundRGB},
        {"the input field", fieldRight - 3, fieldTop + 3, kDemoCanvasFieldRGB},
        {"right of the input field", fieldRight + 3, fieldTop + 3, kDemoBackgroundRGB},
    };
    for (const Picture* picture : {&first, &last})
    {
        const char* frame = picture == &first ? "frame 1" : "frame 60";
        for (const auto& probe : canvasProbes)
        {
            const Rgb got = picture->At(probe.x, probe.y);
            EXPECT_TRUE(Near(got, probe.rgb, 8)) << frame << ", " << probe.what << ": " << Describe(got);
        }
        const int titleTop = panelTop + kDemoCanvasPadding;
        const int titleBottom = panelBottom - kDemoCanvasPadding;
        const int chinese = CountTextPixels(*picture, titleLeft, titleTop, titleLeft + 45, titleBottom);
        const int latin = CountTextPixels(*picture, titleLeft + 45, titleTop, titleRight, titleBottom);
        EXPECT_GT(chinese, 40) << frame << ", the title's Chinese word";
        EXPECT_GT(latin, 40) << frame << ", the title's Latin word";
        EXPECT_LT(chinese + latin, kDemoCanvasTextWidth * (titleBottom - titleTop) / 3)
            << frame << ", the title is a filled box";
        // The input field's placeholder in its left half, nothing in its right half.
        const int fieldMiddle = (fieldLeft + fieldRight) / 2;
        const int placeholder = CountTextPixels(*picture, fieldLeft + kDemoCanvasFieldInset, fieldTop + 2,
                                                fieldMiddle, fieldBottom - 2);
        EXPECT_GT(placeholder, 20) << frame << ", the input field's placeholder";
        EXPECT_EQ(CountTextPixels(*picture, fieldMiddle + 10, fieldTop + 2, fieldRight - 2, fieldBottom - 2),
                  0)
            << frame << ", past the placeholder";
    }

    // The canvas's scroll view in both frames: its first row cut by the view's top edge (nothing
    // of it above the view, where the mask cuts it) and its second row below, as the stored
    // offset places them; the scrollbar's handle where the view set it from the stored offset
    // and the share of the content in view (not where the scrollbar was stored), the track
    // above and below it.
    const int scrollRight = kWidth - kDemoCanvasScrollRight;
    const int scrollTop = kDemoCanvasScrollTop;
    const int scrollBottom = scrollTop + kDemoCanvasScrollHeight;
    const int rowX =
        scrollRight - kDemoCanvasScrollBarWidth - (kDemoCanvasScrollWidth - kDemoCanvasScrollBarWidth) / 2;
    const int barX = scrollRight - kDemoCanvasScrollBarWidth / 2;
    const float contentHeight = float(kDemoCanvasScrollRows * kDemoCanvasScrollRowPitch);
    const float handleSize = kDemoCanvasScrollHeight / contentHeight;
    const float handleValue = 1.0f - kDemoCanvasScrollOffset / (contentHeight - kDemoCanvasScrollHeight);
    const float handleBottom = scrollBottom - handleValue * (1.0f - handleSize) * kDemoCanvasScrollHeight;
    const float handleTop = handleBottom - handleSize * kDemoCanvasScrollHeight;
    // The third row's slider, the upper part of it in view: filled from its left end to the
    // handle, which stands at the stored value's share of the track less the handle's width.
    const int rowSliderLeft = scrollRight - kDemoCanvasScrollWidth + kDemoCanvasSliderInset;
    const int rowSliderRight = scrollRight - kDemoCanvasScrollBarWidth - kDemoCanvasSliderInset;
    const float rowSliderShare =
        (kDemoCanvasSliderValue - kDemoCanvasSliderMin) / (kDemoCanvasSliderMax - kDemoCanvasSliderMin);
    const int rowSliderHandleX =
        int(rowSliderLeft + kDemoCanvasSliderHandleWidth / 2.0f +
            rowSliderShare * float(rowSliderRight - rowSliderLeft - kDemoCanvasSliderHandleWidth));
    const int rowSliderY =
        scrollTop - kDemoCanvasScrollOffset + kDemoCanvasScrollRowPitch * 5 / 2 - kDemoCanvasSliderHeight / 4;
    const struct
    {
        const char* what;
        int x, y;
        const unsigned char* rgb;
    } scrollProbes[] = {
        {"the first row inside the view", rowX, scrollTop + 3, kDemoCanvasScrollRowRGB},
        {"the first row above the view", rowX, scrollTop - 4, kDemoBackgroundRGB},
        {"the second row", rowX, scrollTop - kDemoCanvasScrollOffset + kDemoCanvasScrollRowPitch * 3 / 2,
         kDemoCanvasScrollAltRowRGB},
        {"the handle", barX, int((handleTop + handleBottom) / 2), kDemoCanvasScrollHandleRGB},
        {"the track above the handle", barX, int(handleTop) - 4, kDemoCanvasScrollTrackRGB},
        {"the track below the handle", barX, int(handleBottom) + 4, kDemoCanvasScrollTrackRGB},
        {"the slider's fill", (rowSliderLeft + rowSliderHandleX - kDemoCanvasSliderHandleWidth / 2) / 2,
         rowSliderY, kDemoCanvasSliderFillRGB},
        {"the slider's handle", rowSliderHandleX, rowSliderY, kDemoCanvasScrollHandleRGB},
        {"the slider's track past the handle",
         (rowSliderHandleX + kDemoCanvasSliderHandleWidth / 2 + rowSliderRight) / 2, rowSliderY,
         kDemoCanvasSliderRGB},
    };
    for (const Picture* picture : {&first, &last})
        for (const auto& probe : scrollProbes)
        {
            const Rgb got = picture->At(probe.x, probe.y);
            EXPECT_TRUE(Near(got, probe.rgb, 8)) << (picture == &first ? "frame 1" : "frame 60") << ", "
                                                 << probe.what << ": " << Describe(got);
        }

    // The toolkit's widgets by frame 60 (UI pixels are screen pixels here): the sliced frame
    // sprite's border and centre in its tint, and the label's text over the centre, Chinese on
    // the left, Latin on the right.
    const int buttonX = kWidth / 2 + int(kDemoButtonX);
    const int buttonY = kHeight / 2 - int(kDemoButtonY);
    const int buttonLeft = buttonX - kDemoButtonWidth / 2;
    unsigned char centre[3];
    for (int c = 0; c < 3; ++c)
        centre[c] = static_cast<unsigned char>(kDemoButtonRGB[c] * kDemoFrameCentreLevel / 255);
    const Rgb border = last.At(buttonLeft + kDemoFrameBorder / 2, buttonY);
    EXPECT_TRUE(Near(border, kDemoButtonRGB)) << "the frame's border: " << Describe(border);
    const Rgb inside =
        last.At(buttonLeft + kDemoFrameBorder + 6, buttonY - kDemoButtonHeight / 2 + kDemoFrameBorder + 4);
    EXPECT_TRUE(Near(inside, centre)) << "the frame's centre: " << Describe(inside);
    const Rgb outside = last.At(buttonLeft - 4, buttonY);
    EXPECT_TRUE(Near(outside, kDemoBackgroundRGB)) << "beside the frame: " << Describe(outside);
    const int top = buttonY - kDemoButtonHeight / 2;
    const int bottom = buttonY + kDemoButtonHeight / 2;
    const int chinese = CountTextPixels(last, buttonLeft, top, buttonX - 20, bottom);
    const int latin = CountTextPixels(last, buttonX - 20, top, buttonX + kDemoButtonWidth / 2, bottom);
    EXPECT_GT(chinese, 60) << "the label's Chinese word";
    EXPECT_GT(latin, 60) << "the label's Latin word";
    EXPECT_LT(chinese + latin, kDemoButtonWidth * kDemoButtonHeight / 3) << "the label is a filled box";

    // The toolkit screen by frame 60, by the frame borders (drawn in the full tint) at UI points:
    // the grid's buttons in the scroll view, its lines and columns apart, the third line cut by
    // the view's lower edge and the fourth past it; the slider filled to its value with the
    // thumb there; the toggle's check mark.
    const float gridLeft = kDemoScrollX - kDemoScrollWidth / 2.0f + kDemoScrollSoftness;
    // The first line's cells stand out above the soft edge by the margin round their buttons.
    const float gridTop = kDemoScrollY + kDemoScrollHeight / 2.0f - kDemoScrollSoftness +
                          (kDemoGridCellHeight - kDemoGridButtonHeight) / 2.0f;
    const float viewBottom = kDemoScrollY - kDemoScrollHeight / 2.0f;
    auto cellBorder = [&](int column, int line, float& x, float& y)
    {
        x = gridLeft + (column + 0.5f) * kDemoGridCellWidth - kDemoGridButtonWidth / 2.0f + 2.0f;
        y = gridTop - (line + 0.5f) * kDemoGridCellHeight;
    };
    float firstX, firstY, fifthX, fifthY, gapX, gapY, seventhX, seventhY, tenthX, tenthY;
    cellBorder(0, 0, firstX, firstY);
    cellBorder(1, 1, fifthX, fifthY);
    cellBorder(1, 0, gapX, gapY);
    gapX -= 4.0f;
    cellBorder(0, 2, seventhX, seventhY);
    cellBorder(0, 3, tenthX, tenthY);
    const float seventhTop = seventhY + kDemoGridButtonHeight / 2.0f;
    const float sliderLeft = kDemoSliderX - kDemoSliderWidth / 2.0f;
    const float sliderTopBorder = kDemoSliderY + kDemoSliderHeight / 2.0f - 2.0f;
    const float thumbX = sliderLeft + kDemoSliderValue * kDemoSliderWidth;
    const struct
    {
        const char* what;
        float x, y;
        const unsigned char* rgb;
    } screen[] = {
        {"the grid's first button", firstX, firstY, kDemoGridButtonRGB},
        {"the grid's fifth button", fifthX, fifthY, kDemoGridButtonRGB},
        {"between the grid's first two buttons", gapX, gapY, kDemoBackgroundRGB},
        {"the seventh button's top inside the view", seventhX + 10.0f, seventhTop - 2.0f, kDemoGridButtonRGB},
        {"the seventh button below the view", seventhX, viewBottom - 2.0f, kDemoBackgroundRGB},
        {"the tenth button, past the view", tenthX, tenthY, kDemoBackgroundRGB},
        {"the slider's fill", sliderLeft + 0.2f * kDemoSliderWidth, sliderTopBorder, kDemoFillRGB},
        {"the slider's track past the value", sliderLeft + 0.9f * kDemoSliderWidth, sliderTopBorder,
         kDemoTrackRGB},
        {"the slider's thumb", thumbX - kDemoThumbWidth / 2.0f + 2.0f, kDemoSliderY, white},
        {"the toggle's check mark", kDemoToggleX - kDemoCheckSize / 2.0f + 2.0f, kDemoToggleY, kDemoCheckRGB},
    };
    for (const auto& probe : screen)
    {
        const Rgb got = last.At(kWidth / 2 + int(probe.x), kHeight / 2 - int(probe.y));
        EXPECT_TRUE(Near(got, probe.rgb, 8)) << probe.what << ": " << Describe(got);
    }
    // The buttons' numbers, the third line's above the view's lower edge only, and the input
    // field's default text.
    const int firstTextX = kWidth / 2 + int(firstX) + 4;
    const int firstTextY = kHeight / 2 - int(firstY);
    EXPECT_GT(CountTextPixels(last, firstTextX, firstTextY - 8, firstTextX + kDemoGridButtonWidth - 8,
                              firstTextY + 8),
              10)
        << "the first button's number";
    const int lineLeft = kWidth / 2 + int(gridLeft);
    const int lineRight = lineLeft + kDemoGridPerLine * int(kDemoGridCellWidth);
    const int edgeRow = kHeight / 2 - int(viewBottom);
    EXPECT_GT(CountTextPixels(last, lineLeft, kHeight / 2 - int(seventhTop), lineRight,
                              edgeRow - kDemoScrollSoftness),
              10)
        << "the third line's numbers inside the view";
    // Below the edge, left of the Animator's tile (its white border counts as text).
    int tileLeft, tileRow;
    ToPixel(kDemoAnimatorX + kDemoAnimatorTravel - kDemoTileHalfSize, kDemoAnimatorY, tileLeft, tileRow);
    EXPECT_EQ(CountTextPixels(last, lineLeft, edgeRow, tileLeft - 2, kHeight / 2 - int(tenthY) + 8), 0)
        << "numbers below the view's lower edge";
    const int inputX = kWidth / 2 + int(kDemoInputX);
    const int inputY = kHeight / 2 - int(kDemoInputY);
    EXPECT_GT(CountTextPixels(last, inputX - kDemoInputWidth / 2 + kDemoFrameBorder, inputY - 8,
                              inputX + kDemoInputWidth / 2 - kDemoFrameBorder, inputY + 8),
              60)
        << "the input field's default text";
}

// The executable with the run command's options: exit status 0 (a leak or a crash in the
// sanitizer build fails it), the screenshots where it says, the frame log on the console.
namespace
{
// The names of the renderers a camera's culling keeps.
std::vector<std::string> CulledNames(Zemra::Camera& camera)
{
    Zemra::CullResults results;
    camera.Cull(results);
    std::vector<std::string> names;
    for (const Zemra::VisibleNode& node : results.visibleNodes)
        names.push_back(static_cast<Zemra::Renderer*>(node.renderer)->GetGameObject().GetName());
    return names;
}

// The pixels of the square of half size `half` units about a world point, `inset` pixels in
// from its edges.
std::vector<Rgb> QuadPixels(const Picture& picture, float x, float y, float half, int inset = 2)
{
    int left, top, right, bottom;
    ToPixel(x - half, y + half, left, top);
    ToPixel(x + half, y - half, right, bottom);
    std::vector<Rgb> pixels;
    for (int py = top + inset; py < bottom - inset; ++py)
        for (int px = left + inset; px < right - inset; ++px)
            pixels.push_back(picture.At(px, py));
    return pixels;
}
} // namespace

TEST_F(DemoRunTest, TheOcclusionViewCullsWhatItsWallHidesAndTheLiveTexturesShowWhatTheirSourcesMake)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    std::vector<std::string> seen, seenWithoutOcclusion;
    {
        AppController app(RunOptions(60, {59, 60}));
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        while (app.Refresh())
            if (app.GetFramesRun() == 30)
            {
                Zemra::Transform* transform = Zemra::FindActiveGameObjectByPath(kDemoOcclusionCameraName);
                ASSERT_NE(transform, nullptr);
                auto* camera = transform->GetGameObject().QueryComponent<Zemra::Camera>();
                ASSERT_NE(camera, nullptr);
                seen = CulledNames(*camera);
                camera->SetOcclusionCulling(false);
                seenWithoutOcclusion = CulledNames(*camera);
                camera->SetOcclusionCulling(true);
            }
    }
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);

    // The wall hides one crate from the camera in front of it; the doorway shows the other.
    EXPECT_THAT(seen, ::testing::IsSupersetOf({kDemoOcclusionFrontName, kDemoOcclusionDoorCrateName}));
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains(kDemoOcclusionHiddenName)));
    EXPECT_THAT(seenWithoutOcclusion, ::testing::Contains(kDemoOcclusionHiddenName));
    EXPECT_EQ(seenWithoutOcclusion.size(), seen.size() + 1);

    Picture before, last;
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0059.png", before)) << Console();
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0060.png", last)) << Console();
    // The procedural bricks: bricks in their colour (shaded up to a quarter darker) and mortar.
    int bricks = 0, mortar = 0;
    const std::vector<Rgb> brickPixels =
        QuadPixels(last, kDemoProceduralX, kDemoWebCamY, kDemoLiveQuadHalfSize);
    for (const Rgb& c : brickPixels)
    {
        const float shade = float(c.r) / kDemoProceduralBrickRGB[0];
        bricks += shade > 0.7f && shade < 1.05f && std::abs(c.g - kDemoProceduralBrickRGB[1] * shade) < 12 &&
                          std::abs(c.b - kDemoProceduralBrickRGB[2] * shade) < 12
                      ? 1
                      : 0;
        mortar += Near(c, kDemoProceduralMortarRGB, 12) ? 1 : 0;
    }
    EXPECT_GT(bricks, int(brickPixels.size()) / 2) << "bricks";
    EXPECT_GT(mortar, int(brickPixels.size()) / 20) << "mortar";
    // The noise output (PVRTC, decoded for the device): many shades between the two colours.
    std::set<int> reds;
    for (const Rgb& c : QuadPixels(last, kDemoProceduralX, kDemoProceduralNoiseY, kDemoLiveQuadHalfSize))
        reds.insert(c.r / 8);
    EXPECT_GE(reds.size(), 4u) << "noise";
    // The webcam: the capture's pattern, whose frame-number strip (its last bit in the quad's
    // lower right corner) changes from frame to frame.
    const std::vector<Rgb> camBefore =
        QuadPixels(before, kDemoWebCamX, kDemoWebCamY, kDemoLiveQuadHalfSize, 0);
    const std::vector<Rgb> camLast = QuadPixels(last, kDemoWebCamX, kDemoWebCamY, kDemoLiveQuadHalfSize, 0);
    ASSERT_EQ(camBefore.size(), camLast.size());
    int changed = 0;
    for (size_t i = 0; i < camLast.size(); ++i)
        changed += std::abs(camLast[i].r - camBefore[i].r) > 60 ? 1 : 0;
    EXPECT_GT(changed, 0) << "successive frames differ";
    std::set<int> colours;
    for (const Rgb& c : camLast)
        colours.insert((c.r / 64) * 16 + (c.g / 64) * 4 + c.b / 64);
    EXPECT_GE(colours.size(), 5u) << "the pattern's bars";
    // The mirror: the off-screen camera's picture of the turning quad on its own background,
    // drawn into its texture before the screen's cameras.
    int mirrorBackground = 0, mirrorQuad = 0;
    const std::vector<Rgb> mirrorPixels =
        QuadPixels(last, kDemoWebCamX, kDemoProceduralNoiseY, kDemoLiveQuadHalfSize);
    for (const Rgb& c : mirrorPixels)
    {
        mirrorBackground += Near(c, kDemoMirrorRGB, 12) ? 1 : 0;
        mirrorQuad += Near(c, kDemoQuadRGB, 12) ? 1 : 0;
    }
    EXPECT_GT(mirrorBackground, int(mirrorPixels.size()) / 5) << "the mirror's background";
    EXPECT_GT(mirrorQuad, int(mirrorPixels.size()) / 5) << "the quad in the mirror";
}

// Camera and microphone requests the player's start did not grant: while one waits the dialog
// object is up and takes the GUI's events; the shell's prompt answers the first request, the
// dialog's keys the others (another key leaves the request waiting, Escape refuses it, Return
// allows it), and the dialog goes.
TEST_F(DemoRunTest, APendingAuthorizationRequestShowsTheDialogUntilItIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    SettingsTesting::Set("authorization.initially_granted", "0");
    SettingsTesting::Set("authorization.answer_frames", "5");
    LogCapture log;
    int completions = 0;
    std::vector<std::string> dialogs;
    {
        AppController app(RunOptions(40, {}));
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        ASSERT_NE(GetUserAuthorizationManager(), nullptr);
        UserAuthorizationManager& manager = *GetUserAuthorizationManager();
        const auto press = [](int32_t keycode)
        {
            InputEvent key;
            key.type = kInputKeyDown;
            key.keycode = keycode;
            GetInputEventQueue().QueueEvent(key);
        };
        int64_t seen = 0;
        while (app.Refresh())
        {
            // A refresh between two frames runs none.
            const int64_t frame = app.GetFramesRun();
            if (frame == seen)
                continue;
            seen = frame;
            if (frame == 10 || frame == 20 || frame == 28)
                manager.RequestUserAuthorization(frame == 10 ? kUserAuthorizationWebCam
                                                             : kUserAuthorizationMicrophone,
                                                 [&] { ++completions; });
            if (frame == 12 || frame == 22)
            {
                Object* dialog = PPtrToObject(manager.GetDialogID());
                auto* go = dialog != nullptr ? dynamic_cast<Zemra::GameObject*>(dialog) : nullptr;
                ASSERT_NE(go, nullptr) << "the dialog is up while the request waits";
                EXPECT_EQ(go->GetHideFlags(), 1u);
                auto* behaviour = static_cast<MonoBehaviour*>(UpdateUserAuthorizationDialog());
                ASSERT_NE(behaviour, nullptr);
                dialogs.push_back(behaviour->GetScriptClassName());
            }
            // The user presses a letter, then Escape, on the dialog before the prompt's time is
            // up; then Return on the next request's.
            if (frame == 22)
                press('a');
            if (frame == 24)
            {
                EXPECT_EQ(manager.GetRequestedModes(), kUserAuthorizationMicrophone)
                    << "a letter answers nothing";
                EXPECT_NE(manager.GetDialogID(), 0);
                press(27);
            }
            if (frame == 30)
                press(13);
            if (frame == 18 || frame == 26 || frame == 32)
            {
                EXPECT_EQ(manager.GetRequestedModes(), 0) << frame;
                EXPECT_EQ(manager.GetDialogID(), 0) << frame;
            }
            if (frame == 26)
            {
                EXPECT_FALSE(manager.HasUserAuthorization(kUserAuthorizationMicrophone))
                    << "the Escape key refused it";
                EXPECT_EQ(completions, 2);
            }
            if (frame == 32)
                EXPECT_TRUE(manager.HasUserAuthorization(kUserAuthorizationMicrophone))
                    << "the Return key allowed it";
            if (frame == 18)
            {
                // The prompt allowed the camera only; the next requests (the microphone) have
                // their prompt refused so that only the keys answer.
                EXPECT_TRUE(manager.HasUserAuthorization(kUserAuthorizationWebCam));
                EXPECT_FALSE(manager.HasUserAuthorization(kUserAuthorizationMicrophone));
                SettingsTesting::Set("authorization.granted", "0");
                SettingsTesting::Set("authorization.answer_frames", "100");
            }
        }
    }
    SettingsTesting::Clear();
    ExpectNoErrors(log);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"UserAuthorizationDialog", "UserAuthorizationDialog"}));
}

TEST_F(DemoRunTest, ThePlayerExecutableWritesTheChosenScreenshots)
{
    WriteDataWithTheTool();
    const std::string out = m_Folder + "/console.txt";
    EXPECT_EQ(
        RunPlayerExecutable("--frames 3 --headless --manual-clock --screenshot-frames 2,3 --screenshot-dir " +
                                ShotFolder(),
                            out),
        0);
    EXPECT_FALSE(std::filesystem::exists(ShotFolder() + "/frame-0001.png"));
    Picture shot;
    for (const char* name : {"/frame-0002.png", "/frame-0003.png"})
        EXPECT_TRUE(ReadPng(ShotFolder() + name, shot) && shot.width == kWidth) << name;
    const std::string console = ReadText(out);
    EXPECT_NE(console.find("DemoSpinner frame 1\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Screenshot of frame 3 written to " + ShotFolder() + "/frame-0003.png"),
              std::string::npos)
        << console;

    // On the null device, which draws nothing, the chosen frames ask for no picture: no file and
    // no failure to store one.
    std::filesystem::remove_all(ShotFolder());
    EXPECT_EQ(
        RunPlayerExecutable("--frames 3 --headless --manual-clock --device null --screenshot-frames 2,3 "
                            "--screenshot-dir " +
                                ShotFolder(),
                            out),
        0);
    EXPECT_FALSE(std::filesystem::exists(ShotFolder() + "/frame-0002.png"));
    EXPECT_EQ(ReadText(out).find("screen shot"), std::string::npos) << ReadText(out);
    EXPECT_NE(ReadText(out).find("DemoSpinner frame 1\n"), std::string::npos) << ReadText(out);

    // Asked for a window where no display exists, it says so and runs headless.
    const std::string windowed = "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellWord(ZEMRA_PLAYER_EXECUTABLE) +
                                 " --data " + ShellWord(DataFolder()) +
                                 " --frames 1 --manual-clock --window > " + ShellWord(out) + " 2>&1";
    const int windowStatus = std::system(windowed.c_str());
    EXPECT_TRUE(WIFEXITED(windowStatus) && WEXITSTATUS(windowStatus) == 0);
    EXPECT_NE(ReadText(out).find("player: no window (no display"), std::string::npos) << ReadText(out);

    // Bad options are refused with a message and status 1.
    for (const char* options :
         {"--device vulkan", "--screenshot-frames 0", "--screenshot-frames 1,,2", "--audio-wav"})
    {
        const std::string bad = ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(DataFolder()) +
                                " --frames 1 " + options + " > /dev/null 2>&1";
        const int refused = std::system(bad.c_str());
        EXPECT_TRUE(WIFEXITED(refused) && WEXITSTATUS(refused) == 1) << options;
    }
}

// The navigation view's walkers, steered by the game's DemoWalker through the engine API: each
// reaches its target and comes back to its start, and the screenshots show them elsewhere by
// frame 120 than in frame 1. The Animator's tile, which the spinner's trigger at frame
// kDemoAnimatorCueFrame turns back, stands at its start again in frame 120, and stays there: the
// trigger was used up by the transition that it started.
TEST_F(DemoRunTest, TheWalkersAndTheAnimatorsTileComeBackToTheirStarts)
{
    WriteDataWithTheTool("--features-frame 0");
    const std::string out = m_Folder + "/console.txt";
    EXPECT_EQ(RunPlayerExecutable(
                  "--frames 400 --headless --manual-clock --screenshot-frames 1,120,400 --screenshot-dir " +
                      ShotFolder(),
                  out),
              0);
    const std::string console = ReadText(out);
    for (const DemoWalkerPlace& walker : kDemoWalkers)
        for (const char* end : {" arrived at target\n", " arrived at start\n"})
        {
            const std::string line = std::string("DemoWalker ") + walker.name + end;
            EXPECT_NE(console.find(line), std::string::npos) << line << console;
        }
    EXPECT_EQ(console.find("has no way to its destination"), std::string::npos) << console;
    EXPECT_EQ(console.find("Failed to create agent"), std::string::npos) << console;

    // Each walker's square: the middle of the pixels of its colour inside the view.
    const int left = int(kDemoNavigationViewport.x * kWidth);
    const int right = int((kDemoNavigationViewport.x + kDemoNavigationViewport.width) * kWidth);
    const int top = kHeight - int((kDemoNavigationViewport.y + kDemoNavigationViewport.height) * kHeight);
    const int bottom = kHeight - int(kDemoNavigationViewport.y * kHeight);
    auto middle = [&](const Picture& picture, const unsigned char rgb[3], float& x, float& y)
    {
        int count = 0;
        x = y = 0.0f;
        for (int py = top; py < bottom; ++py)
            for (int px = left; px < right; ++px)
                if (Near(picture.At(px, py), rgb, 8))
                {
                    x += float(px);
                    y += float(py);
                    ++count;
                }
        if (count > 0)
        {
            x /= float(count);
            y /= float(count);
        }
        return count;
    };
    Picture first, later;
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0001.png", first));
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0120.png", later));
    for (const DemoWalkerPlace& walker : kDemoWalkers)
    {
        float x0, y0, x1, y1;
        EXPECT_GT(middle(first, walker.rgb, x0, y0), 20) << walker.name << " in frame 1";
        EXPECT_GT(middle(later, walker.rgb, x1, y1), 20) << walker.name << " in frame 120";
        EXPECT_GT(std::hypot(x1 - x0, y1 - y0), 15.0f) << walker.name << " moved";
    }
    int fromX, fromY, toX, toY;
    ToPixel(kDemoAnimatorX, kDemoAnimatorY, fromX, fromY);
    ToPixel(kDemoAnimatorX + kDemoAnimatorTravel, kDemoAnimatorY, toX, toY);
    EXPECT_TRUE(Near(later.At(fromX, fromY), kDemoQuadRGB)) << Describe(later.At(fromX, fromY));
    EXPECT_TRUE(Near(later.At(toX, toY), kDemoBackgroundRGB)) << Describe(later.At(toX, toY));
    Picture last;
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0400.png", last));
    EXPECT_TRUE(Near(last.At(fromX, fromY), kDemoQuadRGB)) << Describe(last.At(fromX, fromY));
}

// "--screenshot-marks FILE": lines appended while the player runs are read at the next frame,
// an unfinished line once it is finished; each saves NAME.png FRAMES frames later; a line
// that is not "NAME FRAMES" (or whose name would leave the folder) is ignored with a warning.
TEST_F(DemoRunTest, ScreenshotMarksAppendedWhileThePlayerRunsSaveNamedScreenshots)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    const std::string marks = m_Folder + "/marks.txt";
    const auto append = [&](const char* text) { std::ofstream(marks, std::ios::app) << text; };
    append("start 0\n../escape 1\nlater 2\n");
    AppOptions options = RunOptions(6, {});
    options.graphics.screenshotMarks = marks;
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    {
        AppController app(options);
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        ASSERT_TRUE(app.Refresh()); // frame 1: start.png; later.png is due at frame 3
        append("half");
        ASSERT_TRUE(app.Refresh()); // frame 2: an unfinished line waits
        append("way 1\n");
        while (app.Refresh())
        {
        }
        EXPECT_EQ(app.GetFramesRun(), 6);
    }
    SetLogOutputHook(nullptr);
    Picture shot;
    for (const char* name : {"/start.png", "/later.png", "/halfway.png"})
        EXPECT_TRUE(ReadPng(ShotFolder() + name, shot) && shot.width == kWidth) << name;
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/escape.png"));
    EXPECT_TRUE(log.Contains(LogModeWarning, "Ignoring the screenshot mark '../escape 1'"));
    EXPECT_NE(Console().find("Screenshot of mark later written to " + ShotFolder() + "/later.png"),
              std::string::npos)
        << Console();
    ExpectNoErrors(log);

    std::string name;
    int64_t frames = 0;
    EXPECT_TRUE(ParseScreenshotMark("login_1 30", name, frames) && name == "login_1" && frames == 30);
    for (const char* bad : {"", "login", " login 1", "login -1", "login +1", "login 1x", "log.in 1", "a/b 1",
                            "login 100001", "login 1 2"})
        EXPECT_FALSE(ParseScreenshotMark(bad, name, frames)) << bad;
}

// "--audio-wav FILE": the mix of the demo's looping tone, written as it plays (the player paced
// at 60 Hz for half a second).
TEST_F(DemoRunTest, ThePlayerWritesTheMixIntoAWavFile)
{
    const std::string write =
        ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(DataFolder()) + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(write.c_str()), 0);
    const std::string wav = m_Folder + "/mix.wav";
    const std::string run = ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(DataFolder()) +
                            " --frames 30 --headless --audio-wav " + ShellWord(wav) + " > /dev/null 2>&1";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    SF_INFO info{};
    std::vector<float> mix;
    ASSERT_TRUE(ReadWav(wav, info, mix));
    ASSERT_EQ(info.channels, 2);
    // The tone starts once the first scene is awake and fills the mix until the player shuts
    // down; the writer goes on mixing silence until its output closes, which takes longer on a
    // busy machine, so the tone is measured between its first and last sound.
    const long first = AudioKitTest::FirstAbove(mix, 0, 0.05f);
    const size_t from = size_t(std::max(first, 0L)), to = size_t(AudioKitTest::LastAbove(mix, 0, 0.05f) + 1);
    ASSERT_GT(to, from + size_t(info.samplerate / 20)) << "less than 50 ms of the tone in the file";
    EXPECT_NEAR(AudioKitTest::Peak(mix, 0, from, to), 0.5f * kDemoToneVolume, 0.01f);
    EXPECT_NEAR(AudioKitTest::Frequency(mix, 0, info.samplerate, from, to), kDemoToneHz, 10.0f);
}

// The pads' messages in the log (hover messages from the device's mouse path aside).
std::vector<std::string> TouchPadMessages(const LogCapture& log)
{
    std::vector<std::string> heard;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.text.rfind("DemoTouchPad ", 0) == 0 && entry.text.find(" OnHover ") == std::string::npos)
            heard.push_back(entry.text.substr(0, entry.text.find('\n')));
    return heard;
}

// Runs the player up to `frame` and reports the window's finger there, in `phase`, at `at`
// (screen pixels from the bottom left).
void ReportFinger(AppController& app, int64_t frame, TouchPhase phase, const Vector2f& at)
{
    while (app.GetFramesRun() < frame && app.Refresh())
    {
    }
    ShellTouchEvent touch;
    touch.touchKey = kShellMouseTouchKey;
    touch.position = at;
    touch.phase = phase;
    touch.timestamp = static_cast<double>(frame) / 60.0;
    ShellWindowInput input;
    input.touches.push_back(touch);
    app.HandleWindowInput(input);
}

// The scripted UI's pointer record of the touch now down, or null: the event system's current
// module must be its touch module.
ZemraEngine::EventSystems::PointerEventData* ScriptedUITouchRecord()
{
    using namespace ZemraEngine::EventSystems;
    EventSystem* system = EventSystem::current();
    if (system == nullptr || ZemraEngine::Input::touchCount() != 1)
        return nullptr;
    auto* module = zrt::Cast<TouchInputModule>(system->currentInputModule());
    return module != nullptr ? module->GetLastPointerEventData(ZemraEngine::Input::GetTouch(0).fingerId())
                             : nullptr;
}

// A scripted timeline of the window's finger (what `player --window` makes of the left mouse
// button) goes through the shell's touch table to the toolkit's event system in the player: a
// click on the left touch pad, then a drag from the right pad onto the left one. The pads log
// what they hear (hover messages from the device's mouse path aside). Then the finger presses
// the scripted UI canvas's pie: the scripted event system's touch module (the device's module)
// finds it through the canvas's graphic raycaster and holds it as the object under the finger
// until the finger lifts; the toolkit's press misses its widgets there and only takes the
// selection from the right pad.
TEST_F(DemoRunTest, TheWindowsFingerDrivesTheTouchPadsThroughTheEventSystem)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    // Screen pixels, origin at the bottom left, of the pads' centres.
    const float padY = kHeight / 2 + kDemoPadY;
    const float leftX = kWidth / 2 + kDemoLeftPadX;
    const float rightX = kWidth / 2 + kDemoRightPadX;
    struct Step
    {
        int64_t frame; // reported after this many player frames
        TouchPhase phase;
        float x;
    };
    const Step timeline[] = {
        {3, TouchPhase::kBegan, leftX},   {4, TouchPhase::kEnded, leftX},
        {10, TouchPhase::kBegan, rightX}, {11, TouchPhase::kMoved, rightX - 50},
        {12, TouchPhase::kMoved, leftX},  {13, TouchPhase::kEnded, leftX},
    };

    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    {
        AppController app(RunOptions(20, {}));
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        for (const Step& step : timeline)
            ReportFinger(app, step.frame, step.phase, Vector2f(step.x, padY));

        const float pieX =
            kWidth / 2 - kDemoCanvasPanelWidth / 2 + kDemoCanvasPadding + kDemoCanvasPieSize / 2;
        const float pieY = kHeight - kDemoCanvasPanelTop - kDemoCanvasPanelHeight / 2;
        ReportFinger(app, 15, TouchPhase::kBegan, Vector2f(pieX, pieY));
        while (app.GetFramesRun() < 17 && app.Refresh())
        {
        }
        ZemraEngine::EventSystems::PointerEventData* record = ScriptedUITouchRecord();
        ASSERT_NE(record, nullptr) << "no touch record of the scripted event system";
        ZemraEngine::GameObject* pie = ZemraEngine::GameObject::Find("Demo Canvas/Layout/Panel/Pie");
        ASSERT_NE(pie, nullptr);
        ASSERT_TRUE(ZemraEngine::Object::Alive(record->pointerEnter));
        EXPECT_EQ(record->pointerEnter->GetInstanceID(), pie->GetInstanceID());
        const int32_t finger = ZemraEngine::Input::GetTouch(0).fingerId();
        EXPECT_TRUE(ZemraEngine::EventSystems::EventSystem::current()->IsPointerOverGameObject(finger));
        ReportFinger(app, 17, TouchPhase::kEnded, Vector2f(pieX, pieY));
        while (app.GetFramesRun() < 19 && app.Refresh())
        {
        }
        EXPECT_EQ(ZemraEngine::Input::touchCount(), 0);
        EXPECT_FALSE(ZemraEngine::EventSystems::EventSystem::current()->IsPointerOverGameObject(finger));
        while (app.Refresh())
        {
        }
        EXPECT_EQ(app.GetExitStatus(), 0);
    }
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);

    const std::vector<std::string> expected = {
        "DemoTouchPad Left Pad OnPress True",
        "DemoTouchPad Left Pad OnSelect True",
        "DemoTouchPad Left Pad OnPress False",
        "DemoTouchPad Left Pad OnClick",
        "DemoTouchPad Right Pad OnPress True",
        "DemoTouchPad Left Pad OnSelect False",
        "DemoTouchPad Right Pad OnSelect True",
        "DemoTouchPad Right Pad OnDragStart",
        "DemoTouchPad Right Pad OnDragOver Right Pad",
        "DemoTouchPad Right Pad OnDrag -50,0",
        "DemoTouchPad Right Pad OnDragOut Right Pad",
        "DemoTouchPad Left Pad OnDragOver Right Pad",
        "DemoTouchPad Right Pad OnDrag " + std::to_string(static_cast<int>(leftX - rightX + 50)) + ",0",
        "DemoTouchPad Left Pad OnDragOut Right Pad",
        "DemoTouchPad Right Pad OnDragEnd",
        "DemoTouchPad Right Pad OnPress False",
        "DemoTouchPad Left Pad OnDrop Right Pad",
        "DemoTouchPad Right Pad OnSelect False",
    };
    EXPECT_EQ(TouchPadMessages(log), expected) << Console();
}

// "click FRAMES PATH" lines of the marks file press the widget at the path as a finger on the
// screen does: down on its collider's centre for a frame, then up, through the toolkit's event
// system; clicks due together take turns; a path without an object, or naming one without a
// collider (the camera at the screen's centre, where a press would reach another widget), is
// skipped with a warning.
TEST_F(DemoRunTest, ClickMarksPressTheWidgetsAtTheirPathsThroughTheEventSystem)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    const std::string marks = m_Folder + "/marks.txt";
    std::ofstream(marks) << "click 2 UI Root/Left Pad\nclick 2 UI Root/No Pad\nclick 2 UI Root/Camera\n"
                            "click 2 UI Root/Right Pad\nclick soon UI Root/Left Pad\n";
    AppOptions options = RunOptions(12, {});
    options.graphics.screenshotMarks = marks;
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    {
        AppController app(options);
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        while (app.Refresh())
        {
        }
    }
    SetLogOutputHook(nullptr);
    EXPECT_TRUE(log.Contains(LogModeWarning, "Ignoring the click at 'UI Root/No Pad': no active object"));
    EXPECT_TRUE(log.Contains(LogModeWarning, "Ignoring the click at 'UI Root/Camera': it has no collider"));
    EXPECT_TRUE(log.Contains(LogModeWarning, "Ignoring the click mark 'click soon UI Root/Left Pad'"));
    const std::vector<std::string> expected = {
        "DemoTouchPad Left Pad OnPress True",   "DemoTouchPad Left Pad OnSelect True",
        "DemoTouchPad Left Pad OnPress False",  "DemoTouchPad Left Pad OnClick",
        "DemoTouchPad Right Pad OnPress True",  "DemoTouchPad Left Pad OnSelect False",
        "DemoTouchPad Right Pad OnSelect True", "DemoTouchPad Right Pad OnPress False",
        "DemoTouchPad Right Pad OnClick",
    };
    EXPECT_EQ(TouchPadMessages(log), expected) << Console();
    ExpectNoErrors(log);

    std::string path;
    int64_t frames = 0;
    EXPECT_TRUE(ParseClickMark("click 30 UI Root/Hall Panel/Btn_Club", path, frames) &&
                path == "UI Root/Hall Panel/Btn_Club" && frames == 30);
    for (const char* bad :
         {"click", "click 30", "click 30 ", "click -1 A", "click 100001 A", "click x A", "clack 1 A"})
        EXPECT_FALSE(ParseClickMark(bad, path, frames)) << bad;
}

// A finger tapping a numbered button of the toolkit screen's scroll view, without moving, takes
// the button and leaves the list where it stood: the grid starts where the view holds its
// buttons, so the release's pull back inside the clip region has nothing to move.
TEST_F(DemoRunTest, ATapOnAButtonOfTheScrollingGridLeavesTheGridWhereItStood)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    const std::string grid = "UI Root/Demo Scroll View/Demo Grid/";
    // Screen pixels, origin at the bottom left: the fifth button, the middle of the second line.
    const float fifthX =
        kWidth / 2 + kDemoScrollX - kDemoScrollWidth / 2.0f + kDemoScrollSoftness + 1.5f * kDemoGridCellWidth;
    const float fifthY = kHeight / 2 + kDemoScrollY + kDemoScrollHeight / 2.0f - kDemoScrollSoftness -
                         kDemoGridButtonHeight / 2.0f - kDemoGridCellHeight;
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    {
        AppController app(RunOptions(120, {}));
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        while (app.GetFramesRun() < 40 && app.Refresh())
        {
        }
        ZemraEngine::GameObject* first = ZemraEngine::GameObject::Find((grid + "Button 1").c_str());
        ASSERT_NE(first, nullptr);
        const ZemraEngine::Vector3 before = first->transform()->position();
        ReportFinger(app, 40, TouchPhase::kBegan, Vector2f(fifthX, fifthY));
        ReportFinger(app, 41, TouchPhase::kEnded, Vector2f(fifthX, fifthY));
        while (app.GetFramesRun() < 100 && app.Refresh())
        {
        }
        ZemraEngine::GameObject* selected = UICamera::selectedObject();
        ASSERT_TRUE(ZemraEngine::Object::Alive(selected)) << "the tap took no button";
        EXPECT_EQ(selected->GetInstanceID(),
                  ZemraEngine::GameObject::Find((grid + "Button 5").c_str())->GetInstanceID());
        const ZemraEngine::Vector3 after = first->transform()->position();
        EXPECT_FLOAT_EQ(after.x, before.x);
        EXPECT_FLOAT_EQ(after.y, before.y) << "the list moved by " << (after.y - before.y) << " world units";
        while (app.Refresh())
        {
        }
    }
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
}

// A window resized between two frames: the next frame is drawn at the new size, the scene
// fitted to it, the scripted UI's canvas scaled with it.
TEST_F(DemoRunTest, AResizedWindowGetsFramesOfItsNewSize)
{
    ASSERT_NO_FATAL_FAILURE(RunResizedAfterTheFirstFrame(2, 800, 600));
    Picture before, after;
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0001.png", before)) << Console();
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0002.png", after)) << Console();
    EXPECT_EQ(before.width, kWidth);
    // Larger than the first framebuffer: its far corner is drawn only when the surface grew.
    ASSERT_EQ(after.width, 800);
    ASSERT_EQ(after.height, 600);
    EXPECT_TRUE(Near(after.At(400, 300), kDemoQuadRGB)) << Describe(after.At(400, 300));
    EXPECT_TRUE(Near(after.At(3, 3), kDemoBackgroundRGB)) << Describe(after.At(3, 3));
    EXPECT_TRUE(Near(after.At(796, 596), kDemoBackgroundRGB)) << Describe(after.At(796, 596));
    // The canvas's scaler keeps its layout matched to the screen's height: the panel a quarter
    // larger at the top centre, its rim, and the stripe cut at its right edge.
    const float scale = 600.0f / kDemoCanvasReferenceHeight;
    const int middle = int(scale * (kDemoCanvasPanelTop + kDemoCanvasPanelHeight / 2.0f));
    const int left = int(400 - scale * kDemoCanvasPanelWidth / 2.0f);
    const int right = int(400 + scale * kDemoCanvasPanelWidth / 2.0f);
    EXPECT_TRUE(Near(after.At(left + 2, middle), kDemoCanvasPanelRGB, 8))
        << Describe(after.At(left + 2, middle));
    EXPECT_TRUE(Near(after.At(left - 4, middle), kDemoBackgroundRGB)) << Describe(after.At(left - 4, middle));
    EXPECT_TRUE(Near(after.At(right - 7, middle), kDemoCanvasStripeRGB, 8))
        << Describe(after.At(right - 7, middle));
    EXPECT_TRUE(Near(after.At(right + 7, middle), kDemoBackgroundRGB))
        << Describe(after.At(right + 7, middle));
    // The toolkit's UI grows with the window as the canvas and the views do: the frame under the
    // label a quarter further from the centre and a quarter larger, so it stays clear of the
    // occlusion view above it; its border on both sides and the whole label over it.
    const float buttonX = 400 + scale * kDemoButtonX, buttonY = 300 - scale * kDemoButtonY;
    const float halfWidth = scale * kDemoButtonWidth / 2.0f, halfHeight = scale * kDemoButtonHeight / 2.0f;
    for (const float x : {buttonX - halfWidth + 3, buttonX + halfWidth - 3})
        EXPECT_TRUE(Near(after.At(int(x), int(buttonY)), kDemoButtonRGB))
            << "the frame's border at " << x << ": " << Describe(after.At(int(x), int(buttonY)));
    const int top = int(buttonY - halfHeight), bottom = int(buttonY + halfHeight);
    const int chinese = CountTextPixels(after, int(buttonX - halfWidth), top, int(buttonX - 20), bottom);
    const int latin = CountTextPixels(after, int(buttonX - 20), top, int(buttonX + halfWidth), bottom);
    EXPECT_GT(chinese, 80) << "the label's Chinese word";
    EXPECT_GT(latin, 80) << "the label's Latin word";
}

// A window turned taller than wide (640 x 480 to 640 x 960): the layout keeps its width, so it
// keeps its size, centred lower down, and the views stay beside it as at 4:3. The occlusion view
// above the button leaves the button whole and shows the same room; the inset frames the quad
// at the same size; the canvas's bar stays at the layout's top.
TEST_F(DemoRunTest, TheViewsStayBesideTheLayoutInAWindowTallerThanWide)
{
    ASSERT_NO_FATAL_FAILURE(RunResizedAfterTheFirstFrame(4, kWidth, 2 * kHeight));
    Picture wide, tall;
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0001.png", wide)) << Console();
    ASSERT_TRUE(ReadPng(ShotFolder() + "/frame-0004.png", tall)) << Console();
    ASSERT_EQ(tall.width, kWidth);
    ASSERT_EQ(tall.height, 2 * kHeight);
    // The layout's rows lie this much lower in the tall window.
    const int down = kHeight / 2;

    // The button's frame, its border on both sides.
    const int buttonY = int(kHeight / 2 - kDemoButtonY) + down;
    for (const float x : {kWidth / 2 + kDemoButtonX - kDemoButtonWidth / 2.0f + 3,
                          kWidth / 2 + kDemoButtonX + kDemoButtonWidth / 2.0f - 3})
        EXPECT_TRUE(Near(tall.At(int(x), buttonY), kDemoButtonRGB))
            << "the button's border at " << x << ": " << Describe(tall.At(int(x), buttonY));

    // The occlusion view (the room holds still): its middle and corners as at 4:3, lower down.
    const Rectf view = kDemoOcclusionViewport;
    const float viewLeft = view.x * kWidth, viewWidth = view.width * kWidth;
    const float viewTop = kHeight * (1.0f - view.y - view.height), viewHeight = view.height * kHeight;
    for (const auto& [fx, fy] : {std::pair{0.5f, 0.5f}, {0.1f, 0.1f}, {0.9f, 0.9f}, {0.9f, 0.1f}})
    {
        const int x = int(viewLeft + fx * viewWidth), y = int(viewTop + fy * viewHeight);
        const Rgb a = wide.At(x, y), b = tall.At(x, y + down);
        const unsigned char atWide[3] = {static_cast<unsigned char>(a.r), static_cast<unsigned char>(a.g),
                                         static_cast<unsigned char>(a.b)};
        EXPECT_TRUE(Near(b, atWide, 6))
            << "the room at (" << x << ", " << y << "): " << Describe(a) << " at 4:3, " << Describe(b);
    }

    // The canvas's bar keeps its place at the layout's top, lower down, and leaves the window's
    // top to the background.
    const int barY = int(kDemoCanvasPanelTop + kDemoCanvasPanelHeight / 2.0f);
    const int barLeft = int(kWidth / 2 - kDemoCanvasPanelWidth / 2.0f);
    EXPECT_TRUE(Near(tall.At(barLeft + 2, barY + down), kDemoCanvasPanelRGB, 8))
        << "the bar at the layout's top: " << Describe(tall.At(barLeft + 2, barY + down));
    EXPECT_TRUE(Near(tall.At(barLeft + 2, barY), kDemoBackgroundRGB))
        << "the window's top: " << Describe(tall.At(barLeft + 2, barY));

    // The inset's quad: as many pixels of it in the inset's square.
    int left, top, right, bottom;
    ToPixel(kDemoInsetLeft, kDemoInsetTop, left, top);
    ToPixel(kDemoInsetRight, kDemoInsetBottom, right, bottom);
    auto quadPixels = [&](const Picture& picture, int shift)
    {
        int count = 0;
        for (int y = top + 2; y < bottom - 2; ++y)
            for (int x = left + 2; x < right - 2; ++x)
                count += Near(picture.At(x, y + shift), kDemoQuadRGB, 12) ? 1 : 0;
        return count;
    };
    const int atWide = quadPixels(wide, 0), atTall = quadPixels(tall, down);
    EXPECT_GT(atWide, 500);
    EXPECT_NEAR(atTall, atWide, atWide / 5) << "the inset's quad at 4:3 and taller than wide";
}

// The OpenGL ES 3.0 device runs the same data with the built-in shaders' ES 3.0 programs and
// draws what the ES 2.0 device draws.
TEST_F(DemoRunTest, TheOpenGLES3DeviceDrawsWhatTheES2DeviceDraws)
{
    const std::string write =
        ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(DataFolder()) + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(write.c_str()), 0);
    Picture shots[2];
    const char* devices[2] = {"gles2", "gles3"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string folder = ShotFolder() + "-" + devices[i];
        const std::string out = m_Folder + "/console-" + devices[i] + ".txt";
        const std::string run = ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(DataFolder()) +
                                " --device " + devices[i] +
                                " --frames 5 --manual-clock --screenshot-frames 5 --screenshot-dir " +
                                ShellWord(folder) + " > " + ShellWord(out) + " 2>&1";
        const int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << devices[i] << "\n" << ReadText(out);
        ASSERT_TRUE(ReadPng(folder + "/frame-0005.png", shots[i])) << devices[i] << "\n" << ReadText(out);
        ASSERT_EQ(shots[i].width, kWidth);
        ASSERT_EQ(shots[i].height, kHeight);
    }
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const Rgb want = shots[0].At(x, y);
            const unsigned char wanted[3] = {uint8_t(want.r), uint8_t(want.g), uint8_t(want.b)};
            if (!Near(shots[1].At(x, y), wanted, 8))
                ++differing;
        }
    // Rasterisation may differ along edges, never in whole areas.
    EXPECT_LE(differing, kWidth * kHeight / 200);
    // Both frames show the scene, not a cleared screen.
    int cx, cy;
    ToPixel(0, 0, cx, cy);
    EXPECT_TRUE(Near(shots[1].At(cx, cy), kDemoQuadRGB)) << Describe(shots[1].At(cx, cy));
}

// Every slot the running player's areas declare, with its kind and whether it is filled, and
// every start-up step in the order it ran, as the stored lists say (Tests/PlayerSeams.txt,
// Tests/PlayerSteps.txt; ZEMRA_WRITE_PLAYER_SEAMS=1 writes both anew): a slot or step added,
// dropped, reordered or left empty by a start-up change shows here. No required slot is empty
// in the running player.
TEST_F(DemoRunTest, EverySlotAndStepOfTheRunningPlayerIsAsStored)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    std::string seams;
    std::string steps;
    {
        AppController app(RunOptions(2, {}));
        ASSERT_TRUE(app.DidFinishLaunching());
        ASSERT_TRUE(app.DidBecomeActive());
        while (app.GetFramesRun() < 1 && app.Refresh())
        {
        }
        seams = Seams::Describe();
        steps = StartupDriver::Describe();
    }
    EXPECT_TRUE(Seams::List().empty()) << "the shutdown forgets every declaration";
    EXPECT_EQ(seams.find("| required | empty |"), std::string::npos) << seams;
    EXPECT_EQ(steps.find("| not started"), std::string::npos) << steps;
    if (const char* write = std::getenv("ZEMRA_WRITE_PLAYER_SEAMS"); write != nullptr && *write == '1')
    {
        std::ofstream(ZEMRA_PLAYER_SEAMS_FILE) << seams;
        std::ofstream(ZEMRA_PLAYER_STEPS_FILE) << steps;
        return;
    }
    EXPECT_EQ(seams, ReadText(ZEMRA_PLAYER_SEAMS_FILE));
    EXPECT_EQ(steps, ReadText(ZEMRA_PLAYER_STEPS_FILE));
}

// What the engine, the shader system, the preload queue, the script layer, the game's network
// layer, the player, the device layer, the shell and the application keep between starts:
// nothing once the player has shut down.
void ExpectNothingLeftRunning()
{
    EXPECT_EQ(GetAppState(), nullptr);
    EXPECT_EQ(GetPlayerRunState(), nullptr);
    EXPECT_EQ(GetDeviceState(), nullptr);
    EXPECT_EQ(GetShellState(), nullptr);
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1);
    EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 0);
    EXPECT_TRUE(Seams::List().empty());
    for (int32_t stage = 0; stage < static_cast<int32_t>(FrameStage::Count); ++stage)
        EXPECT_EQ(FrameHooks::GetHookCount(static_cast<FrameStage>(stage)), 0) << stage;
    EXPECT_FALSE(IsGfxDevicePresent());
    EXPECT_EQ(ShaderLab::GetGlobalShaderProperties(), nullptr);
    EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
    EXPECT_EQ(GetScriptingObjectBindings(), nullptr);
    EXPECT_FALSE(GameNet::HasMainThreadPoster());
    EXPECT_FALSE(Response::HasEventSink());
    EXPECT_FALSE(JsonEvent::HasLiveClientQuery());
}

// The console without the device's lines for a texture it decodes, and how many there were. The
// procedural textures are made on a worker thread at its own pace (frame 1 may still show their
// placeholder), so where among the frames' lines such a line comes differs from run to run.
std::string WithoutDecodeWarnings(const std::string& console, int& count)
{
    std::string kept;
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("WARNING: ", 0) == 0 &&
            line.find("texture format is not supported, decompressing") != std::string::npos)
            ++count;
        else
            kept += line + "\n";
    }
    return kept;
}

// The player started and stopped twice in one process: the second run starts from nothing
// the first left behind and plays the same frames, logs and slots.
TEST_F(DemoRunTest, ASecondStartInTheSameProcessPlaysLikeTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    SetLogOutputHook(&KeepConsole);
    std::string consoles[2], seams[2];
    Picture shots[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Console().clear();
        const AppOptions options = RunOptions(30, {30});
        {
            AppController app(options);
            ASSERT_TRUE(app.DidFinishLaunching()) << Console();
            ASSERT_TRUE(app.DidBecomeActive()) << Console();
            while (app.Refresh())
            {
                if (app.GetFramesRun() == 1)
                    seams[run] = Seams::Describe();
            }
            EXPECT_EQ(app.GetExitStatus(), 0);
            EXPECT_EQ(app.GetFramesRun(), 30);
        }
        ExpectNothingLeftRunning();
        consoles[run] = Console();
        ASSERT_TRUE(ReadPng(options.graphics.screenshotDir + "/frame-0030.png", shots[run])) << Console();
    }
    SetLogOutputHook(nullptr);
    EXPECT_NE(consoles[0].find("DemoSpinner frame 1\n"), std::string::npos) << consoles[0];
    int decoded[2] = {0, 0};
    EXPECT_EQ(WithoutDecodeWarnings(consoles[1], decoded[1]), WithoutDecodeWarnings(consoles[0], decoded[0]));
    EXPECT_EQ(decoded[1], decoded[0]);
    EXPECT_EQ(seams[1], seams[0]);
    EXPECT_EQ(shots[1].rgba, shots[0].rgba);
}
// The device's memory warning, given by a marks line while the demo's first scene animates:
// the unused assets are collected, and every frame after it is the frame of a run without one
// (no texture, font or mesh the scene shows was let go).
TEST_F(DemoRunTest, AMemoryWarningUnloadsOnlyWhatNothingShows)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    SetLogOutputHook(&KeepConsole);
    Picture shots[2];
    std::string consoles[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Console().clear();
        const std::string marks = m_Folder + "/marks-" + std::to_string(run) + ".txt";
        std::ofstream(marks).flush();
        AppOptions options = RunOptions(30, {30});
        options.graphics.screenshotMarks = marks;
        {
            AppController app(options);
            ASSERT_TRUE(app.DidFinishLaunching()) << Console();
            ASSERT_TRUE(app.DidBecomeActive()) << Console();
            int64_t warned = 0;
            while (app.Refresh())
            {
                const int64_t frame = app.GetFramesRun();
                if (run == 1 && frame != warned && (frame == 3 || frame == 17))
                {
                    std::ofstream(marks, std::ios::app) << "memory-warning\nmemory-warning\n";
                    warned = frame;
                }
            }
            EXPECT_EQ(app.GetExitStatus(), 0);
        }
        consoles[run] = Console();
        ASSERT_TRUE(ReadPng(options.graphics.screenshotDir + "/frame-0030.png", shots[run])) << Console();
    }
    SetLogOutputHook(nullptr);
    const auto count = [](const std::string& text, const std::string& what)
    {
        int found = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count(consoles[0], "Memory warning"), 0);
    EXPECT_EQ(count(consoles[1], "Memory warning: unloading unused assets"), 4) << consoles[1];
    EXPECT_EQ(count(consoles[1], "unused Assets to reduce memory usage"),
              count(consoles[0], "unused Assets to reduce memory usage") + 4)
        << consoles[1];
    EXPECT_EQ(consoles[1].find("Ignoring the screenshot mark"), std::string::npos) << consoles[1];
    EXPECT_EQ(shots[1].rgba, shots[0].rgba);
}
} // namespace
