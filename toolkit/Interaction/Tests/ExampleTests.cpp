// The toolkit's examples: the inventory's databases and items (ids, quality scaling, merged and
// ordered stats) and the typewriter's pauses after sentence ends on the unscaled clock.

#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Examples/InvDatabase.h"
#include "toolkit/Interaction/Examples/InvGameItem.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"
#include "toolkit/Interaction/Tweens/TypewriterEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using TextTesting::NewBitmapFont;
using TextTesting::S;
using TextTesting::Utf8;
using ZemraEngine::GameObject;
using Id = InvStat::Identifier;
using Mod = InvStat::Modifier;

class ExampleTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_Font = NewBitmapFont();
    }
    InvDatabase* AddDatabase(int32_t id)
    {
        InvDatabase* db = GameObject::New("Database")->AddComponent<InvDatabase>();
        db->databaseID = id;
        return db;
    }
    static InvBaseItem* AddTemplate(InvDatabase* db, int32_t id16, const char* name)
    {
        InvBaseItem* item = InvBaseItem::New();
        item->id16 = id16;
        item->name = S(name);
        db->items->Add(item);
        return item;
    }

    // Runs 50 ms frames until the effect finishes (at most `limit`): each text the label showed,
    // with the number of frames it stayed.
    std::vector<std::pair<std::string, int>> Reveal(TypewriterEffect* effect, int limit = 400)
    {
        std::vector<std::pair<std::string, int>> shown;
        UILabel* label = effect->GetComponent<UILabel>();
        for (int i = 0; i < limit && effect->isActive(); ++i)
        {
            Frame(0.05);
            const std::string text = Utf8(label->text());
            if (!shown.empty() && shown.back().first == text)
                ++shown.back().second;
            else
                shown.push_back({text, 1});
        }
        return shown;
    }
    TypewriterEffect* NewTypewriter(const char* text)
    {
        GameObject* go = GameObject::New("Label");
        go->transform()->SetParent(m_Panel->transform(), false);
        UILabel* label = go->AddComponent<UILabel>();
        label->mFont = m_Font;
        label->set_overflowMethod(UILabel::Overflow::ResizeFreely);
        label->set_text(S(text));
        return go->AddComponent<TypewriterEffect>();
    }

    UIFont* m_Font = nullptr;
};

int g_Finished = 0;
void CountFinished(zrt::Object*)
{
    EXPECT_NE(TypewriterEffect::current(), nullptr);
    ++g_Finished;
}

TEST_F(ExampleTest, ItemIdsJoinTheDatabaseAndTheTemplateId)
{
    AddDatabase(1);
    InvDatabase* second = AddDatabase(2);
    AddTemplate(second, 4, "Shield");
    InvBaseItem* sword = AddTemplate(second, 5, "Sword");
    EXPECT_EQ(InvDatabase::FindByID(131077), sword);
    EXPECT_EQ(InvDatabase::FindItemID(sword), 131077);
    EXPECT_EQ(InvDatabase::FindByName(S("Sword")), sword);
    EXPECT_EQ(InvDatabase::FindByID(3 << 16 | 5), nullptr);

    InvBaseItem* loose = InvBaseItem::New();
    EXPECT_EQ(InvDatabase::FindItemID(loose), -1);
    InvGameItem* item = InvGameItem::New(131077);
    EXPECT_EQ(Utf8(item->name()), "Sturdy Sword");
}

TEST_F(ExampleTest, QualityAndLevelScaleStatsWhichMergeAndListArmourFirst)
{
    InvBaseItem* plate = AddTemplate(AddDatabase(2), 1, "Plate");
    plate->stats->Add(InvStat::New(Id::Strength, Mod::Added, 10));
    plate->stats->Add(InvStat::New(Id::Damage, Mod::Added, 4));
    plate->stats->Add(InvStat::New(Id::Armor, Mod::Added, 20));
    plate->stats->Add(InvStat::New(Id::Strength, Mod::Added, 5));
    plate->stats->Add(InvStat::New(Id::Strength, Mod::Percent, 2));

    InvGameItem* legendary = InvGameItem::New(2 << 16 | 1);
    legendary->quality = InvGameItem::Quality::Legendary;
    legendary->itemLevel = 50;
    EXPECT_FLOAT_EQ(legendary->statMultiplier(), 3.0f);
    zrt::List<InvStat*>* stats = legendary->CalculateStats();
    ASSERT_EQ(stats->Count(), 4);
    const std::pair<Id, int32_t> expected[] = {
        {Id::Armor, 60}, {Id::Damage, 12}, {Id::Strength, 45}, {Id::Strength, 6}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*stats)[i]->id, expected[i].first) << i;
        EXPECT_EQ((*stats)[i]->amount, expected[i].second) << i;
    }
    EXPECT_EQ((*stats)[3]->modifier, Mod::Percent);

    InvGameItem* broken = InvGameItem::New(2 << 16 | 1);
    broken->quality = InvGameItem::Quality::Broken;
    EXPECT_EQ(broken->CalculateStats()->Count(), 0);

    // Cursed: negative amounts, each after the positive ones of its identifier.
    InvGameItem* cursed = InvGameItem::New(2 << 16 | 1);
    cursed->quality = InvGameItem::Quality::Cursed;
    cursed->itemLevel = 50;
    zrt::List<InvStat*>* negative = cursed->CalculateStats();
    ASSERT_EQ(negative->Count(), 4);
    EXPECT_EQ((*negative)[0]->id, Id::Armor);
    EXPECT_EQ((*negative)[0]->amount, -20);
    EXPECT_EQ(InvStat::CompareArmor(InvStat::New(Id::Strength, Mod::Added, 1),
                                    InvStat::New(Id::Strength, Mod::Added, -1)),
              -1);
}

TEST_F(ExampleTest, TheTypewriterPausesOnlyAfterASentenceEnd)
{
    TypewriterEffect* effect = NewTypewriter("A.b c. Go... ok[-]");
    effect->delayOnPeriod = 1.0f;
    g_Finished = 0;
    EventDelegate::Add(effect->onFinished, EventDelegate::Callback::New(&CountFinished));
    const auto shown = Reveal(effect);
    ASSERT_FALSE(effect->isActive());
    EXPECT_EQ(g_Finished, 1);
    // 20 characters a second at 20 frames a second: a frame each, but 21 after "c." and after
    // the ellipsis' last dot.
    std::vector<std::string> paused;
    for (const auto& [text, frames] : shown)
        if (frames > 2)
        {
            paused.push_back(text);
            EXPECT_GE(frames, 20) << text;
        }
    EXPECT_EQ(paused, (std::vector<std::string>{"A.b c.", "A.b c. Go..."}));
    EXPECT_EQ(shown.back().first, "A.b c. Go... ok[-]");
}
} // namespace
