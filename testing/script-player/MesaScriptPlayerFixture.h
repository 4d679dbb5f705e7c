#pragma once
// The script player (ScriptPlayerFixture.h) drawing through the OpenGL ES 2.0 device on Mesa's
// surfaceless EGL platform into a 64 x 64 app framebuffer, with the shader, camera, mesh,
// texture and font areas, the shader system and the built-in shaders and textures. Tests
// read the frame back with DrawnFrame(). Without Mesa's platform every test is skipped. Link
// zemra_testing_mesascriptplayer.

#include "testing/script-player/ScriptPlayerFixture.h"

#include <cstdint>
#include <string>
#include <vector>

class MesaScriptPlayerTest : public ScriptPlayerTest
{
public:
    static constexpr int kFrameSize = 64;

    // The pixel at (x, y) from the bottom left of a read-back frame.
    static const uint8_t* Pixel(const std::vector<uint8_t>& frame, int x, int y)
    {
        return frame.data() + (size_t(y) * kFrameSize + size_t(x)) * 4;
    }

protected:
    MesaScriptPlayerTest();
    ~MesaScriptPlayerTest() override;

    void SetUp() override;
    void TearDown() override;
    void SetUpGfxDevice() override;

    // RGBA bytes of the app framebuffer after the last frame, bottom row first.
    static std::vector<uint8_t> DrawnFrame();

private:
    bool m_Available = false;
};
