// A text list driven by a scroll bar: the bar's size shows the share of the lines in view, the
// list's scroll value goes to the bar and comes back through the bar's report, and a drag of
// the bar's value pages the list.

#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UITextList.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include <string>

namespace
{
using ZemraEngine::GameObject;

// Lines "from" to "to" of the numbered paragraphs, as the label shows them.
std::string ShownLines(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += (i > from ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

class TextListScrollBarTest : public ToolkitTest
{
protected:
    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A label 100 pixels high with lines 18 + 2 apart: 5 lines in view.
        m_Label = GameObject::New("Label")->AddComponent<UILabel>();
        m_Label->set_trueTypeFont(NewDynamicFont());
        m_Label->set_fontSize(18);
        m_Label->set_spacingY(2);
        m_Label->SetDimensions(300, 100);
        GameObject* barObject = GameObject::New("Scroll Bar");
        m_Bar = barObject->AddComponent<UIScrollBar>();
        m_Bar->set_foregroundWidget(barObject->AddComponent<UISprite>());
        m_List = GameObject::New("Log")->AddComponent<UITextList>();
        m_List->textLabel = m_Label;
        m_List->scrollBar = m_Bar;
    }
    std::string Shown() { return zrt::String::ToUTF8(m_Label->text()); }

    UILabel* m_Label = nullptr;
    UIScrollBar* m_Bar = nullptr;
    UITextList* m_List = nullptr;
};

TEST_F(TextListScrollBarTest, TheBarShowsTheVisibleShareAndCarriesTheScrollValueBothWays)
{
    m_Bar->set_value(0.0f);
    Frame();
    for (int i = 1; i <= 12; ++i)
        m_List->Add(zrt::String::New("line " + std::to_string(i)));
    EXPECT_FLOAT_EQ(m_Bar->barSize(), 5.0f / 12.0f);
    EXPECT_EQ(Shown(), ShownLines(1, 5));

    // The list's scroll value goes through the bar.
    m_List->set_scrollValue(1.0f);
    EXPECT_EQ(m_Bar->value(), 1.0f);
    EXPECT_EQ(m_List->scrollValue(), 1.0f);
    EXPECT_EQ(Shown(), ShownLines(8, 12));

    // Moving the bar pages the list (3.5 lines skipped round to 4).
    m_Bar->set_value(0.5f);
    EXPECT_EQ(m_List->scrollValue(), 0.5f);
    EXPECT_EQ(Shown(), ShownLines(5, 9));

    // Everything fits again: the bar fills its track.
    m_List->Clear();
    m_List->paragraphHistory = 2;
    m_List->Add(zrt::String::New("line 1"));
    EXPECT_EQ(m_Bar->barSize(), 1.0f);
}

TEST_F(TextListScrollBarTest, AChatListMovesItsBarToTheEnd)
{
    m_Bar->set_value(0.0f);
    m_List->style = UITextList::Chat;
    Frame();
    EXPECT_EQ(m_Bar->value(), 1.0f);
    EXPECT_EQ(m_List->scrollValue(), 1.0f);
    for (int i = 1; i <= 7; ++i)
        m_List->Add(zrt::String::New("line " + std::to_string(i)));
    EXPECT_EQ(Shown(), ShownLines(3, 7));
}
} // namespace
