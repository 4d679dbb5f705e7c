// Playing by hand: the guest button starting the guest login.

#include "Classes/App/Tests/PlayMode.h"

namespace
{
using PlayTesting::kPlayWait;
using PlayTesting::PlayModeTest;
using PlayTesting::WindowPoint;

} // namespace

namespace
{
TEST_F(PlayModeTest, TheGuestButtonStartsTheGuestLogin)
{
    if (!Start())
        return;
    ASSERT_TRUE(Received("MainID=91 ", 0)) << m_Servers->Text();
    std::string reason;
    if (!WhenShown("UI Root/ThirdLoginPanel/Btn_Click1", &reason).Found() &&
        reason.find("no collider") != std::string::npos)
        GTEST_SKIP() << "waits for the login scene's buttons to take touches (colliders of the game's scene "
                        "data): "
                     << reason;
    const size_t from = m_Player->Size();
    ASSERT_TRUE(Press("UI Root/ThirdLoginPanel/Btn_Click1"));
    EXPECT_FALSE(m_Player->WaitForLine("AnonymousLogin", kPlayWait, from).empty())
        << m_Player->Text().substr(from);
}
} // namespace
