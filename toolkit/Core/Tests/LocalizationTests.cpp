// Localization: the reader's rows and key = value lines with their quirks (quotes, texts over
// several lines with LF and CR LF ends, escaped line feeds, byte-order marks, ill-formed UTF-8),
// a table with an 'ID' header chosen by the saved language, the " Mobile" variants, language
// changes (the preference, "OnLocalize", a language the table lacks), formatting, duplicate
// keys, and the key = value assets used when there is no table.

#include "base/Utilities/Log.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Text/ByteReader.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <map>
#include <string>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::PlayerPrefs;

// Counts the language changes that reach it.
class LocaleProbe : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(LocaleProbe, ZemraEngine::MonoBehaviour)
public:
    int32_t changes = 0;
    void OnLocalize() { ++changes; }
};
} // namespace

ZRT_BEGIN_CLASS(LocaleProbe, zrt::kGameAssemblyName, "")
    ZRT_FIELD(changes);
    ZRT_METHOD(OnLocalize);
ZRT_END_CLASS()

namespace
{
// "a|b;c|d": every row the reader gives, until it gives none.
std::string Rows(const std::string& bytes)
{
    ByteReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string rows;
    while (const std::vector<std::string>* row = reader.ReadCSV())
    {
        rows += rows.empty() ? "" : ";";
        for (size_t i = 0; i < row->size(); ++i)
            rows += (i > 0 ? "|" : "") + (*row)[i];
    }
    return rows;
}

TEST(ByteReader, RowsWithTheirQuirks)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string rows;
    };
    const Case cases[] = {
        {"quotes and commas", "title,\"Hello, \"\"World\"\"\",Bonjour", "title|Hello, \"World\"|Bonjour"},
        {"a final comma adds no field", "a,b,", "a|b"},
        {"two lines, LF", "k,\"one\ntwo\"\nnext,x\n", "k|one\ntwo;next|x"},
        {"two lines, CR LF: the LF reads as an empty line", "k,\"one\r\ntwo\"\r\nnext,x\r\n",
         "k|one\n\ntwo;next|x"},
        {"escaped line feed", "k,Line one\\nLine two", "k|Line one\nLine two"},
        {"text after a closing quote reads the field again", "a,\"b\"c,d", "a|b|b\"c|d"},
        {"a line ending after an opening quote", "a,\"\nb,c", "a;b|c"},
        {"the file ends inside a quoted field", "a,b\nk,\"open\nmore", "a|b"},
        {"empty lines and leading tabs are skipped", "\n\n\ta,b\r\n\r\nc,d", "a|b;c|d"},
        {"unquoted fields are not trimmed", " a , b ", " a | b "},
        {"ill-formed UTF-8", "k,\xFF\xC3\xA9", "k|\xEF\xBF\xBD\xC3\xA9"},
        {"a character cut short in its third or fourth byte",
         "k,\xE4\xB8"
         "A\xF0\x9F\x98"
         "B",
         "k|\xEF\xBF\xBD\xEF\xBF\xBD"
         "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "B"},
        {"the last code point, and the first past it", "k,\xF4\x8F\xBF\xBF\xF4\x90\x80\x80",
         "k|\xF4\x8F\xBF\xBF\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(c.bytes), c.rows) << c.what;
}

TEST(ByteReader, KeyValueLines)
{
    const std::string text = "\xEF\xBB\xBF"
                             "first=1\n"
                             "// note=x\n"
                             "=x\n"
                             "key=\n"
                             " name = Value \r\n"
                             "multi = Line one\\nLine two\n"
                             "sum=a=b\n"
                             "lead==c\n"
                             "dup=1\n"
                             "dup=2\n";
    ByteReader reader(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::unordered_map<std::string, std::string> expected = {
        {"first", "1"}, {"name", "Value"}, {"multi", "Line one\nLine two"},
        {"sum", "a=b"}, {"lead", "c"},     {"dup", "2"},
    };
    EXPECT_EQ(reader.ReadDictionary(), expected);
    EXPECT_FALSE(reader.canRead());
}

class LocalizationTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<LocaleProbe>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Assets().clear();
        PlayerPrefs::DeleteKey(zrt::String::New("Language"));
        Localization::loadFunction() = &LoadTestAsset;
        GameObject* root = GameObject::New("UI Root");
        root->AddComponent<UIRoot>();
        GameObject* label = GameObject::New("Label");
        label->transform()->SetParent(root->transform());
        m_Probe = label->AddComponent<LocaleProbe>();
    }
    static std::map<std::string, std::string>& Assets()
    {
        static std::map<std::string, std::string> s_Assets;
        return s_Assets;
    }
    static zrt::Array<uint8_t>* LoadTestAsset(const std::string& path)
    {
        const auto asset = Assets().find(path);
        if (asset == Assets().end())
            return nullptr;
        zrt::Array<uint8_t>* bytes = zrt::Array<uint8_t>::New(int32_t(asset->second.size()));
        std::copy(asset->second.begin(), asset->second.end(), bytes->begin());
        return bytes;
    }
    static std::string SavedLanguage()
    {
        return zrt::String::ToUTF8(PlayerPrefs::GetString(zrt::String::New("Language")));
    }

    LocaleProbe* m_Probe = nullptr;
};

// A table with a byte-order mark and an 'ID' header, CR LF line ends, a mobile variant, a short
// row, a text over two lines and a duplicate key.
const char kTable[] = "\xEF\xBB\xBFID,English,Deutsch,Fran\xC3\xA7"
                      "ais\r\n"
                      "Play,Play,Spielen,Jouer\r\n"
                      "Play Mobile,Tap,Tippen,Toucher\r\n"
                      "Quit,Quit,Beenden,Quitter\r\n"
                      "Short,Kurz\r\n"
                      "Greeting,\"Hello,\nfriend\",Hallo,Salut\r\n"
                      "Coins,{0} coins,{0} M\xC3\xBCnzen,{0} pi\xC3\xA8\x63\x65s\r\n"
                      "Quit,Again,Nochmal,Encore\r\n";

TEST_F(LocalizationTest, TheTableAnswersInTheSavedLanguageAndPrefersMobileTexts)
{
    Assets()["Localization"] = kTable;
    PlayerPrefs::SetString(zrt::String::New("Language"), zrt::String::New("Deutsch"));
    LogCapture log;
    EXPECT_EQ(Localization::Get("Play"), "Tippen"); // the first use loads and selects
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "Unable to add 'Quit' to the Localization dictionary."));
    EXPECT_EQ(Localization::knownLanguages(), (std::vector<std::string>{"English", "Deutsch",
                                                                        "Fran\xC3\xA7"
                                                                        "ais"}));
    EXPECT_EQ(Localization::language(), "Deutsch");
    EXPECT_EQ(m_Probe->changes, 1);

    struct Case
    {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"Quit", "Beenden"}, // the first row of a key stays
        {"Short", "Short"},  // no text in this column: the key
        {"Missing", "Missing"},
        {"Greeting", "Hallo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localization::Get(c.key), c.text) << c.key;
    EXPECT_TRUE(Localization::Exists("Play"));
    EXPECT_FALSE(Localization::Exists("Missing"));

    Localization::set_language("English");
    EXPECT_EQ(Localization::Get("Greeting"), "Hello,\nfriend");
    EXPECT_EQ(Localization::Format("Coins", 5), "5 coins");
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(LocalizationTest, SelectingALanguageSavesItAndTellsEveryRoot)
{
    Assets()["Localization"] = kTable;
    LogCapture log;
    EXPECT_EQ(Localization::Get("Quit"), "Quit"); // no saved language: English
    EXPECT_EQ(SavedLanguage(), "English");
    EXPECT_EQ(m_Probe->changes, 1);

    Localization::set_language("Fran\xC3\xA7"
                               "ais");
    EXPECT_EQ(SavedLanguage(), "Fran\xC3\xA7"
                               "ais");
    EXPECT_EQ(m_Probe->changes, 2);
    EXPECT_EQ(Localization::Get("Play"), "Toucher");
    EXPECT_EQ(Localization::Get("Short"), "Short");
    EXPECT_EQ(Localization::Format("Coins", 5), "5 pi\xC3\xA8"
                                                "ces");

    // A language the table lacks keeps the current one, and the table.
    Localization::set_language("Klingon");
    EXPECT_TRUE(log.Contains(LogModeWarning, "the table has no language 'Klingon'"));
    EXPECT_EQ(Localization::language(), "Fran\xC3\xA7"
                                        "ais");
    EXPECT_EQ(SavedLanguage(), "Fran\xC3\xA7"
                               "ais");
    EXPECT_EQ(Localization::Get("Quit"), "Quitter");
    EXPECT_EQ(m_Probe->changes, 2);
    Localization::set_language("Deutsch");
    EXPECT_EQ(Localization::Get("Quit"), "Beenden");
}

TEST_F(LocalizationTest, WithoutATableTheLanguagesOwnAssetIsUsed)
{
    LogCapture log;
    EXPECT_EQ(Localization::Get("Play"), "Play"); // nothing at all: the key
    EXPECT_EQ(m_Probe->changes, 0);

    Assets()["Deutsch"] = "Play = Spielen\nPlay Mobile = Tippen\nBye=Tsch\xC3\xBCss\\n!\n";
    Localization::set_language("Deutsch");
    EXPECT_EQ(Localization::Get("Play"), "Tippen");
    EXPECT_EQ(Localization::Get("Bye"), "Tsch\xC3\xBCss\n!");
    EXPECT_EQ(SavedLanguage(), "Deutsch");
    EXPECT_EQ(m_Probe->changes, 1);
    EXPECT_EQ(Localization::knownLanguages(), std::vector<std::string>{"Deutsch"});

    // A malformed format text comes back as it is, with an error.
    const int32_t changes = m_Probe->changes;
    Localization::Set("English", Localization::TextDictionary{{"Coins", "{1} coins"}});
    EXPECT_EQ(m_Probe->changes, changes + 1);
    EXPECT_EQ(Localization::Format("Coins", 5), "{1} coins");
    EXPECT_TRUE(log.Contains(LogModeScriptError, "not a valid format"));
}

// A width pads the argument (a minus on its left side); a format text after the colon is taken
// and not used, a comma in it included.
TEST_F(LocalizationTest, AWidthPadsTheArgumentAndACommaAfterTheColonIsNoWidth)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    for (const Case& c : {Case{"[{0,4}]", "[   5]"}, Case{"[{0,-4}]", "[5   ]"}, Case{"[{0,3:d}]", "[  5]"},
                          Case{"[{0:x}]", "[5]"}, Case{"[{0:x,5}]", "[5]"}, Case{"[{0:,5}]", "[5]"}})
    {
        SCOPED_TRACE(c.format);
        Localization::Set("English", Localization::TextDictionary{{"Coins", c.format}});
        EXPECT_EQ(Localization::Format("Coins", 5), c.expected);
    }
}

TEST_F(LocalizationTest, TheToolkitStartedAgainKnowsNothingTheLastRunLoaded)
{
    Assets()["Localization"] = kTable;
    {
        LogCapture log; // the table's second "Quit" row is refused
        Localization::set_language("Deutsch");
        EXPECT_TRUE(log.Contains(LogModeScriptError, "Unable to add 'Quit' to the Localization dictionary."));
    }
    ASSERT_EQ(Localization::Get("Quit"), "Beenden");
    ASSERT_TRUE(Localization::localizationHasBeenSet());

    // The player with the toolkit stopped and started again in the same process, with no assets.
    TearDown();
    SetUp();
    EXPECT_FALSE(Localization::localizationHasBeenSet());
    EXPECT_EQ(Localization::Get("Quit"), "Quit");
    EXPECT_TRUE(Localization::dictionary().empty());
    EXPECT_EQ(Localization::language(), "English");
    EXPECT_EQ(m_Probe->changes, 0);
}

TEST_F(LocalizationTest, ATableWithoutTwoHeaderFieldsIsNotLoaded)
{
    for (const char* bytes : {"", "KEY\nPlay\n", "\n\n"})
    {
        EXPECT_FALSE(Localization::LoadCSV(reinterpret_cast<const uint8_t*>(bytes), std::strlen(bytes)));
        EXPECT_TRUE(Localization::dictionary().empty());
    }
    EXPECT_FALSE(Localization::LoadCSV(nullptr, 0));
}
} // namespace
