#pragma once
// The player settings (game-manager slot 0): the build's player configuration read from
// the main data file at start-up: names, bundle identifier, default screen size and
// orientation, allowed auto-rotations, rendering path and colour space, display-buffer
// formats, the default cursor, and the settings of other target platforms that the data
// format carries. Fields are named as they are stored; the device shell, rendering and
// the hardware report read them directly. Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Zemra
{
// A stored reference to a Texture2D. The texture classes live in a higher layer, so the
// reference is kept as an instance ID and checked for the class when it is resolved.
struct Texture2DReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(instanceID, GetTypeString());
    }
    // Null unless the ID names a live Texture2D.
    Object* Resolve() const;
};

struct AspectRatios
{
    bool aspect4by3 = true;
    bool aspect5by4 = true;
    bool aspect16by10 = true;
    bool aspect16by9 = true;
    bool others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class PlayerSettings : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(PlayerSettings, PlayerSettings, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);

    // Class start-up: the field renames of older data and the colour-space provider;
    // post-start-up: the default cursor; clean-up: removes the provider.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;

    // 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; any
    // other value logs an error and is not allowed.
    [[nodiscard]] bool IsOrientationAllowed(int32_t orientation) const;
    // "m_ActiveColorSpace" when the device allows choosing it, else 0 (gamma).
    int32_t GetActiveColorSpace() const;
    int32_t GetMobileRenderingPath() const { return m_MobileRenderingPath; }

    bool AndroidProfiler = false;
    int32_t defaultScreenOrientation = 4; // auto-rotation
    int32_t targetDevice = 2;
    int32_t targetGlesGraphics = 1;
    int32_t targetIOSGraphics = -1;
    int32_t targetResolution = 0;
    int32_t accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    Texture2DReference defaultCursor;
    Vector2f cursorHotspot;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_RenderingPath = 1; // 0..2
    int32_t m_MobileRenderingPath = 1;
    int32_t m_ActiveColorSpace = 0; // 0 gamma, 1 linear
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;      // "Override IPod Music"
    bool prepareIOSForRecording = false; // "Prepare IOS For Recording"
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int32_t macFullscreenMode = 2;
    int32_t d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int32_t videoMemoryForVertexBuffers = 0;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
};

// The manager in game-manager slot 0, or null.
PlayerSettings* GetPlayerSettingsPtr();
inline PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

// The default cursor: a texture instance ID and its hotspot in pixels. Set on first use while
// the settings classes run; their clean-up forgets it.
struct DefaultCursorState
{
    int32_t textureInstanceID = 0;
    Vector2f hotspot;
};
// A null texture, or the settings classes not started, leaves the state unchanged.
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);
std::optional<DefaultCursorState> GetDefaultCursorState();
} // namespace Zemra
