// The text list over a label: paragraph history, the window of lines a scroll value selects,
// scrolling by wheel and drag, the chat style's start at the newest lines, and a list without
// a usable label.

#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Text/UITextList.h"

#include <string>
#include <utility>

namespace
{
using ZemraEngine::GameObject;

// Lines "from" to "to" of the numbered paragraphs, as the label shows them.
std::string Lines(int from, int to)
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += (i > from ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

class TextListTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        GameObject* go = GameObject::New("Chat Area");
        m_List = go->AddComponent<UITextList>();
        // The label below the list is found at start: 100 pixels high, lines 18 + 2 apart,
        // so 5 lines are shown.
        GameObject* labelObject = GameObject::New("Label");
        labelObject->transform()->SetParent(go->transform());
        m_Label = labelObject->AddComponent<UILabel>();
        m_Label->mTrueTypeFont = NewDynamicFont();
        m_Label->mFontSize = 18;
        m_Label->mSpacingY = 2;
        m_Label->mHeight = 100;
    }
    std::string Shown() { return zrt::String::ToUTF8(m_Label->text()); }
    void AddNumbered(int count)
    {
        for (int i = 1; i <= count; ++i)
            m_List->Add(zrt::String::New("line " + std::to_string(i)));
    }

    UITextList* m_List = nullptr;
    UILabel* m_Label = nullptr;
};

TEST_F(TextListTest, TheScrollValueSelectsTheWindowOfLinesShown)
{
    Frame(); // Start finds the label; a text list starts at the top
    ASSERT_EQ(m_List->textLabel, m_Label);
    AddNumbered(12);
    EXPECT_EQ(m_List->scrollHeight(), 7);
    EXPECT_EQ(Shown(), Lines(1, 5));

    struct Case
    {
        float scroll;
        float stored;
        int first;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 8}, {0.0f, 0.0f, 1},  {0.5f, 0.5f, 5}, // 3.5 lines skipped round to 4
        {1.5f, 1.0f, 8}, {-1.0f, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scroll);
        m_List->set_scrollValue(c.scroll);
        EXPECT_EQ(m_List->scrollValue(), c.stored);
        EXPECT_EQ(Shown(), Lines(c.first, c.first + 4));
    }

    // The wheel moves by its delta in line heights, dragging by the pixels moved (20 a line),
    // both over the 7 lines that do not fit.
    m_List->OnScroll(-0.05f);
    EXPECT_FLOAT_EQ(m_List->scrollValue(), 1.0f / 7.0f);
    EXPECT_EQ(Shown(), Lines(2, 6));
    m_List->OnDrag(ZemraEngine::Vector2(0.0f, 40.0f));
    EXPECT_FLOAT_EQ(m_List->scrollValue(), 3.0f / 7.0f);
    EXPECT_EQ(Shown(), Lines(4, 8));

    // A paragraph of several lines counts each; a cleared list shows nothing.
    m_List->Add(zrt::String::New("a\nb"));
    EXPECT_EQ(m_List->mTotalLines, 14);
    m_List->Clear();
    EXPECT_EQ(Shown(), "");
}

TEST_F(TextListTest, TheHistoryDropsTheOldestParagraphs)
{
    Frame();
    AddNumbered(51);
    ASSERT_EQ(m_List->mParagraphs->Count(), 50);
    EXPECT_EQ(Shown(), Lines(2, 6));

    m_List->paragraphHistory = 3;
    m_List->Add(zrt::String::New("line 52"));
    EXPECT_EQ(m_List->mParagraphs->Count(), 3);
    EXPECT_EQ(Shown(), Lines(50, 52));
    // A history below 1 keeps the newest paragraph.
    m_List->paragraphHistory = 0;
    m_List->Add(zrt::String::New("line 53"));
    EXPECT_EQ(m_List->mParagraphs->Count(), 1);
    EXPECT_EQ(Shown(), Lines(53, 53));
}

TEST_F(TextListTest, AChatListStartsAtItsNewestLinesAndFollowsTheLabelSize)
{
    m_List->style = UITextList::Chat;
    AddNumbered(12);
    Frame();
    EXPECT_EQ(m_List->scrollValue(), 1.0f);
    EXPECT_EQ(Shown(), Lines(8, 12));

    // Taller by two lines: the next frame wraps again and shows seven.
    m_Label->mHeight = 140;
    Frame();
    EXPECT_EQ(m_List->scrollHeight(), 5);
    EXPECT_EQ(Shown(), Lines(6, 12));
}

TEST_F(TextListTest, StartLetsTheLabelClipAndPinsItToTheEdgeItsStyleReadsFrom)
{
    for (const auto& [style, pivot] : {std::pair{UITextList::Chat, UIWidget::Pivot::BottomLeft},
                                       std::pair{UITextList::Text, UIWidget::Pivot::TopLeft}})
    {
        m_Label->set_overflowMethod(UILabel::Overflow::ResizeFreely);
        m_Label->set_pivot(UIWidget::Pivot::Center);
        m_List->style = style;
        m_List->Start();
        EXPECT_EQ(m_Label->overflowMethod(), UILabel::Overflow::ClampContent) << style;
        EXPECT_EQ(m_Label->pivot(), pivot) << style;
    }
}

TEST_F(TextListTest, WithoutAUsableLabelParagraphsAreKeptButNothingIsShownOrScrolled)
{
    m_Label->mTrueTypeFont = nullptr;
    m_Label->set_text(zrt::String::New("untouched"));
    Frame();
    EXPECT_FALSE(m_List->isValid());
    AddNumbered(12);
    EXPECT_EQ(m_List->mParagraphs->Count(), 12);
    EXPECT_EQ(Shown(), "untouched");
    EXPECT_EQ(m_List->scrollHeight(), 0);
    m_List->set_scrollValue(1.0f);
    m_List->OnScroll(-3.0f);
    EXPECT_EQ(m_List->scrollValue(), 0.0f);

    // Everything fits: wheel and drag change nothing.
    m_Label->mTrueTypeFont = NewDynamicFont();
    m_List->Clear();
    AddNumbered(3);
    EXPECT_EQ(m_List->scrollHeight(), 0);
    m_List->OnScroll(-1.0f);
    m_List->OnDrag(ZemraEngine::Vector2(0.0f, 100.0f));
    EXPECT_EQ(m_List->scrollValue(), 0.0f);
    EXPECT_EQ(Shown(), Lines(1, 3));
}
} // namespace
