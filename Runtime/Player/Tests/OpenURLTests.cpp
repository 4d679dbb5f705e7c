#include "Runtime/Player/OpenURL.h"
#include "testing/EnvironmentScope.h"
#include "testing/LogCapture.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

// Started from a launcher or a service manager whose PATH lacks the system's handler, the player
// said only that it could not hand the address on; the log now says what could not be started and
// from which PATH.
TEST(OpenURLTest, AHandlerThatCannotBeStartedIsLoggedWithItsReason)
{
    const char* saved = std::getenv("PATH");
    const std::optional<std::string> path =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    setenv("PATH", "/nonexistent-zemra-path", 1);
    const Status opened = OpenURLIOS("https://example.com/update");
    if (path)
        setenv("PATH", path->c_str(), 1);
    else
        unsetenv("PATH");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error(),
              "OpenURL could not hand the address to the system's handler: xdg-open cannot be "
              "started: No such file or directory (PATH '/nonexistent-zemra-path')");
}

// A mail address from outside (a server's update address) could ask the mail program to attach
// a local file; only the fields of a plain message are handed on.
TEST(OpenURLTest, AMailAddressIsOpenedOnlyWithTheFieldsOfAPlainMessage)
{
    struct Case
    {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"mailto:support@example.com", true},
        {"mailto:support@example.com?subject=Hi&body=a%20b&cc=x@example.com&BCC=y@example.com", true},
        {"mailto:?to=support@example.com&", true},
        {"mailto:a@example.com?attach=/home/player/.ssh/id_rsa", false},
        {"mailto:a@example.com?subject=x&Attachment=file:///etc/passwd", false},
        {"mailto:a@example.com?%61ttach=/etc/passwd", false},
        {"mailto:a@example.com?subject=x&x-unknown=1", false},
        {"https://example.com/?attach=1", true}, // a web address's query is the site's own
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableURL(c.url), c.openable) << c.url;
}

// At the system's thread cap the thread that reaps the handler's process cannot start: the address
// has gone out all the same, and the player carries on instead of ending on the standard thread's
// exception.
TEST(OpenURLTest, AHandlerWhoseReaperThreadIsRefusedStillOpensTheAddress)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zemra-openurl-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path opened = folder / "opened";
    {
        std::ofstream handler(folder / "xdg-open");
        handler << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << "'\n";
    }
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    LogCapture log;
    {
        EnvironmentScope path("PATH", (folder.string() + ":/usr/bin:/bin").c_str());
        ThreadStartRefusal refusal;
        const Status status = OpenURLIOS("https://example.com/update");
        EXPECT_EQ(ThreadStartRefusal::Starts(), 1);
        EXPECT_TRUE(status) << (status ? "" : status.Error());
    }
    EXPECT_TRUE(log.Contains(LogModeWarning, "OpenURL: the handler's process is left to be reaped when "
                                             "the player ends: the system refused a new thread"));
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            std::ifstream file(opened);
            std::string text;
            std::getline(file, text);
            return text == "https://example.com/update";
        }))
        << "the handler never got the address";
    std::filesystem::remove_all(folder);
}
