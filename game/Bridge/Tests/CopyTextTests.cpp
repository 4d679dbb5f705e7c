// The clipboard test screen in the script player: its widgets found by their objects' names, the
// first button's copy through the shell's clipboard event, the check line, a pasted text logged.
#include "game/Bridge/BridgeStartup.h"
#include "game/Bridge/CopyText.h"
#include "game/Bridge/PluginsSDK.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkFixture.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Events/UIEventListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZemraEngine::GameObject;

namespace
{
std::vector<std::string>& CopiedTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

class CopyTextTest : public FrameworkTest
{
protected:
    // The bridge as the player starts it: its classes, its state and its slots.
    void RegisterStartup() override
    {
        FrameworkTest::RegisterStartup();
        RegisterBridgeStartup();
    }
    void SetUp() override
    {
        FrameworkTest::SetUp();
        CopiedTexts().clear();
        m_Entries.executePulginsEvent = [](const char* parameters) { CopiedTexts().push_back(parameters); };
        PluginsSDK::SetShellEntryPoints(&m_Entries);
    }
    void TearDown() override
    {
        PluginsSDK::SetShellEntryPoints(nullptr);
        FrameworkTest::TearDown();
    }

    ShellEntryPoints m_Entries;
};

TEST_F(CopyTextTest, TheFirstButtonCopiesTheInputsTextToTheShell)
{
    GameObject* button1 = GameObject::New("Button1");
    GameObject::New("Button2");
    UILabel* label = GameObject::New("Label")->AddComponent<UILabel>();
    UIInput* input = GameObject::New("input")->AddComponent<UIInput>();
    LogCapture log;
    CopyText* screen = GameObject::New("CopyText")->AddComponent<CopyText>();
    Frame();
    EXPECT_EQ(screen->Label, label);
    EXPECT_EQ(screen->input, input);
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "9.21034037197618__________91.1914888314474"));

    input->set_value(zrt::String::New("房间 123456"));
    UIEventListener::Get(button1)->OnClick();
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "######COPYTEXT"));
    EXPECT_EQ(CopiedTexts(), std::vector<std::string>{"8001#房间 123456"});
    UIEventListener::Get(screen->Button2)->OnClick();
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "######OnButton2Click"));
    screen->PastString(zrt::String::New("pasted"));
    EXPECT_TRUE(log.Contains(LogModeScriptLog, "PastString__pasted"));
    EXPECT_EQ(CopiedTexts().size(), 1u);
}

TEST_F(CopyTextTest, AMissingWidgetIsLoggedAndCopiesNothing)
{
    GameObject* button1 = GameObject::New("Button1");
    LogCapture log;
    GameObject::New("CopyText")->AddComponent<CopyText>();
    Frame();
    for (const char* name : {"Button2", "Label", "input"})
        EXPECT_TRUE(log.Contains(LogModeScriptError, std::string("the scene has no object ") + name)) << name;
    UIEventListener::Get(button1)->OnClick();
    EXPECT_TRUE(log.Contains(LogModeScriptError, "no input to copy from"));
    EXPECT_TRUE(CopiedTexts().empty());
}
} // namespace
