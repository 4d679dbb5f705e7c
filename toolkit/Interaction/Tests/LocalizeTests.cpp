// The localized-text component on a UI root: a label's text, a text field's placeholder and a
// sprite's name (with its button's normal sprite) follow the language; a label without a key localizes its
// own text.

#include "scripting-api/ZemraEngine/Services.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Players/UILocalize.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextTesting;
using ZemraEngine::GameObject;

class LocalizeTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ZemraEngine::PlayerPrefs::DeleteKey(S("Language"));
        // No table and no language asset: the texts come from the dictionaries set here.
        Localization::loadFunction() = [](const std::string&) -> zrt::Array<uint8_t>* { return nullptr; };
        Localization::Set("English", Localization::TextDictionary{{"greet", "Hello"},
                                                                  {"Hello", "Hi there"},
                                                                  {"hint", "Type here"},
                                                                  {"flag", "flag_en"}});
        m_Font = NewBitmapFont();
    }
    static void French()
    {
        Localization::Set("French", Localization::TextDictionary{
                                        {"greet", "Bonjour"}, {"hint", "Tapez ici"}, {"flag", "flag_fr"}});
    }
    UILabel* NewLabel(const char* text, const char* key)
    {
        GameObject* go = GameObject::New("Label");
        go->transform()->SetParent(m_Panel->transform(), false);
        UILabel* label = go->AddComponent<UILabel>();
        label->mFont = m_Font;
        label->set_text(S(text));
        UILocalize* localize = go->AddComponent<UILocalize>();
        if (key != nullptr)
            localize->key = S(key);
        return label;
    }

    UIFont* m_Font = nullptr;
};

TEST_F(LocalizeTest, ALabelShowsTheTextOfItsKeyInTheCurrentLanguage)
{
    UILabel* label = NewLabel("", "greet");
    Frame();
    EXPECT_EQ(Utf8(label->text()), "Hello");
    French();
    EXPECT_EQ(Utf8(label->text()), "Bonjour");

    // Hidden during a change, it catches up when it shows again.
    label->gameObject()->SetActive(false);
    Localization::Set("English", Localization::TextDictionary{{"greet", "Hello again"}});
    EXPECT_EQ(Utf8(label->text()), "Bonjour");
    label->gameObject()->SetActive(true);
    EXPECT_EQ(Utf8(label->text()), "Hello again");
}

TEST_F(LocalizeTest, AnEmptyKeyIsTheLabelsOwnText)
{
    UILabel* known = NewLabel("Hello", nullptr);
    UILabel* unknown = NewLabel("Goodbye", nullptr);
    Frame();
    EXPECT_EQ(Utf8(known->text()), "Hi there");
    EXPECT_EQ(Utf8(known->GetComponent<UILocalize>()->key), "Hello") << "the key is kept";
    EXPECT_EQ(Utf8(unknown->text()), "Goodbye");
    French();
    EXPECT_EQ(Utf8(known->text()), "Hello") << "a missing key shows the key";
}

TEST_F(LocalizeTest, ATextFieldsLabelGetsThePlaceholder)
{
    UILabel* label = NewLabel("", "hint");
    UIInput* input = label->gameObject()->AddComponent<UIInput>();
    input->label = label;
    Frame();
    EXPECT_EQ(Utf8(input->defaultText()), "Type here");
    EXPECT_EQ(Utf8(label->text()), "Type here");
    input->set_value(S("abc"));
    French();
    EXPECT_EQ(Utf8(input->defaultText()), "Tapez ici");
    EXPECT_EQ(Utf8(label->text()), "abc") << "the value stays on show";
}

TEST_F(LocalizeTest, ASpriteShowsTheSpriteNamedByItsKeyAtItsPixelSize)
{
    UIAtlas* atlas = NewAtlas();
    atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored", 256, 128));
    AddSprite(atlas, "flag_en", 0, 0, 40, 20);
    AddSprite(atlas, "flag_fr", 64, 0, 30, 24);
    // A button tinting the sprite below it: its normal sprite follows the language too.
    GameObject* buttonObject = GameObject::New("Button");
    buttonObject->transform()->SetParent(m_Panel->transform(), false);
    UIButton* button = buttonObject->AddComponent<UIButton>();
    GameObject* go = GameObject::New("Flag");
    go->transform()->SetParent(buttonObject->transform(), false);
    UISprite* sprite = go->AddComponent<UISprite>();
    sprite->set_atlas(atlas);
    button->tweenTarget = go;
    go->AddComponent<UILocalize>()->key = S("flag");
    Frame();
    EXPECT_EQ(Utf8(sprite->spriteName()), "flag_en");
    EXPECT_EQ(Utf8(button->normalSprite()), "flag_en");
    EXPECT_EQ(sprite->width(), 40);
    EXPECT_EQ(sprite->height(), 20);
    French();
    EXPECT_EQ(Utf8(sprite->spriteName()), "flag_fr");
    EXPECT_EQ(Utf8(button->normalSprite()), "flag_fr");
    EXPECT_EQ(sprite->width(), 30);
    EXPECT_EQ(sprite->height(), 24);

    // A button tinting another object keeps its own normal sprite.
    button->tweenTarget = buttonObject;
    button->set_normalSprite(S("plain"));
    Localization::Set("English", Localization::TextDictionary{{"flag", "flag_en"}});
    EXPECT_EQ(Utf8(sprite->spriteName()), "flag_en");
    EXPECT_EQ(Utf8(button->normalSprite()), "plain");
}
} // namespace
