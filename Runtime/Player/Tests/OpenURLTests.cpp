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
