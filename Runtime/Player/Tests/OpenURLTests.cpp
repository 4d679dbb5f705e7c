#include "Runtime/Player/OpenURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
