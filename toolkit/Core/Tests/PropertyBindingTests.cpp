// Property bindings: the conversion table in every direction (both ways, members of different
// types never copy), the two-way mode (a source change wins, a target change flows back), when a
// binding runs, and the references' lookup (marked members only), equality and text.

#include "base/Utilities/Log.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "testing/LogCapture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/PropertyBinding.h"

#include <string>
#include <utility>

namespace
{
using ZemraEngine::GameObject;
using Direction = PropertyBinding::Direction;
using UpdateCondition = PropertyBinding::UpdateCondition;

// Members of several types; `hidden` is not marked for data.
class BindProbe : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(BindProbe, ZemraEngine::MonoBehaviour)
public:
    zrt::Object* any = nullptr;
    zrt::String* text = nullptr;
    int32_t count = 0;
    float ratio = 0.0f;
    int32_t hidden = 0;
    int32_t mStars = 0;

    int32_t stars() { return mStars; }
    void set_stars(int32_t value) { mStars = value; }
    int32_t total() { return count + mStars; }
};
} // namespace

ZRT_BEGIN_CLASS(BindProbe, zrt::kGameAssemblyName, "")
    ZRT_FIELD(any).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(text).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(count).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(ratio).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(hidden);
    ZRT_FIELD(mStars);
    ZRT_METHOD_NAMED("get_stars", stars).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_NAMED("set_stars", set_stars).Attribute<ZemraEngine::CallableFromData>();
    ZRT_METHOD_NAMED("get_total", total).Attribute<ZemraEngine::CallableFromData>();
ZRT_END_CLASS()

namespace
{
class PropertyBindingTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<BindProbe>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Object = GameObject::New("Bound");
        m_A = m_Object->AddComponent<BindProbe>();
        m_B = m_Object->AddComponent<BindProbe>();
    }
    PropertyBinding* Bind(BindProbe* source, const char* sourceName, BindProbe* target,
                          const char* targetName, Direction direction)
    {
        auto* binding = m_Object->AddComponent<PropertyBinding>();
        binding->source = PropertyReference::New(source, sourceName);
        binding->target = PropertyReference::New(target, targetName);
        binding->direction = direction;
        return binding;
    }
    static std::string Shown(BindProbe* probe, const std::string& member)
    {
        if (member == "text")
            return probe->text != nullptr ? probe->text->ToUTF8() : "(null)";
        if (member == "ratio")
            return std::to_string(probe->ratio);
        if (member == "stars")
            return std::to_string(probe->mStars);
        if (member == "total")
            return std::to_string(probe->total());
        if (member == "hidden")
            return std::to_string(probe->hidden);
        return std::to_string(probe->count);
    }

    GameObject* m_Object = nullptr;
    BindProbe* m_A = nullptr;
    BindProbe* m_B = nullptr;
};

TEST_F(PropertyBindingTest, TheConversionTableInEveryDirection)
{
    struct Case
    {
        const char* what;
        zrt::Object* value; // put into the other side's `any`
        const char* member;
        const char* shown;
        const char* error; // logged, or empty
    };
    const Case cases[] = {
        {"integer to text", zrt::Box<int32_t>(42), "text", "42", ""},
        {"bool to text", zrt::Box<bool>(true), "text", "True", ""},
        {"float to text", zrt::Box<float>(2.5f), "text", "2.5", ""},
        {"null to text: stored as it is", nullptr, "text", "(null)", ""},
        {"text to integer", zrt::String::New(" 12"), "count", "12", ""},
        {"bad text to integer", zrt::String::New("abc"), "count", "5",
         "Unable to convert System.String to System.Int32"},
        {"float to integer, half up", zrt::Box<float>(2.5f), "count", "3", ""},
        {"float to integer, half down", zrt::Box<float>(-2.5f), "count", "-3", ""},
        {"null to an integer field: zero", nullptr, "count", "0", ""},
        {"integer to float: no rule", zrt::Box<int32_t>(7), "ratio", "0.250000",
         "Unable to convert System.Int32 to System.Single"},
        {"text to float", zrt::String::New("1.5"), "ratio", "1.500000", ""},
        {"integer to a property", zrt::Box<int32_t>(6), "stars", "6", ""},
        {"to a read-only property", zrt::Box<int32_t>(6), "total", "6", ""},
        {"to an unmarked field", zrt::Box<int32_t>(6), "hidden", "1", ""},
    };
    const std::pair<Direction, const char*> directions[] = {
        {Direction::SourceUpdatesTarget, ", source to target"},
        {Direction::TargetUpdatesSource, ", target to source"},
        {Direction::BiDirectional, ", both ways"}};
    for (const auto& [direction, way] : directions)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + way);
            // The typed member is on m_A; the value sits in m_B's `any` on the other side.
            m_A->text = zrt::String::New("old");
            m_A->count = 5;
            m_A->ratio = 0.25f;
            m_A->mStars = 1;
            m_A->hidden = 1;
            m_B->any = c.value;
            PropertyBinding* binding = direction == Direction::TargetUpdatesSource
                                           ? Bind(m_A, c.member, m_B, "any", direction)
                                           : Bind(m_B, "any", m_A, c.member, direction);
            const std::string before = Shown(m_A, c.member);
            LogCapture log;
            binding->UpdateTarget();
            // Both ways, members of different types (here an object and a typed member) never copy.
            EXPECT_EQ(Shown(m_A, c.member), direction == Direction::BiDirectional ? before : c.shown);
            if (*c.error == 0 || direction == Direction::BiDirectional)
                EXPECT_EQ(log.Count(), 0u);
            else
                EXPECT_TRUE(log.Count() == 1 && log.Contains(LogModeScriptError, c.error));
            ZemraEngine::Object::DestroyImmediate(binding);
        }
}

TEST_F(PropertyBindingTest, BothWaysASourceChangeWinsAndATargetChangeFlowsBack)
{
    PropertyBinding* binding = Bind(m_A, "count", m_B, "stars", Direction::BiDirectional);
    m_A->count = 4;
    binding->UpdateTarget(); // the first run copies source to target
    EXPECT_EQ(m_B->mStars, 4);

    m_B->mStars = 9;
    binding->UpdateTarget();
    EXPECT_EQ(m_A->count, 9);

    m_A->count = 1;
    m_B->mStars = 2; // both changed: the source wins
    binding->UpdateTarget();
    EXPECT_EQ(m_B->mStars, 1);

    // Members of different types never copy.
    PropertyBinding* mixed = Bind(m_A, "count", m_B, "text", Direction::BiDirectional);
    m_B->text = zrt::String::New("7");
    mixed->UpdateTarget();
    EXPECT_EQ(m_A->count, 1);
    EXPECT_EQ(m_B->text->ToUTF8(), "7");
}

TEST_F(PropertyBindingTest, TheUpdateConditionChoosesWhenTheBindingRuns)
{
    PropertyBinding* once = Bind(m_A, "count", m_B, "count", Direction::SourceUpdatesTarget);
    once->update = UpdateCondition::OnStart;
    PropertyBinding* every = Bind(m_A, "ratio", m_B, "ratio", Direction::SourceUpdatesTarget);
    m_A->count = 3;
    m_A->ratio = 0.5f;
    Frame();
    EXPECT_EQ(m_B->count, 3);
    EXPECT_FALSE(once->enabled()); // disabled after its copy at start
    EXPECT_EQ(m_B->ratio, 0.5f);
    m_A->count = 4;
    m_A->ratio = 0.75f;
    Frame();
    EXPECT_EQ(m_B->count, 3);
    EXPECT_EQ(m_B->ratio, 0.75f);
    EXPECT_TRUE(every->enabled());
}

TEST_F(PropertyBindingTest, ReferencesFindMarkedMembersAndCompareByTargetAndName)
{
    PropertyReference* count = PropertyReference::New(m_A, "count");
    EXPECT_TRUE(count->Cache());
    EXPECT_EQ(count->GetPropertyType(), zrt::GetCoreClasses().int32);
    PropertyReference* hidden = PropertyReference::New(m_A, "hidden");
    EXPECT_FALSE(hidden->Cache());
    EXPECT_EQ(hidden->Get(), nullptr);
    EXPECT_EQ(hidden->GetPropertyType(), nullptr);

    EXPECT_TRUE(count->Equals(PropertyReference::New(m_A, "count")));
    EXPECT_FALSE(count->Equals(PropertyReference::New(m_B, "count")));
    EXPECT_EQ(count->GetHashCode(), hidden->GetHashCode());
    EXPECT_TRUE(PropertyReference::New()->Equals(nullptr));
    EXPECT_FALSE(count->Equals(nullptr));
    EXPECT_EQ(count->ToString(), "BindProbe.count");
    EXPECT_EQ(PropertyReference::New(m_A, "")->ToString(), "BindProbe.[property]");

    EXPECT_TRUE(PropertyReference::Convert(zrt::GetCoreClasses().int32, zrt::GetCoreClasses().string));
    EXPECT_FALSE(PropertyReference::Convert(zrt::GetCoreClasses().string, zrt::GetCoreClasses().int32));
    EXPECT_TRUE(PropertyReference::Convert(zrt::String::New("8"), zrt::GetCoreClasses().int32));
}
} // namespace
