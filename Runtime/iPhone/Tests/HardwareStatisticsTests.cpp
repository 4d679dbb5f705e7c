#include "Runtime/iPhone/HardwareStatistics.h"
#include "testing/stats-sender/RecordingStatsSender.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/SystemInfo.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "Runtime/iPhone/SystemInfoIPhone.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
const char kUuid[] = "6F1B2C3D-0A1B-4C2D-8E3F-112233445566";

HardwareStatsFields FixtureDevice()
{
    HardwareStatsFields fields;
    fields.os = "iPhone OS 8.1";
    fields.cpu = "arm64";
    fields.gfxname = "PowerVR SGX 543";
    fields.gfxvendor = "Imagination Technologies";
    fields.gfxversion = "OpenGL ES 2.0";
    fields.gfxdriver = "IMGSGX543-113.3";
    fields.cpucount = 2;
    fields.ram = 1015;
    fields.vram = 256;
    fields.screenWidth = 640;
    fields.screenHeight = 1136;
    fields.platform = 8;
    fields.flags = HardwareStatsFlags(true, true, true);
    fields.appId = "com.zemra/hall";
    fields.uuid = kUuid;
    fields.model = "iPhone5,2";
    fields.zemra = "4.6.6f2";
    fields.build = "1.2.3";
    return fields;
}

// The fixture's body; the digest was computed apart from this code.
std::string FixtureBody(int32_t cpucount)
{
    return "os=iPhone+OS+8.1&cpu=arm64&gfxname=PowerVR+SGX+543&gfxvendor=Imagination+Technologies"
           "&gfxversion=OpenGL+ES+2.0&gfxdriver=IMGSGX543-113.3&cpucount=" +
           std::to_string(cpucount) +
           "&ram=1015&vram=256&screen=640+x+1136&platform=8&flags=-1023407934"
           "&hash=4a4d872d0c0a75f5c3070df846c28194&appId=com.zemra%2fhall&uuid=6F1B2C3D-0A1B-4C2D-8E3F-"
           "112233445566"
           "&model=iPhone5,2&zemra=4.6.6f2&build=1.2.3";
}

using HardwareStatsTesting::RecordingSender;

class HardwareStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("zemra-hwstats-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);

        const std::pair<const char*, const char*> settings[] = {
            {"hwstats.enabled", "1"},
            {"hwstats.url", "https://stats.example.test/"},
            {"device.system_name", "iPhone OS"},
            {"device.system_version", "8.1"},
            {"device.architecture", "arm64"},
            {"device.model", "iPhone5,2"},
            {"device.physical_memory_mb", "1015"},
        };
        for (const auto& [key, value] : settings)
            SettingsTesting::Set(key, value);
        RegisterDeviceStateStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
        // The preferences are the device layer's state's.
        ASSERT_TRUE(InitPlayerPrefsIPhone((m_Folder / "PlayerPrefs").string()));
        PlayerPrefsIPhone::DeleteAll();
        (void)PlayerPrefsIPhone::SetString("ZemraDeviceIdentifier", kUuid);
        InitScreenManager();
        UpdateScreenSurfaceSizeIOS(640, 1136, kPortrait);
        SetHardwareStatsSender(&m_Sender);

        m_Context.enableHWStatistics = true;
        m_Context.bundleIdentifier = "com.zemra/hall";
        m_Context.hasBuildSettings = true;
        m_Context.buildVersion = "1.2.3";
        m_Context.graphics = {"PowerVR SGX 543",
                              "Imagination Technologies",
                              "OpenGL ES 2.0 IMGSGX543-113.3",
                              "IMGSGX543-113.3",
                              256.9f,
                              true,
                              true};
    }
    void TearDown() override
    {
        SetHardwareStatsSender(nullptr);
        ReleaseScreenManager();
        SettingsTesting::Clear();
        ReleasePlayerPrefsIPhone();
        StartupDriver::Shutdown();
        std::filesystem::remove_all(m_Folder);
    }

    std::filesystem::path m_Folder;
    RecordingSender m_Sender;
    HardwareStatsContext m_Context;
    HardwareStatsRequestRef m_Pending;
};
} // namespace

TEST(HardwareStatsReport, BodyOfTheFixtureDeviceIsByteExact)
{
    EXPECT_EQ(BuildHardwareStatsBody(FixtureDevice(), "zemra.hwstats.digest.v1.2014"), FixtureBody(2));
}

TEST(HardwareStatsReport, TheSecretIsPartOfTheDigest)
{
    EXPECT_EQ(HardwareStatsDigest("other-secret", FixtureDevice()), "f1a919ed718ecb9d4778cc0bc419b5c1");
}

TEST(HardwareStatsReport, EscapeRules)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},
        {"x/y", "x%2fy"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {"\x1f\x7f\xc3\xa9~", "%1f%7f%c3%a9~"},
        {"A-z_0.9(),*$", "A-z_0.9(),*$"},
    };
    for (const auto& [raw, escaped] : cases)
        EXPECT_EQ(EscapeHardwareStatsField(raw), escaped) << raw;
}

TEST(HardwareStatsReport, DriverTextIsCutFromTheVersionOnlyFromIndexTwo)
{
    EXPECT_EQ(VersionWithoutDriver("OpenGL ES 2.0 IMGSGX543-113.3", "IMGSGX543-113.3"), "OpenGL ES 2.0");
    EXPECT_EQ(VersionWithoutDriver("OpenGL ES 2.0", "IMGSGX543-113.3"), "OpenGL ES 2.0");
    EXPECT_EQ(VersionWithoutDriver("D1 rest", "D1"), "D1 rest");
    EXPECT_EQ(VersionWithoutDriver(" D1 rest", "D1"), " D1 rest");
    EXPECT_EQ(VersionWithoutDriver("x D1", "D1"), "x");
}

TEST(HardwareStatsReport, FlagsWord)
{
    EXPECT_EQ(HardwareStatsFlags(true, true, true), -1023407934);
    EXPECT_EQ(HardwareStatsFlags(false, false, false), static_cast<int32_t>(0xC00008C0u));
    EXPECT_EQ(HardwareStatsFlags(false, true, false), static_cast<int32_t>(0xC10008C0u));
}

TEST(HardwareStatsReport, OnlyHttpsOrLoopbackAddressesMayCarryIt)
{
    for (const char* url :
         {"https://stats.example.test", "http://127.0.0.1:8080", "http://localhost/x", "http://[::1]:9"})
        EXPECT_TRUE(IsAllowedHardwareStatsURL(url)) << url;
    for (const char* url : {"http://stats.example.test", "http://127.0.0.1.evil.test",
                            "http://localhost.evil.test", "ftp://127.0.0.1", "https://", ""})
        EXPECT_FALSE(IsAllowedHardwareStatsURL(url)) << url;
}

TEST_F(HardwareStatisticsTest, SentOnceWithTheFixtureBodyAndGuardedAcrossRestarts)
{
    SendHardwareStatistics(m_Pending, m_Context);
    ASSERT_EQ(m_Sender.posts.size(), 1u);
    EXPECT_EQ(m_Sender.posts[0].url, "https://stats.example.test/HWStats.cgi");
    EXPECT_EQ(m_Sender.posts[0].headers,
              std::vector<std::string>{"Content-Type: application/x-www-form-urlencoded"});
    EXPECT_EQ(m_Sender.posts[0].body, FixtureBody(GetProcessorCount()));
    ASSERT_NE(m_Pending, nullptr);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("StatsDone", ""), "yes");

    ReleaseHardwareStatsRequest(m_Pending);
    EXPECT_EQ(m_Pending, nullptr);

    // A restart: the guard was written to the file before sending.
    ReleasePlayerPrefsIPhone();
    ASSERT_TRUE(InitPlayerPrefsIPhone((m_Folder / "PlayerPrefs").string()));
    SendHardwareStatistics(m_Pending, m_Context);
    EXPECT_EQ(m_Sender.posts.size(), 1u);
}

TEST_F(HardwareStatisticsTest, NothingIsSentNorGuardedUnlessEverySwitchIsOn)
{
    const std::function<void(HardwareStatsContext&)> variants[] = {
        [](HardwareStatsContext& c) { c.interactive = false; },
        [](HardwareStatsContext& c) { c.enableHWStatistics = false; },
        [](HardwareStatsContext&) { SettingsTesting::Set("hwstats.enabled", "0"); },
        [](HardwareStatsContext&) { SettingsTesting::Set("hwstats.url", ""); },
    };
    for (const auto& variant : variants)
    {
        HardwareStatsContext context = m_Context;
        variant(context);
        SendHardwareStatistics(m_Pending, context);
        SettingsTesting::Set("hwstats.enabled", "1");
        SettingsTesting::Set("hwstats.url", "https://stats.example.test/");
    }
    EXPECT_TRUE(m_Sender.posts.empty());
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("StatsDone"));
    EXPECT_EQ(m_Pending, nullptr);
}

TEST_F(HardwareStatisticsTest, OffByDefault)
{
    SettingsTesting::Clear();
    SettingsTesting::Set("hwstats.url", "https://stats.example.test/");
    SendHardwareStatistics(m_Pending, m_Context);
    EXPECT_TRUE(m_Sender.posts.empty());
}

TEST_F(HardwareStatisticsTest, APlainHttpAddressIsRefused)
{
    SettingsTesting::Set("hwstats.url", "http://stats.example.test");
    LogCapture log;
    SendHardwareStatistics(m_Pending, m_Context);
    EXPECT_TRUE(log.Contains(LogModeError, "must be https"));
    EXPECT_TRUE(m_Sender.posts.empty());
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("StatsDone"));
}

TEST_F(HardwareStatisticsTest, MissingBuildSettingsAndArchitecture)
{
    SettingsTesting::Set("device.architecture", "");
    m_Context.hasBuildSettings = false;
    const HardwareStatsFields fields = GatherHardwareStatsFields(m_Context);
    EXPECT_EQ(fields.cpu, "UNKNOWN");
    EXPECT_EQ(fields.build, "0.0.0");
    EXPECT_EQ(fields.flags, HardwareStatsFlags(false, true, true));
    EXPECT_EQ(fields.vram, 256);
}

// A loopback HTTP listener that answers one request with 200 and keeps what it got.
class OneRequestListener
{
public:
    OneRequestListener()
    {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        ::listen(m_Socket, 1);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~OneRequestListener()
    {
        m_Thread.join();
        ::close(m_Socket);
    }
    int Port() const { return m_Port; }
    std::string Request()
    {
        m_Thread.join();
        m_Thread = std::thread([] {});
        return m_Request;
    }

private:
    void Serve()
    {
        const int client = ::accept(m_Socket, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        for (;;)
        {
            const size_t headerEnd = m_Request.find("\r\n\r\n");
            if (headerEnd != std::string::npos)
            {
                const size_t lengthAt = m_Request.find("Content-Length: ");
                const size_t length =
                    lengthAt == std::string::npos ? 0 : std::stoul(m_Request.substr(lengthAt + 16));
                if (m_Request.size() >= headerEnd + 4 + length)
                    break;
            }
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            m_Request.append(buffer, static_cast<size_t>(got));
        }
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(client, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
        ::close(client);
    }

    int m_Socket = -1;
    int m_Port = 0;
    std::string m_Request;
    std::thread m_Thread;
};

TEST_F(HardwareStatisticsTest, TheDefaultSenderPostsTheFormOverHttp)
{
    OneRequestListener listener;
    SettingsTesting::Set("hwstats.url", "http://127.0.0.1:" + std::to_string(listener.Port()));
    SetHardwareStatsSender(nullptr);
    SendHardwareStatistics(m_Pending, m_Context);
    ASSERT_NE(m_Pending, nullptr);

    const std::string request = listener.Request();
    EXPECT_EQ(request.rfind("POST /HWStats.cgi HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // An engine download: it carries the engine's version.
    EXPECT_NE(request.find("\r\nX-Zemra-Version: 4.6.6f2\r\n"), std::string::npos);
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), FixtureBody(GetProcessorCount()));
    EXPECT_TRUE(WaitUntil([&] { return m_Pending->IsDone(); }));
    // The download's thread has ended by now; releasing the report still joins it (the
    // ThreadSanitizer build fails the executable on a thread left unjoined).
    Thread::Sleep(0.05);
    ReleaseHardwareStatsRequest(m_Pending);
}

TEST_F(HardwareStatisticsTest, TheDevicesCapabilityRecordGivesTheFixtureBody)
{
    GraphicsCaps caps;
    caps.rendererString = "PowerVR SGX 543";
    caps.vendorString = "Imagination Technologies";
    caps.rendererVersion = "OpenGL ES 2.0 IMGSGX543-113.3";
    caps.driverVersionString = "IMGSGX543-113.3";
    caps.videoMemoryMB = 256.9f;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    m_Context.graphics = HardwareStatsGraphicsFromCaps(caps);
    SendHardwareStatistics(m_Pending, m_Context);
    ASSERT_EQ(m_Sender.posts.size(), 1u);
    EXPECT_EQ(m_Sender.posts[0].body, FixtureBody(GetProcessorCount()));
}
