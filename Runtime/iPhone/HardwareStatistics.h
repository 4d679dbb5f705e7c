#pragma once
// The one-time hardware statistics report: one form-encoded POST of the device's
// hardware to the statistics service, at most once per installation.
//
// Settings (never logged):
//   hwstats.enabled   false   the report is sent only when this is on (and the player
//                             setting enableHWStatistics is on)
//   hwstats.url       empty   the service's address; nothing is sent without one. It must
//                             be an https:// address; plain http:// is accepted only for
//                             a loopback host (127.0.0.1, localhost, [::1]).
//   hwstats.secret    "zemra.hwstats.digest.v1.2014"  the text mixed into the digest
//
// The guard is the boolean preference "StatsDone", set before anything is sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the graphics device tells about itself.
struct HardwareStatsGraphicsInfo
{
    std::string renderer;
    std::string vendor;
    std::string version;
    std::string driver;
    float videoMemoryMB = 0.0f;
    bool supportsDepthTextures = false;
    bool supportsShadowComparison = false;
};

struct GraphicsCaps;
// The device's own account of itself, as the device layer's capability record keeps it.
HardwareStatsGraphicsInfo HardwareStatsGraphicsFromCaps(const GraphicsCaps& caps);

// What the player's graphics start-up knows when it asks for the report.
struct HardwareStatsContext
{
    bool interactive = true;         // not in batch or automated mode
    bool enableHWStatistics = false; // the player setting
    std::string bundleIdentifier;    // the player setting iPhoneBundleIdentifier
    bool hasBuildSettings = false;
    std::string buildVersion; // the build settings' version
    HardwareStatsGraphicsInfo graphics;
};

// The report's fields, raw (unescaped).
struct HardwareStatsFields
{
    std::string os, cpu, gfxname, gfxvendor, gfxversion, gfxdriver;
    int32_t cpucount = 0;
    int32_t ram = 0;
    int32_t vram = 0;
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    int32_t platform = 0;
    int32_t flags = 0;
    std::string appId, uuid, model, zemra, build;
};

// Byte by byte: space -> '+'; bytes outside 0x20..0x7E and @&;:<>=?"'/\!#%+ -> "%xx".
std::string EscapeHardwareStatsField(const std::string& text);
// The version text with " <driver>" cut out when the driver text starts at index 2 or later.
std::string VersionWithoutDriver(const std::string& version, const std::string& driver);
int32_t HardwareStatsFlags(bool hasBuildSettings, bool supportsDepthTextures, bool supportsShadowComparison);
// 32 lower-case hexadecimal digits: MD5 of secret + uuid + os + cpu + gfxname + gfxvendor + gfxversion.
std::string HardwareStatsDigest(const std::string& secret, const HardwareStatsFields& fields);
std::string BuildHardwareStatsBody(const HardwareStatsFields& fields, const std::string& secret);
// Every field from the device, the screen manager, the preferences and the context.
HardwareStatsFields GatherHardwareStatsFields(const HardwareStatsContext& context);

// A report on its way; letting the last reference go ends it (a transfer still running
// is abandoned).
class HardwareStatsRequest
{
public:
    virtual ~HardwareStatsRequest() = default;
    [[nodiscard]] virtual bool IsDone() = 0;
};
using HardwareStatsRequestRef = std::shared_ptr<HardwareStatsRequest>;

// Starts a POST and answers at once. The default sender posts through an engine download
// (WWW::Create); tests install their own.
class HardwareStatsSender
{
public:
    virtual ~HardwareStatsSender() = default;
    virtual HardwareStatsRequestRef Post(const std::string& url, const std::string& body,
                                         const std::vector<std::string>& headers) = 0;
};
// Null restores the default sender. The choice is the running device layer's (DeviceState.h):
// it ends with the area's clean-up, and outside a run it is dropped.
void SetHardwareStatsSender(HardwareStatsSender* sender);
[[nodiscard]] bool HasHardwareStatsSender();
// The default sender (an engine download per report); it keeps nothing, so each report makes one.
std::unique_ptr<HardwareStatsSender> MakeDefaultHardwareStatsSender();

// Whether an address may carry the report (https, or http to a loopback host).
[[nodiscard]] bool IsAllowedHardwareStatsURL(const std::string& url);

// The player's graphics start-up, once the graphics device proved usable.
void SendHardwareStatistics(HardwareStatsRequestRef& pending, const HardwareStatsContext& context);
// The player's shutdown.
void ReleaseHardwareStatsRequest(HardwareStatsRequestRef& pending);
