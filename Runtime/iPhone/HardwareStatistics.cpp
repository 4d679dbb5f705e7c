#include "Runtime/iPhone/HardwareStatistics.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/SystemInfo.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/SystemInfoIPhone.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/RuntimePlatform.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellDevice.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
constexpr char kEngineVersion[] = "4.6.6f2";
constexpr char kDefaultSecret[] = "zemra.hwstats.digest.v1.2014";
static_assert(sizeof(kDefaultSecret) - 1 == 28, "the digest secret is 28 characters");
constexpr char kGuardKey[] = "StatsDone";
constexpr char kReportPath[] = "/HWStats.cgi";

// The sender set for the running device layer; null outside a run or when none is set.
HardwareStatsSender* RunningHardwareStatsSender()
{
    const DeviceState* state = GetDeviceState();
    return state != nullptr ? state->hardwareStatsSender.load(std::memory_order_acquire) : nullptr;
}

bool NeedsPercentEscape(unsigned char byte)
{
    return byte < 0x20 || byte > 0x7E || std::strchr("@&;:<>=?\"'/\\!#%+", byte) != nullptr;
}

void AppendField(std::string& body, const char* name, const std::string& value)
{
    if (!body.empty())
        body.push_back('&');
    body.append(name);
    body.push_back('=');
    body.append(value);
}

std::string Decimal(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%i", value);
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}
} // namespace

std::string EscapeHardwareStatsField(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            escaped.push_back('+');
        else if (NeedsPercentEscape(byte))
        {
            escaped.push_back('%');
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 0x0F]);
        }
        else
            escaped.push_back(c);
    }
    return escaped;
}

std::string VersionWithoutDriver(const std::string& version, const std::string& driver)
{
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string cut = version;
    cut.erase(at - 1, driver.size() + 1);
    return cut;
}

int32_t HardwareStatsFlags(bool hasBuildSettings, bool supportsDepthTextures, bool supportsShadowComparison)
{
    uint32_t flags = 0xC00008C0u;
    if (hasBuildSettings)
        flags += 2;
    if (supportsDepthTextures)
        flags += 0x1000000u;
    if (supportsShadowComparison)
        flags += 0x2000000u;
    return static_cast<int32_t>(flags);
}

std::string HardwareStatsDigest(const std::string& secret, const HardwareStatsFields& fields)
{
    const std::string input =
        secret + fields.uuid + fields.os + fields.cpu + fields.gfxname + fields.gfxvendor + fields.gfxversion;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

std::string BuildHardwareStatsBody(const HardwareStatsFields& fields, const std::string& secret)
{
    char screen[32];
    std::snprintf(screen, sizeof(screen), "%u x %u", fields.screenWidth, fields.screenHeight);

    std::string body;
    AppendField(body, "os", EscapeHardwareStatsField(fields.os));
    AppendField(body, "cpu", EscapeHardwareStatsField(fields.cpu));
    AppendField(body, "gfxname", EscapeHardwareStatsField(fields.gfxname));
    AppendField(body, "gfxvendor", EscapeHardwareStatsField(fields.gfxvendor));
    AppendField(body, "gfxversion", EscapeHardwareStatsField(fields.gfxversion));
    AppendField(body, "gfxdriver", EscapeHardwareStatsField(fields.gfxdriver));
    AppendField(body, "cpucount", Decimal(fields.cpucount));
    AppendField(body, "ram", Decimal(fields.ram));
    AppendField(body, "vram", Decimal(fields.vram));
    AppendField(body, "screen", EscapeHardwareStatsField(screen));
    AppendField(body, "platform", Decimal(fields.platform));
    AppendField(body, "flags", Decimal(fields.flags));
    AppendField(body, "hash", HardwareStatsDigest(secret, fields));
    AppendField(body, "appId", EscapeHardwareStatsField(fields.appId));
    AppendField(body, "uuid", fields.uuid);
    AppendField(body, "model", fields.model);
    AppendField(body, "zemra", fields.zemra);
    AppendField(body, "build", fields.build);
    return body;
}

HardwareStatsGraphicsInfo HardwareStatsGraphicsFromCaps(const GraphicsCaps& caps)
{
    HardwareStatsGraphicsInfo info;
    info.renderer = caps.rendererString;
    info.vendor = caps.vendorString;
    info.version = caps.rendererVersion;
    info.driver = caps.driverVersionString;
    info.videoMemoryMB = caps.videoMemoryMB;
    info.supportsDepthTextures = caps.hasNativeDepthTexture;
    info.supportsShadowComparison = caps.hasNativeShadowMap;
    return info;
}

HardwareStatsFields GatherHardwareStatsFields(const HardwareStatsContext& context)
{
    HardwareStatsFields fields;
    fields.os = GetSystemNameAndVersion();
    fields.cpu = GetArchitectureName();
    fields.gfxname = context.graphics.renderer;
    fields.gfxvendor = context.graphics.vendor;
    fields.gfxversion = VersionWithoutDriver(context.graphics.version, context.graphics.driver);
    fields.gfxdriver = context.graphics.driver;
    fields.cpucount = GetProcessorCount();
    fields.ram = GetPhysicalMemoryMB();
    fields.vram = static_cast<int32_t>(context.graphics.videoMemoryMB);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        fields.screenWidth = static_cast<uint32_t>(screen->GetWidth());
        fields.screenHeight = static_cast<uint32_t>(screen->GetHeight());
    }
    fields.platform = GetRuntimePlatform();
    fields.flags = HardwareStatsFlags(context.hasBuildSettings, context.graphics.supportsDepthTextures,
                                      context.graphics.supportsShadowComparison);
    fields.appId = context.bundleIdentifier;
    fields.uuid = GetDeviceUniqueIdentifier();
    fields.model = GetShellDeviceModel();
    fields.zemra = kEngineVersion;
    fields.build = context.hasBuildSettings ? context.buildVersion : std::string("0.0.0");
    return fields;
}

void SetHardwareStatsSender(HardwareStatsSender* sender)
{
    if (DeviceState* state = GetDeviceState())
        state->hardwareStatsSender.store(sender, std::memory_order_release);
}

bool HasHardwareStatsSender()
{
    return RunningHardwareStatsSender() != nullptr;
}

bool IsAllowedHardwareStatsURL(const std::string& url)
{
    if (StartsWith(url, "https://"))
        return url.size() > std::strlen("https://");
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/",
                                 "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (StartsWith(url, loopback))
            return true;
    return url == "http://127.0.0.1" || url == "http://localhost" || url == "http://[::1]";
}

void SendHardwareStatistics(HardwareStatsRequestRef& pending, const HardwareStatsContext& context)
{
    if (!context.interactive || !context.enableHWStatistics || !Settings::GetBool("hwstats.enabled", false))
        return;
    if (PlayerPrefsIPhone::GetString(kGuardKey, std::string()) == "yes")
        return;
    std::string url = Settings::GetString("hwstats.url", "");
    if (url.empty())
        return;
    if (!IsAllowedHardwareStatsURL(url))
    {
        ErrorString(
            "Hardware statistics: the service address must be https (plain http only to a loopback host); "
            "nothing is sent");
        return;
    }

    // Set before sending, so a report is attempted at most once even when it fails.
    (void)PlayerPrefsIPhone::SetString(kGuardKey, "yes");
    PlayerPrefsIPhone::Sync();

    const HardwareStatsFields fields = GatherHardwareStatsFields(context);
    const std::string body =
        BuildHardwareStatsBody(fields, Settings::GetString("hwstats.secret", kDefaultSecret));
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    HardwareStatsSender* sender = RunningHardwareStatsSender();
    std::unique_ptr<HardwareStatsSender> fallback;
    if (sender == nullptr)
    {
        fallback = MakeDefaultHardwareStatsSender();
        sender = fallback.get();
    }
    pending = sender->Post(url + kReportPath, body, {"Content-Type: application/x-www-form-urlencoded"});
}

void ReleaseHardwareStatsRequest(HardwareStatsRequestRef& pending)
{
    pending.reset();
}
