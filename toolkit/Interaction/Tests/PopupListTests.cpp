// The popup list on a UI root with an in-code atlas and bitmap font (size 16, 10 pixels per
// character): the popup's geometry (label rows, background and highlight sizes, item colliders,
// the width of the button), placement above or below by the button's place on screen, the
// keys, pressing and clicking items through their listeners, what the selection reports, and
// a language selection over the localization's languages.

#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UISavedOption.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/Examples/ExampleBehaviours.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace TextTesting;
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Vector3;

std::vector<std::string>& PopupSelections()
{
    static std::vector<std::string> selections;
    return selections;
}

void RecordPopupSelection(zrt::Object*)
{
    zrt::String* value = UIPopupList::current()->value();
    PopupSelections().push_back(value != nullptr ? Utf8(value) : std::string("null"));
}

// Sets the list's value from inside its own report.
void SetPopupValueInReport(zrt::Object*)
{
    RecordPopupSelection(nullptr);
    UIPopupList::current()->set_value(S("Echo"));
}

// An older scene's receiver of the list's selection message.
class SelectionReceiver : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(SelectionReceiver, ZemraEngine::MonoBehaviour)
public:
    void OnSelectionChange(zrt::String* selection)
    {
        PopupSelections().push_back("message " + Utf8(selection));
    }
};
} // namespace

ZRT_BEGIN_CLASS(SelectionReceiver, "PopupListTests.dll", "")
    ZRT_METHOD(OnSelectionChange);
ZRT_END_CLASS()

namespace
{
class PopupListTest : public ControlTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<SelectionReceiver>(); }
    void SetUp() override
    {
        ControlTest::SetUp();
        PopupSelections().clear();
        m_Atlas = NewAtlas();
        AddSprite(m_Atlas, "Back", 0, 0, 32, 32);
        UISpriteData* highlight = AddSprite(m_Atlas, "Light", 32, 0, 16, 16);
        highlight->SetBorder(3, 2, 3, 2);
        m_Font = NewBitmapFont();
    }
    // A list on a button widget of that width, 24 high, centred at (0, y) on the panel, with
    // the items given, unanimated, reporting into PopupSelections().
    UIPopupList* AddList(int32_t buttonWidth, std::initializer_list<const char*> texts, float y = 0.0f)
    {
        GameObject* go = GameObject::New("Button");
        go->set_layer(kControlsUILayer);
        go->transform()->SetParent(m_Panel->transform(), false);
        go->transform()->set_localPosition(Vector3(0.0f, y, 0.0f));
        go->AddComponent<UISprite>()->SetDimensions(buttonWidth, 24);
        UIPopupList* list = go->AddComponent<UIPopupList>();
        list->atlas = m_Atlas;
        list->bitmapFont = m_Font;
        list->backgroundSprite = S("Back");
        list->highlightSprite = S("Light");
        list->isAnimated = false;
        list->position = UIPopupList::Position::Below;
        for (const char* text : texts)
            list->AddItem(S(text));
        EventDelegate::Add(list->onChange, EventDelegate::Callback::New(&RecordPopupSelection));
        return list;
    }
    static UILabel* Label(UIPopupList* list, int32_t i) { return (*list->mLabelList)[i]; }

    UIAtlas* m_Atlas = nullptr;
    UIFont* m_Font = nullptr;
};

TEST_F(PopupListTest, ThePopupStacksItsRowsUnderTheButtonAndIsAtLeastAsWideAsIt)
{
    UIPopupList* list = AddList(120, {"One", "Two", "Three"});
    list->Show();
    ASSERT_TRUE(list->isOpen());
    ASSERT_EQ(list->mLabelList->Count(), 3);
    EXPECT_EQ(list->mChild->name(), "Drop-down List");
    EXPECT_EQ(list->mChild->transform()->parent(), m_Panel->transform());
    EXPECT_EQ(list->mChild->transform()->localPosition(), Vector3(-60.0f, -12.0f, 0.0f))
        << "hangs from the button's bottom-left corner";

    // Rows of 16 + 4 pixels under a 4-pixel padding; the background without borders ends at -64.
    const float rows[] = {-4.0f, -24.0f, -44.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        UILabel* lbl = Label(list, i);
        EXPECT_EQ(lbl->gameObject()->name(), std::to_string(i));
        EXPECT_EQ(lbl->cachedTransform()->localPosition(), Vector3(4.0f, rows[i], -1.0f)) << i;
        EXPECT_EQ(lbl->width(), 112) << "the button's width less the padding";
        EXPECT_EQ(lbl->overflowMethod(), UILabel::Overflow::ShrinkContent);
        auto* box = zrt::Cast<ZemraEngine::BoxCollider>(lbl->GetComponent<ZemraEngine::Collider>());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->center(), Vector3(56.0f, -8.0f, 0.0f));
    }
    EXPECT_EQ(list->mBackground->width(), 120);
    EXPECT_EQ(list->mBackground->height(), 64);
    EXPECT_EQ(list->mBackground->cachedTransform()->localPosition(), Vector3::zero());

    EXPECT_EQ(list->mBackground->type(), UIBasicSprite::Type::Simple);
    EXPECT_EQ(list->mHighlight->type(), UIBasicSprite::Type::Sliced) << "its record has a border";
    // The highlight reaches its border (3 left, 2 top, doubled) around the first item.
    EXPECT_EQ(list->mHighlight->width(), 112 + 6);
    EXPECT_EQ(list->mHighlight->height(), 16 + 4);
    EXPECT_EQ(list->mHighlight->cachedTransform()->localPosition(), Vector3(1.0f, -2.0f, 0.0f));

    // A second Show closes.
    list->Show();
    EXPECT_FALSE(list->isOpen());

    // A button narrower than the longest item: the item decides.
    UIPopupList* narrow = AddList(40, {"One", "Longer text"}, 100.0f);
    narrow->Show();
    ASSERT_TRUE(narrow->isOpen());
    const float widest = Label(narrow, 1)->printedSize().x;
    EXPECT_EQ(widest, 110.0f);
    EXPECT_EQ(narrow->mBackground->width(), 118);
    EXPECT_EQ(Label(narrow, 0)->width(), 110);
}

TEST_F(PopupListTest, AnAutomaticListOpensAboveInTheLowerHalfOfTheScreenAndBelowInTheUpper)
{
    UIPopupList* low = AddList(120, {"One", "Two", "Three"}, -150.0f);
    low->position = UIPopupList::Position::Auto;
    low->Show();
    ASSERT_TRUE(low->isOpen());
    // The popup's bottom (64 pixels below its root) meets the button's top.
    EXPECT_EQ(low->mChild->transform()->localPosition(), Vector3(-60.0f, -138.0f + 64.0f, 0.0f));

    UIPopupList* high = AddList(120, {"One", "Two"}, 150.0f);
    high->position = UIPopupList::Position::Auto;
    high->Show();
    ASSERT_TRUE(high->isOpen());
    EXPECT_EQ(high->mChild->transform()->localPosition(), Vector3(-60.0f, 138.0f, 0.0f));
}

TEST_F(PopupListTest, KeysMoveTheSelectionWithinTheItemsAndEscapeCloses)
{
    UIPopupList* list = AddList(120, {"One", "Two", "Three"});
    list->Show();
    ASSERT_TRUE(list->isOpen());

    list->OnKey(KeyCode::UpArrow);
    EXPECT_TRUE(PopupSelections().empty()) << "nothing above the first item";
    list->OnKey(KeyCode::DownArrow);
    list->OnKey(KeyCode::DownArrow);
    list->OnKey(KeyCode::DownArrow);
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"Two", "Three"})) << "nothing below the last";
    EXPECT_EQ(list->mHighlightedLabel, Label(list, 2));
    list->OnKey(KeyCode::UpArrow);
    EXPECT_EQ(Utf8(list->value()), "Two");

    list->OnKey(KeyCode::Escape);
    EXPECT_FALSE(list->isOpen());
}

TEST_F(PopupListTest, PressingAnItemSelectsItOnceAndItsClickCloses)
{
    UIPopupList* list = AddList(120, {"One", "Two", "Three"});
    list->AddItem(S("Four"), S("data of four"));
    list->set_value(S("Three"));
    PopupSelections().clear();
    list->Show();
    ASSERT_TRUE(list->isOpen());
    EXPECT_EQ(list->mHighlightedLabel, Label(list, 2)) << "the selection is highlighted";

    GameObject* item = Label(list, 3)->gameObject();
    UICamera::Notify(item, "OnPress", zrt::Box(true));
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"Four"}));
    EXPECT_EQ(Utf8(static_cast<zrt::String*>(list->data())), "data of four");
    EXPECT_TRUE(list->isOpen());
    UICamera::Notify(item, "OnClick", nullptr);
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(PopupSelections().size(), 1u);

    // A selection that is not an item is cleared when the popup opens.
    list->mSelectedItem = S("Gone");
    list->Show();
    EXPECT_EQ(list->value(), nullptr);
    EXPECT_EQ(list->data(), nullptr);
    EXPECT_EQ(list->mHighlightedLabel, Label(list, 0));
}

TEST_F(PopupListTest, TheValueReportsUnlessNullAndNeverInsideItsOwnReport)
{
    UIPopupList* list = AddList(120, {"One", "Two"});
    list->set_value(nullptr);
    EXPECT_TRUE(PopupSelections().empty());
    list->set_value(S("Elsewhere"));
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"Elsewhere"})) << "any text reports";
    EXPECT_EQ(list->data(), nullptr);

    EventDelegate::Set(list->onChange, EventDelegate::Callback::New(&SetPopupValueInReport));
    PopupSelections().clear();
    list->set_value(S("One"));
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"One"}));
    EXPECT_EQ(Utf8(list->value()), "Echo") << "stored without a second report";
    EXPECT_EQ(UIPopupList::current(), nullptr);
}

TEST_F(PopupListTest, TheOpeningClickFollowsOpenOnAndAListWithoutItemsOrAtlasStaysClosed)
{
    UIPopupList* list = AddList(120, {"One"});
    list->openOn = UIPopupList::OpenOn::RightClick;
    UICamera::currentTouchID() = -1;
    list->OnClick();
    EXPECT_FALSE(list->isOpen()) << "a left click";
    UICamera::currentTouchID() = -2;
    list->OnClick();
    EXPECT_TRUE(list->isOpen());
    list->Close();

    list->openOn = UIPopupList::OpenOn::DoubleClick;
    list->OnClick();
    EXPECT_FALSE(list->isOpen());
    list->OnDoubleClick();
    EXPECT_TRUE(list->isOpen());
    list->OnSelect(false);
    EXPECT_FALSE(list->isOpen()) << "losing the selection closes";

    list->atlas = nullptr;
    list->Show();
    EXPECT_FALSE(list->isOpen());
    list->atlas = m_Atlas;
    list->Clear();
    list->Show();
    EXPECT_FALSE(list->isOpen());
}

TEST_F(PopupListTest, AnAnimatedPopupClosesAtOnceAndIsDestroyedAfterItsFade)
{
    UIPopupList* list = AddList(120, {"One", "Two", "Three"});
    list->isAnimated = true;
    list->Show();
    ASSERT_TRUE(list->isOpen());
    // The background grows from one row (16 pixels) to its full height.
    EXPECT_FLOAT_EQ(list->mBackground->cachedTransform()->localScale().y, 16.0f / 64.0f);
    EXPECT_EQ(Label(list, 1)->cachedTransform()->localPosition().y, 0.0f) << "rows slide out from the button";
    GameObject* root = list->mChild;
    Frame(0.5f);
    EXPECT_EQ(Label(list, 1)->cachedTransform()->localPosition().y, -24.0f);

    list->Close();
    EXPECT_FALSE(list->isOpen());
    EXPECT_TRUE(ZemraEngine::Object::Alive(root)) << "fading";
    EXPECT_FALSE(root->GetComponentInChildren<ZemraEngine::Collider>()->enabled());
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_FALSE(ZemraEngine::Object::Alive(root));
}
TEST_F(PopupListTest, AnOlderSelectionLabelBecomesAListenerAndShowsTheLocalizedSelectionFromTheStart)
{
    Localization::Set("English",
                      Localization::TextDictionary{{"fruit.apple", "Apple"}, {"fruit.pear", "Pear"}});
    UIPopupList* list = AddList(120, {"fruit.apple", "fruit.pear"});
    list->isLocalized = true;
    UILabel* shown = GameObject::New("Shown")->AddComponent<UILabel>();
    shown->set_text(S("before"));
    list->textLabel = shown;
    Frame();
    EXPECT_EQ(list->textLabel, nullptr);
    EXPECT_EQ(Utf8(list->value()), "fruit.apple") << "the first item is selected at start";
    EXPECT_EQ(Utf8(shown->text()), "Apple");
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"fruit.apple"})) << "one report at start";

    list->set_value(S("fruit.pear"));
    EXPECT_EQ(Utf8(shown->text()), "Pear");
    list->isLocalized = false;
    list->set_value(S("plain"));
    EXPECT_EQ(Utf8(shown->text()), "plain");

    // Outside a list's report the label keeps its text.
    shown->SetCurrentSelection();
    EXPECT_EQ(Utf8(shown->text()), "plain");
}
TEST_F(PopupListTest, ALanguageSelectionListsTheKnownLanguagesAndSwitchesToTheChosenOne)
{
    const char table[] = "KEY,English,Deutsch\nPlay,Play,Spielen\n";
    ASSERT_TRUE(Localization::LoadCSV(reinterpret_cast<const uint8_t*>(table), sizeof(table) - 1));
    Localization::set_language("English");
    UIPopupList* list = AddList(120, {"placeholder"});
    list->gameObject()->AddComponent<LanguageSelection>();
    Frame();
    std::vector<std::string> items;
    for (zrt::String* item : *list->items)
        items.push_back(Utf8(item));
    EXPECT_EQ(items, (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_EQ(Utf8(list->value()), "English");

    list->set_value(S("Deutsch"));
    EXPECT_EQ(Localization::language(), "Deutsch");
    EXPECT_EQ(Localization::Get("Play"), "Spielen");
}

TEST_F(PopupListTest, ASavedOptionStoresEachReportedSelectionAndRestoresItWhenEnabled)
{
    using ZemraEngine::PlayerPrefs;
    PlayerPrefs::DeleteAll();
    zrt::String* key = S("Tolk State: Button");
    UIPopupList* list = AddList(120, {"One", "Two", "Three"});
    UISavedOption* option = list->gameObject()->AddComponent<UISavedOption>();
    EXPECT_EQ(list->value(), nullptr) << "nothing stored, nothing restored";
    Frame();
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(key)), "One") << "the report at start is stored";
    list->set_value(S("Three"));
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(key)), "Three");

    option->set_enabled(false);
    list->set_value(S("Two"));
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(key)), "Three") << "a disabled option stores nothing";
    PopupSelections().clear();
    option->set_enabled(true);
    EXPECT_EQ(Utf8(list->value()), "Three");
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"Three"})) << "the restored selection reports";
    PlayerPrefs::DeleteAll();
}
TEST_F(PopupListTest, WithoutAListenerTheSelectionGoesToTheOlderReceiverAfterTheOlderCallback)
{
    UIPopupList* list = AddList(120, {"One", "Two"});
    list->onChange->Clear();
    list->eventReceiver = GameObject::New("Receiver");
    list->eventReceiver->AddComponent<SelectionReceiver>();
    list->set_onSelectionChange(
        UIPopupList::LegacyEvent::New([](zrt::Object*, zrt::String* selection)
                                      { PopupSelections().push_back("callback " + Utf8(selection)); }));
    list->set_value(S("Two"));
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"callback Two", "message Two"}));

    // A listener takes the receiver's place.
    PopupSelections().clear();
    EventDelegate::Add(list->onChange, EventDelegate::Callback::New(&RecordPopupSelection));
    list->set_value(S("One"));
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"callback One", "One"}));
}
TEST_F(PopupListTest, TheOpenPopupTakesTheKeysFromTheButtonsKeyNavigation)
{
    UIPopupList* list = AddList(120, {"One", "Two"});
    UIKeyNavigation* nav = list->gameObject()->AddComponent<UIKeyNavigation>();
    EXPECT_FALSE(list->handleEvents());
    list->OnKey(KeyCode::DownArrow);
    EXPECT_TRUE(PopupSelections().empty()) << "closed: the keys navigate";

    list->Show();
    ASSERT_TRUE(list->isOpen());
    EXPECT_FALSE(nav->enabled());
    list->OnKey(KeyCode::DownArrow);
    EXPECT_EQ(PopupSelections(), (std::vector<std::string>{"Two"}));
    list->Close();
    EXPECT_TRUE(nav->enabled());
}
TEST_F(PopupListTest, OlderFontSettingsAreConvertedOnEnableAndTheFontSetterKeepsOne)
{
    UIPopupList* list = AddList(120, {"One"});
    list->bitmapFont = nullptr;
    list->font = m_Font;
    list->textScale = 1.5f;
    list->OnEnable();
    EXPECT_EQ(list->bitmapFont, m_Font);
    EXPECT_EQ(list->font, nullptr);
    EXPECT_EQ(list->fontSize, 24) << "the bitmap font's 16 times the older scale";
    EXPECT_EQ(list->textScale, 0.0f);
    EXPECT_EQ(list->activeFontSize(), 16);
    EXPECT_FLOAT_EQ(list->activeFontScale(), 1.5f);

    ZemraEngine::Font* dynamic = NewFont();
    list->set_ambigiousFont(dynamic);
    EXPECT_EQ(list->trueTypeFont, dynamic);
    EXPECT_EQ(list->bitmapFont, nullptr);
    EXPECT_EQ(list->activeFontSize(), 24);
    EXPECT_EQ(list->activeFontScale(), 1.0f);
    list->set_ambigiousFont(m_Atlas);
    EXPECT_EQ(list->ambigiousFont(), dynamic) << "neither kind of font: ignored";
    list->set_ambigiousFont(m_Font);
    EXPECT_EQ(list->ambigiousFont(), m_Font);
    EXPECT_EQ(list->trueTypeFont, nullptr);
}
} // namespace
