// The scene records: what they hold before any scene writes them, the controllers' working
// records as script values, and the reset of the tests.

#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/CurrentThread.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
void StartRuntime()
{
    if (!zrt::IsInitialized())
    {
        CurrentThread::RecordMainThread();
        zrt::Initialize();
    }
    RegisterSceneStateClasses();
}

// Bytes a field of this type takes in a value: the value's own size, or one reference.
size_t FieldSize(const zrt::Field& field)
{
    const zrt::Class* klass = field.GetType()->GetClass();
    const bool value =
        klass != nullptr && klass->IsValueType() && field.GetType()->GetCode() != zrt::kTypeSZArray;
    return value ? size_t(klass->GetInstanceSize() - 16) : sizeof(void*);
}

// Names of the instance fields of `klass` whose bytes in the boxed fresh value are not zero.
std::vector<std::string> NonZeroFields(zrt::Class* klass, zrt::Object* boxed)
{
    std::vector<std::string> nonZero;
    for (const zrt::Field* field : klass->GetFields())
    {
        if (field->IsStatic())
            continue;
        const auto* bytes = static_cast<const uint8_t*>(field->GetAddress(boxed));
        const size_t size = FieldSize(*field);
        for (size_t i = 0; i < size; ++i)
        {
            if (bytes[i] != 0)
            {
                nonZero.push_back(field->GetName());
                break;
            }
        }
    }
    return nonZero;
}

class SceneRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartRuntime();
        SceneState::Reset();
    }
    void TearDown() override { SceneState::Reset(); }
};
} // namespace

TEST_F(SceneRecordsTest, SharedFieldsStartEmptyExceptTheGuaranteeAndTheGuildsFirstRequest)
{
    EXPECT_EQ(DiceGameClass::GuaranteePoint, 50000);
    EXPECT_TRUE(ClubClass::isFirstSendClubMsg);

    EXPECT_FALSE(HallClass::isOpenSignInPanel);
    EXPECT_EQ(HallClass::int_OpenBinding, 0);
    EXPECT_TRUE(HallClass::str_Hall_IntLevel.empty());
    EXPECT_FALSE(GameClass::isquitAtOnce);
    EXPECT_EQ(GameClass::double_PropsPrices, 0.0);
    EXPECT_TRUE(GameClass::str_listData.empty());
    EXPECT_TRUE(GameClass::str_ScoreIDType.empty());
    EXPECT_TRUE(Ranklist::str_RanklistData.empty());
    EXPECT_EQ(MusicInfo::Go_Radio_Bomb, nullptr);
    EXPECT_TRUE(StoneClass::str_listData.empty());
    EXPECT_EQ(FiveClass::f_LoudSpeakerTime, 0.0f);
    EXPECT_EQ(DiceGameClass::RoomScore, 0);
    EXPECT_TRUE(DiceGameClass::ownerPlayerDice.empty());
    EXPECT_FALSE(DiceGameClass::offLine);
    EXPECT_TRUE(ClubClass::Json_PositionDefine.is_null());
    EXPECT_TRUE(ClubClass::Json_PositionInfo.is_null());
    EXPECT_EQ(Bank::BankPoints, 0);
    EXPECT_FALSE(Bank::bLock);
    EXPECT_FALSE(Bank::BankCode.has_value());
}

TEST_F(SceneRecordsTest, ResetBringsEveryRecordBackToItsInitialValues)
{
    // What a session leaves behind: a dice room, a sent guild request, a known strongbox code,
    // rows of a shop.
    DiceGameClass::GuaranteePoint = 1000;
    DiceGameClass::opponentPlayerDice = {3, 3, 6};
    ClubClass::isFirstSendClubMsg = false;
    ClubClass::Json_PositionInfo = SceneState::Json::parse(R"({"1":"chief"})");
    Bank::BankCode = "";
    GameClass::str_listData = {{"7", "gem", "100"}};
    TaskClass::isCreatActivity = true;
    Ranklist::int_MyLikeOrUnLikeTime = 4;
    SearchClass::str_colliderName = "Cube3";

    SceneState::Reset();

    EXPECT_EQ(DiceGameClass::GuaranteePoint, 50000);
    EXPECT_TRUE(DiceGameClass::opponentPlayerDice.empty());
    EXPECT_TRUE(ClubClass::isFirstSendClubMsg);
    EXPECT_TRUE(ClubClass::Json_PositionInfo.is_null());
    // An empty code is a code; only the reset makes it absent again.
    EXPECT_FALSE(Bank::BankCode.has_value());
    EXPECT_TRUE(GameClass::str_listData.empty());
    EXPECT_FALSE(TaskClass::isCreatActivity);
    EXPECT_EQ(Ranklist::int_MyLikeOrUnLikeTime, 0);
    EXPECT_TRUE(SearchClass::str_colliderName.empty());
}

TEST_F(SceneRecordsTest, WorkingRecordsAreScriptValuesThatStartAtZero)
{
    struct Case
    {
        zrt::Class* klass;
        zrt::Object* fresh; // a controller's new record, boxed
        const char* sampleField;
    };
    const Case cases[] = {
        {zrt::ClassOf<HallClass>(), zrt::Box(HallClass{}), "isShowVIPLogo"},
        {zrt::ClassOf<GameClass>(), zrt::Box(GameClass{}), "Go_jewel3_Diamond2"},
        {zrt::ClassOf<SearchClass>(), zrt::Box(SearchClass{}), "str_available"},
        {zrt::ClassOf<StoneClass>(), zrt::Box(StoneClass{}), "isLoginArenaWrong"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->m_Name);
        EXPECT_TRUE(c.klass->IsValueType());
        EXPECT_EQ(zrt::FindClass("", c.klass->m_Name.c_str()), c.klass);
        EXPECT_NE(c.klass->GetFieldFromName(c.sampleField), nullptr);
        // Every field 0, false or null.
        EXPECT_EQ(NonZeroFields(c.klass, c.fresh), std::vector<std::string>());
    }

    // The fields keep their script types: engine objects, key codes, nested text arrays.
    zrt::Class* game = zrt::ClassOf<GameClass>();
    EXPECT_EQ(game->GetFieldFromName("Go_digger")->GetType()->GetClass(),
              zrt::ClassOf<ZemraEngine::GameObject>());
    EXPECT_EQ(game->GetFieldFromName("gameInput")->GetType()->GetClass(),
              zrt::ClassOf<ZemraEngine::KeyCode>());
    EXPECT_EQ(zrt::ClassOf<SearchClass>()->GetFieldFromName("str_available")->GetType()->GetName(),
              "System.String[][][]");
}

TEST_F(SceneRecordsTest, AudioClipsHeldInStaticsAreVisibleToTheRuntime)
{
    const zrt::Field* field = zrt::ClassOf<MusicInfo>()->GetFieldFromName("Go_Radio_DragonBallTo");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsStatic());
    EXPECT_EQ(field->GetStaticAddress(), &MusicInfo::Go_Radio_DragonBallTo);
    // Typed as the engine API's clip, so the game hands them to audio sources as they are.
    EXPECT_EQ(field->GetType()->GetClass(), zrt::ClassOf<ZemraEngine::AudioClip>());
}
