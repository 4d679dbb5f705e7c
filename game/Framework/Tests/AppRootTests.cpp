// Singletons, the data-model registry and the application root, in the player loop.

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "game/Framework/EventMgr.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/ModelData.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/TAVOStart.h"
#include "game/Framework/TimerMgr.h"
#include "game/Framework/UIMgr.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/game-framework/FrameworkFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using ::testing::ElementsAre;

namespace NsA
{
class Seat : public DataBase
{
    ZRT_CLASS(Seat, DataBase)
public:
    int32_t seatId;
    zrt::String* nick;
    float score;
    bool ready;
    int64_t gold;
    int64_t coins;
};
// Registers under "roomUpdate" from its construction.
class RoomModel : public Model_DataBase
{
    ZRT_CLASS(RoomModel, Model_DataBase)
public:
    void RegisterListener() override { (void)EventMgr::Instance()->AddListener(this, "roomUpdate"); }
    void RemoveListener() override
    {
        if (EventMgr::HaveInstance())
            (void)EventMgr::Instance()->RemoveListener(this, "roomUpdate");
    }
};
} // namespace NsA

namespace NsB
{
class Seat : public DataBase
{
    ZRT_CLASS(Seat, DataBase)
public:
    int32_t seatId;
};
class RoomModel : public Model_DataBase
{
    ZRT_CLASS(RoomModel, Model_DataBase)
};
} // namespace NsB

ZRT_BEGIN_CLASS(NsA::Seat, zrt::kGameAssemblyName, "NsA")
    ZRT_FIELD(seatId);
    ZRT_FIELD(nick);
    ZRT_FIELD(score);
    ZRT_FIELD(ready);
    ZRT_FIELD(gold).Private();
    ZRT_FIELD(coins);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(NsA::RoomModel, zrt::kGameAssemblyName, "NsA")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(NsB::Seat, zrt::kGameAssemblyName, "NsB")
    ZRT_FIELD(seatId);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(NsB::RoomModel, zrt::kGameAssemblyName, "NsB")
ZRT_END_CLASS()

namespace
{
class AppRootTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        zrt::RegisterClasses<NsA::Seat, NsA::RoomModel, NsB::Seat, NsB::RoomModel>();
    }
};

uint32_t NativeHideFlags(ZemraEngine::Object* object)
{
    return PPtrToObject(object->GetInstanceID())->GetHideFlags();
}

TEST_F(AppRootTest, SingletonCreatesOneHiddenInstanceOnFirstUse)
{
    EXPECT_FALSE(EventMgr::HaveInstance());
    EventMgr* bus = EventMgr::Instance();
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(EventMgr::HaveInstance());
    EXPECT_EQ(EventMgr::Instance(), bus);
    ZemraEngine::GameObject* holder = bus->gameObject();
    EXPECT_EQ(holder->name(), "EventMgr");
    EXPECT_EQ(NativeHideFlags(holder), 1u);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<EventMgr>().size(), 1u);
    // Each class has its own.
    TimerMgr* timers = TimerMgr::Instance();
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(timers->gameObject()->name(), "TimerMgr");
}

TEST_F(AppRootTest, SingletonTakesAnInstanceFromTheScene)
{
    EventMgr* placed = ZemraEngine::GameObject::New("Scene Bus")->AddComponent<EventMgr>();
    EXPECT_EQ(EventMgr::Instance(), placed);
    EXPECT_EQ(NativeHideFlags(placed->gameObject()), 0u);
}

TEST_F(AppRootTest, SingletonAnswersNullOnceItsInstanceWasDestroyed)
{
    EventMgr* bus = EventMgr::Instance();
    ZemraEngine::Object::DestroyImmediate(bus->gameObject());
    EXPECT_FALSE(EventMgr::HaveInstance());
    LogCapture log;
    EXPECT_EQ(EventMgr::Instance(), nullptr);
    EXPECT_TRUE(log.ContainsText("[Singleton] Instance EventMgr already destroyed on application quit.Won't "
                                 "create again - returning null."));
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<EventMgr>().size(), 0u);
}

// What one run of the game kept (queued actions, timers, models, singletons, the window manager's
// settings, registered services and the developer keys' targets) is gone after a stop, and the
// next start works as the first did: twice over.
TEST_F(AppRootTest, StoppingAndStartingTheGameLeavesNothingBehind)
{
    struct : IPrefabTestLoginReturn
    {
        void SetClearEdit() override {}
        void FailLevel(const std::string&) override {}
    } login;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        EXPECT_EQ(GlobalUpdate::Count(), 0u);
        EXPECT_EQ(TimerMgr::ActiveCount(), 0);
        EXPECT_EQ(TimerMgr::PoolCount(), 0);
        EXPECT_EQ(ModelDataMgr::Instance().Find("RoomModel"), nullptr);
        EXPECT_FALSE(EventMgr::HaveInstance());
        EXPECT_FALSE(HasGameAppServices());
        EXPECT_FALSE(PrefabTest::HasLoginReturn());
        EXPECT_EQ(UIMgr::GetInstance()->UIPrePath(), "");

        ASSERT_TRUE(GlobalUpdate::Add([] {}));
        TimerMgr::Instance()->AddTimer(60.0f, Callback([] {}));
        ModelDataMgr::Instance().AddDataModel<NsA::RoomModel>();
        EventMgr* bus = EventMgr::Instance();
        ASSERT_NE(bus, nullptr);
        GameAppServices services;
        services.addGameModel = [] {};
        SetGameAppServices(services);
        PrefabTest::SetLoginReturn(&login);
        UIMgr::GetInstance()->set_UIPrePath("elsewhere/");
        // The player's stop destroys the bus: within a run no new one is made after that.
        ZemraEngine::Object::DestroyImmediate(bus->gameObject());

        TearDown();
        SetUp();
    }
    EXPECT_NE(EventMgr::Instance(), nullptr);
}

TEST_F(AppRootTest, ModelsAreRegisteredOncePerShortName)
{
    ModelDataMgr& models = ModelDataMgr::Instance();
    models.RemoveDataModel<NsA::RoomModel>(); // nothing registered: nothing happens
    models.AddDataModel<NsA::RoomModel>();
    Model_DataBase* first = models.Find("RoomModel");
    ASSERT_NE(first, nullptr);
    models.AddDataModel<NsA::RoomModel>();
    EXPECT_EQ(models.Find("RoomModel"), first);
    // It listens from its construction: the base answer consumes the event.
    EXPECT_TRUE(EventMgr::Instance()->SendEvent("roomUpdate"));

    // A class of the same short name in another namespace shares the slot.
    models.AddDataModel<NsB::RoomModel>();
    EXPECT_EQ(models.Find("RoomModel"), first);
    {
        LogCapture log;
        EXPECT_EQ(models.GetDataModel<NsB::RoomModel>(), nullptr);
        EXPECT_TRUE(log.Contains(LogModeScriptError, "is a NsA.RoomModel, not a NsB.RoomModel"));
    }

    models.RemoveDataModel<NsA::RoomModel>();
    EXPECT_EQ(models.Find("RoomModel"), nullptr);
    // Removed models stop listening.
    EXPECT_FALSE(EventMgr::Instance()->SendEvent("roomUpdate"));
    NsA::RoomModel* made = models.GetDataModel<NsA::RoomModel>();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, first);
    EXPECT_TRUE(EventMgr::Instance()->SendEvent("roomUpdate"));
}

TEST_F(AppRootTest, SavedRecordsAreFilledByFieldName)
{
    NsA::RoomModel* model = ModelDataMgr::Instance().GetDataModel<NsA::RoomModel>();
    const nlohmann::ordered_json maps = nlohmann::ordered_json::parse(R"([
        {"seatId": 3, "nick": "Lan", "score": 1.5, "ready": true, "unknown": 7},
        {"seatId": "4", "nick": "Mo", "gold": 99}
    ])");
    LogCapture log;
    model->SaveData<NsA::Seat>(&maps);
    zrt::Array<DataBase*>* records = model->GetData<NsA::Seat>();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Length(), 2);
    auto* first = zrt::Cast<NsA::Seat>((*records)[0]);
    auto* second = zrt::Cast<NsA::Seat>((*records)[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->seatId, 3);
    EXPECT_EQ(zrt::String::ToUTF8(first->nick), "Lan");
    EXPECT_EQ(first->score, 1.5f);
    EXPECT_TRUE(first->ready);
    // A text where a number belongs does not fit: reported, the field keeps its value; a
    // private field is no key.
    EXPECT_EQ(second->seatId, 0);
    EXPECT_EQ(zrt::String::ToUTF8(second->nick), "Mo");
    EXPECT_EQ(second->gold, 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeScriptError, "does not fit field seatId"));

    // Records of a same-named class share the slot; null only removes them.
    EXPECT_EQ(model->GetData<NsB::Seat>(), records);
    model->SaveData<NsA::Seat>(nullptr);
    EXPECT_EQ(model->GetData<NsA::Seat>(), nullptr);
}

// A figure beyond the signed 64-bit range is read by the JSON parser as an unsigned one; it
// fits neither an int32 nor an int64 field and must not land there wrapped to a negative one.
TEST_F(AppRootTest, SavedRecordsRefuseFiguresBeyondTheirField)
{
    struct Case
    {
        const char* key;
        const char* json;
        bool fits;
        int64_t stored;
    };
    const Case cases[] = {
        {"seatId", "2147483647", true, 2147483647},
        {"seatId", "-2147483648", true, -2147483648LL},
        {"seatId", "2147483648", false, 0},
        {"seatId", "4294967295", false, 0},
        {"seatId", "18446744073709551615", false, 0},
        {"coins", "9223372036854775807", true, 9223372036854775807LL},
        {"coins", "-9223372036854775808", true, INT64_MIN},
        {"coins", "9223372036854775808", false, 0},
        {"coins", "18446744073709551615", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + c.json);
        auto* seat = zrt::New<NsA::Seat>();
        LogCapture log;
        const bool fits = Model_DataBase::AssignField(seat, c.key, nlohmann::ordered_json::parse(c.json));
        EXPECT_EQ(fits, c.fits);
        EXPECT_EQ(std::string(c.key) == "seatId" ? int64_t(seat->seatId) : seat->coins, c.stored);
        EXPECT_EQ(log.Contains(LogModeScriptError, "does not fit field"), !c.fits);
    }
}

struct AppServicesLog
{
    std::vector<std::string> calls;
    std::vector<int32_t> unloadFrames;
};
AppServicesLog& Services()
{
    static AppServicesLog log;
    return log;
}

// Stands in for the player's queued unload: records the frame it was asked in.
AsyncOperation* RecordUnloadRequest()
{
    Services().unloadFrames.push_back(ZemraEngine::Time::frameCount());
    return nullptr;
}

TEST_F(AppRootTest, TheApplicationRootConfiguresTheGameOnce)
{
    Services() = AppServicesLog();
    GameAppServices services;
    services.addGameModel = [] { Services().calls.push_back("add model"); };
    services.removeGameModel = [] { Services().calls.push_back("remove model"); };
    SetGameAppServices(services);
    // The player's own factory comes back with the next start.
    Zemra::SetUnloadUnusedAssetsOperationFactory(&RecordUnloadRequest);

    GameApp* app = ZemraEngine::GameObject::New("GameApp")->AddComponent<GameApp>();
    EXPECT_EQ(GetTargetFrameRate(), 45);
    EXPECT_THAT(Services().calls, ElementsAre("add model"));
    EXPECT_EQ(UIMgr::GetInstance()->UIPrePath(), "UI/Skin1/");
    EXPECT_TRUE(app->bInitGame);
    UIMgr::GetInstance()->set_UIPrePath("elsewhere/");
    app->InitGame();
    EXPECT_EQ(Services().calls.size(), 1u);
    EXPECT_EQ(UIMgr::GetInstance()->UIPrePath(), "elsewhere/");

    // Unused assets are unloaded on every 600th frame.
    while (ZemraEngine::Time::frameCount() < 1250)
        Frame(1.0 / 45);
    EXPECT_THAT(Services().unloadFrames, ElementsAre(600, 1200));

    LogCapture log;
    app->OnApplicationQuit();
    EXPECT_TRUE(log.ContainsText("GameQuit...................."));
    EXPECT_EQ(Services().calls.back(), "remove model");
}

TEST_F(AppRootTest, TheStartMarkerIsGoneFromTheFirstFrameOn)
{
    ZemraEngine::GameObject* marker = ZemraEngine::GameObject::New("TAVOStart");
    marker->AddComponent<TAVOStart>();
    EXPECT_TRUE(ZemraEngine::Object::Alive(marker));
    Frame();
    EXPECT_FALSE(ZemraEngine::Object::Alive(marker));

    LogCapture log;
    EXPECT_TRUE(TAVOStart::CheckFileIsExists(m_DataFolder, "mainData"));
    EXPECT_FALSE(TAVOStart::CheckFileIsExists(m_DataFolder, "absent"));
    EXPECT_TRUE(log.ContainsText("多开文件是否存在：True"));
    EXPECT_TRUE(log.ContainsText("多开文件是否存在：False"));
}
} // namespace
