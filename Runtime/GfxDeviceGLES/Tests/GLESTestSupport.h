#pragma once
// Fixtures of the OpenGL ES device tests: a real Mesa context (skipped with a message
// when the surfaceless platform is unavailable) with a debug callback that fails the
// test on any GL error, and a recording table with a scripted context.

#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "platform/gles/RecordingGLApi.h"
#include "testing/ConsoleCapture.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Starts the real context inside a MesaGLESTest, or skips the test saying why.
#define START_MESA_CONTEXT_OR_SKIP(version)                                                                  \
    if (!StartContext(version))                                                                              \
    GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << m_ContextError

class MesaGLESTest : public ::testing::Test
{
protected:
    // Creates the context; the caller returns when it skipped.
    bool StartContext(int majorVersion);
    void TearDown() override;
    std::unique_ptr<GfxDeviceGLES> MakeDevice(int majorVersion);

    // The device areas' states (texture IDs and their native names; the OpenGL ES state) for the
    // test's devices.
    GfxDeviceAreaScope m_DeviceArea{&RegisterGLESStateStartup};
    EGLSurfacelessContext m_Context;
    std::string m_ContextError; // why StartContext could not make the context
};

// Starts the OpenGL ES devices inside a GLESStartupTest, or skips the test saying why.
#define START_GLES_DEVICES_OR_SKIP(version)                                                                  \
    if (!StartDevices(version))                                                                              \
    GTEST_SKIP() << m_ContextError

// The OpenGL ES devices started as the player starts them (RegisterGLESDeviceStartup: the app
// framebuffer's context, the function table, the factories, the selected interface and the
// device made through them) with a debug callback that fails the test on any GL error; the run
// ends with TearDown.
class GLESStartupTest : public ::testing::Test
{
protected:
    // Runs the start-up to the graphics level for a 64 x 64 framebuffer; false, with the reason
    // in m_ContextError, when the platform offers no such context (any other failure fails the
    // test).
    bool StartDevices(int majorVersion);
    void TearDown() override;
    // The device the start-up made.
    static GfxDeviceGLES& StartedDevice();

    std::string m_ContextError;
};

// A recording table that answers like a plain OpenGL ES context of the given vendor.
void ScriptContext(RecordingGLApi& gl, const char* renderer, const char* version, const char* extensions);

class RecordingGLESTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<GfxDeviceGLES> MakeDevice(bool gles30);

    GfxDeviceAreaScope m_DeviceArea{&RegisterGLESStateStartup};
    RecordingGLApi m_GL;
};
