#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Tests/BehaviourFixture.h"
#include "Runtime/Mono/Tests/ScriptFieldTestClasses.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/GUIStyle.h"
#include "base/Math/Gradient.h"
#include "base/Math/RectOffset.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using ::testing::ElementsAre;

class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceId, int32_t metaFlags) override
    {
        ids.push_back(instanceId);
        flags.push_back(metaFlags);
        return instanceId == 0 ? 0 : instanceId + 1000;
    }
    std::vector<int32_t> ids;
    std::vector<int32_t> flags;
};

class ScriptFieldTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        RegisterFieldTestClasses();
    }

    template <class T> static T* New()
    {
        zrt::Object* object = Scripting::ObjectNew(zrt::ClassOf<T>());
        Scripting::ObjectInitLogException(object);
        return static_cast<T*>(object);
    }

    static std::vector<uint8_t> Write(zrt::Object* instance, MonoScriptCache* cache = nullptr)
    {
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer;
        transfer.SetOutput(&sink);
        TransferScriptFieldsWrite(transfer, instance, instance->GetClass(), cache);
        EXPECT_TRUE(transfer.CompleteWriting());
        return bytes;
    }

    // Answers whether the read stayed inside the data.
    static bool Read(zrt::Object* instance, const std::vector<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        TransferScriptFieldsRead(transfer, instance, instance->GetClass(), nullptr);
        const bool failed = transfer.HasFailed();
        transfer.EndReading();
        return !failed;
    }

    static void Remap(zrt::Object* instance, GenerateIDFunctor& functor, bool writeBack)
    {
        RemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFieldsRemap(transfer, instance, instance->GetClass(), nullptr);
    }

    // The type tree of the instance's fields under a "Base" node.
    static void Describe(zrt::Object* instance, TypeTree& root)
    {
        TypeTreeTransfer transfer(0, root, instance, 0);
        transfer.BeginNode("Base", "MonoBehaviour", instance, 0);
        TransferScriptFieldsTypeTree(transfer, instance, instance->GetClass(), nullptr);
        transfer.EndNode();
    }

    static std::vector<std::string> ChildNames(const TypeTree& node)
    {
        std::vector<std::string> names;
        for (const auto& child : node.m_Children)
            names.push_back(child->m_Name + ":" + child->m_Type);
        return names;
    }

    static std::vector<uint8_t> Bytes(std::initializer_list<int> values)
    {
        std::vector<uint8_t> bytes;
        for (int value : values)
            bytes.push_back(uint8_t(value));
        return bytes;
    }

    template <class T> static T ValueAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        T value{};
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
};

// ---- The field rule -------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, FieldRuleKeepsPublicAndMarkedFieldsOnly)
{
    TypeTree root;
    Describe(New<FieldImage::FieldRule>(), root);
    // Private without the attribute, static, init-only, not-serialized, the 16-bit, unsigned
    // and 64-bit primitives and their plain array, delegates and names with '.' are dropped; a
    // list of I8 serializes as an array of SInt64.
    EXPECT_THAT(ChildNames(root),
                ElementsAre("kept:int", "hiddenKept:int", "wideList:vector", "chain:SelfRef"));
    const TypeTree* list = root.FindChild("wideList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_Children[0]->m_Children[1]->m_Type, "SInt64");
    // The plain class's field of its own type is skipped silently.
    EXPECT_THAT(ChildNames(*root.FindChild("chain")), ElementsAre("value:int"));

    TypeTree privateRoot;
    Describe(New<FieldImage::PrivateFields>(), privateRoot);
    EXPECT_THAT(ChildNames(privateRoot), ElementsAre("secret:int"));
}

TEST_F(ScriptFieldTest, DepthLimitIsReportedOncePerCacheBuildAndKeepsEightLevels)
{
    Zemra::GameObject* gameObject = MakeGameObject("deep");
    MonoBehaviour* behaviour = AddScript(gameObject, "Deep");
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    LogCapture log;
    const std::vector<uint8_t> written = Write(behaviour->GetInstance(), behaviour->GetScriptCache());
    TypeTree root;
    TypeTreeTransfer transfer(0, root, nullptr, 0);
    transfer.BeginNode("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFieldsTypeTree(transfer, behaviour->GetInstance(), behaviour->GetClass(),
                                 behaviour->GetScriptCache());
    transfer.EndNode();

    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Serialization depth limit exceeded at 'Chain8'. There may be an object "
                             "composition cycle in one or more of your serialized classes."));
    int levels = 0;
    for (const TypeTree* node = root.FindChild("chain"); node != nullptr; node = node->FindChild("next"))
        ++levels;
    EXPECT_EQ(levels, 8);
    EXPECT_EQ(written.size(), 8u * 4u);
}

// ---- Single fields: golden bytes ------------------------------------------------------------------------

TEST_F(ScriptFieldTest, SmallFieldsArePaddedToFourBytes)
{
    auto* bools = New<FieldImage::TwoBools>();
    bools->a = true;
    bools->b = true;
    EXPECT_EQ(Write(bools), Bytes({1, 0, 0, 0, 1, 0, 0, 0}));

    auto* mixed = New<FieldImage::ByteThenInt>();
    mixed->small = -2;
    mixed->large = 0x01020304;
    const std::vector<uint8_t> golden = Bytes({0xFE, 0, 0, 0, 4, 3, 2, 1});
    EXPECT_EQ(Write(mixed), golden);
    auto* back = New<FieldImage::ByteThenInt>();
    EXPECT_TRUE(Read(back, golden));
    EXPECT_EQ(back->small, -2);
    EXPECT_EQ(back->large, 0x01020304);

    // A stored byte other than 0 or 1 reads as true, never as another bool value.
    auto* readBools = New<FieldImage::TwoBools>();
    EXPECT_TRUE(Read(readBools, Bytes({7, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(reinterpret_cast<const uint8_t&>(readBools->a), 1);
    EXPECT_FALSE(readBools->b);
}

TEST_F(ScriptFieldTest, ValueTypesUseTheStoredLayout)
{
    LogCapture log;
    auto* values = New<FieldImage::Values>();
    values->color = {1, 2, 3, 4};
    values->matrix.m[4] = 1.0f; // m01: row 0, column 1
    values->rect = {1.0f, 2.0f, 3.0f, 4.0f};
    values->bounds.m_Extents.z = 9.0f;
    values->level = FieldImage::Level::High;
    values->flag = FieldImage::Flag::On;
    values->wide = FieldImage::Wide::Huge;
    values->precise = 0.25;
    const std::vector<uint8_t> bytes = Write(values);
    // Color32 4, Matrix4x4 64, Rect 16, Bounds 24, enum over I4 4, enum over U1 1 + 3, double 8;
    // the enum over I8 is left out.
    ASSERT_EQ(bytes.size(), 124u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(ValueAt<float>(bytes, 4 + 1 * 4), 1.0f); // the second float of the matrix
    EXPECT_EQ(ValueAt<float>(bytes, 4 + 4 * 4), 0.0f);
    EXPECT_EQ(ValueAt<float>(bytes, 68), 1.0f);
    EXPECT_EQ(ValueAt<float>(bytes, 84 + 20), 9.0f);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 108), 7);
    EXPECT_EQ(bytes[112], 200);
    EXPECT_EQ(ValueAt<double>(bytes, 116), 0.25);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Unsupported enum type 'Wide' used for field 'wide' in class 'Values'"));

    auto* back = New<FieldImage::Values>();
    EXPECT_TRUE(Read(back, bytes));
    EXPECT_EQ(back->color.a, 4);
    EXPECT_EQ(back->matrix.m[4], 1.0f);
    EXPECT_EQ(back->matrix.m[1], 0.0f);
    EXPECT_EQ(back->bounds.m_Extents.z, 9.0f);
    EXPECT_EQ(back->level, FieldImage::Level::High);
    EXPECT_EQ(back->flag, FieldImage::Flag::On);
    EXPECT_EQ(back->wide, FieldImage::Wide{});
    EXPECT_EQ(back->precise, 0.25);
}

TEST_F(ScriptFieldTest, ASerializableEnumOverAnUnsupportedTypeTransfersItsValueField)
{
    LogCapture log;
    auto* enums = New<FieldImage::SerializableEnums>();
    enums->tiny = FieldImage::Tiny::Low;
    enums->shortValue = FieldImage::Short::Some;
    enums->after = 0x01020304;
    // value__ of the enum over I1: one SInt8 and the alignment; the enum over I2 stores nothing.
    const std::vector<uint8_t> bytes = Write(enums);
    EXPECT_EQ(bytes, Bytes({0xFE, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_TRUE(log.Contains(
        LogModeError, "Unsupported enum type 'Tiny' used for field 'tiny' in class 'SerializableEnums'"));
    EXPECT_TRUE(log.Contains(
        LogModeError,
        "Unsupported enum type 'Short' used for field 'shortValue' in class 'SerializableEnums'"));

    auto* back = New<FieldImage::SerializableEnums>();
    EXPECT_TRUE(Read(back, Bytes({5, 0, 0, 0, 9, 0, 0, 0})));
    EXPECT_EQ(back->tiny, FieldImage::Tiny::High);
    EXPECT_EQ(back->shortValue, FieldImage::Short{});
    EXPECT_EQ(back->after, 9);
}

TEST_F(ScriptFieldTest, NullStringsReferencesAndNestedObjects)
{
    auto* outer = New<FieldImage::Outer>();
    outer->pair = {1.5f, -1};
    const std::vector<uint8_t> bytes = Write(outer);
    // text 4, target 8, inner {value, target} 12, pair {float, SInt8 + 3} 8, inners count 4.
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 0), 0);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 4), 0);
    EXPECT_EQ(ValueAt<float>(bytes, 24), 1.5f);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 32), 0);
    // Writing fills a null nested object; a null array stays null.
    EXPECT_NE(outer->inner, nullptr);
    EXPECT_EQ(outer->inners, nullptr);

    auto* back = New<FieldImage::Outer>();
    back->target =
        static_cast<EngineImage::Object*>(AddScript(MakeGameObject("held"), "LifeCycle")->GetInstance());
    ASSERT_NE(back->target, nullptr);
    EXPECT_TRUE(Read(back, bytes));
    ASSERT_NE(back->text, nullptr);
    EXPECT_EQ(back->text->Length(), 0);
    EXPECT_EQ(back->target, nullptr);
    EXPECT_NE(back->inner, nullptr);
    EXPECT_EQ(back->pair.second, -1);
    ASSERT_NE(back->inners, nullptr);
    EXPECT_EQ(back->inners->Length(), 0);
}

TEST_F(ScriptFieldTest, StringsStopAtTheirFirstNul)
{
    auto* outer = New<FieldImage::Outer>();
    const char16_t units[] = {u'a', u'b', 0, u'c'};
    outer->text = zrt::String::NewUTF16(reinterpret_cast<const uint16_t*>(units), 4);
    const std::vector<uint8_t> bytes = Write(outer);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 0), 2);
    EXPECT_EQ(bytes[4], 'a');
    EXPECT_EQ(bytes[5], 'b');
}

// ---- References ---------------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, StoredReferenceOfAnotherClassIsRefused)
{
    MonoBehaviour* player = AddScript(MakeGameObject("player"), "Player");
    MonoBehaviour* other = AddScript(MakeGameObject("other"), "LifeCycle");
    auto* holder = New<FieldImage::TypedReference>();
    std::vector<uint8_t> bytes(8, 0);
    const int32_t playerId = player->GetInstanceID();
    std::memcpy(bytes.data(), &playerId, 4);
    EXPECT_TRUE(Read(holder, bytes));
    EXPECT_EQ(holder->player, player->GetInstance());

    const int32_t otherId = other->GetInstanceID();
    std::memcpy(bytes.data(), &otherId, 4);
    LogCapture log;
    EXPECT_TRUE(Read(holder, bytes));
    EXPECT_EQ(holder->player, nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "names an object of class 'LifeCycle', which is not a 'Player'"));
}

// ---- Arrays and lists ---------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, ArrayAndListSizes)
{
    auto* arrays = New<FieldImage::Arrays>();
    arrays->flags = zrt::Array<bool>::New(5);
    arrays->numbers = zrt::Array<int32_t>::New(5);
    arrays->shorts = zrt::List<uint16_t>::New();
    for (uint16_t value : {1, 2, 3})
        arrays->shorts->Add(value);
    arrays->list = zrt::List<int32_t>::New(16);
    for (int32_t value : {4, 5, 6})
        arrays->list->Add(value);
    const std::vector<uint8_t> bytes = Write(arrays);
    // bools 4 + 5 + 3, ints 4 + 20, list of three UInt16 4 + 6 + 2, list of capacity 16 and
    // count 3: 4 + 12; null string and reference arrays: 4 each.
    ASSERT_EQ(bytes.size(), 12u + 24u + 12u + 16u + 4u + 4u);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 48), 3);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 60), 6);
    EXPECT_EQ(arrays->names, nullptr);

    // The same counts keep the array objects, the list's items array and its capacity.
    zrt::Array<int32_t>* numbers = arrays->numbers;
    zrt::Array<int32_t>* items = arrays->list->_items;
    EXPECT_TRUE(Read(arrays, bytes));
    EXPECT_EQ(arrays->numbers, numbers);
    EXPECT_EQ(arrays->list->_items, items);
    EXPECT_EQ(arrays->list->_items->Length(), 16);
    ASSERT_NE(arrays->names, nullptr);
    EXPECT_EQ(arrays->names->Length(), 0);

    // Other counts replace them; a list then holds exactly the read count.
    auto* longer = New<FieldImage::Arrays>();
    longer->numbers = zrt::Array<int32_t>::New(6);
    longer->list = zrt::List<int32_t>::New();
    for (int32_t value : {1, 2, 3, 4, 5})
        longer->list->Add(value);
    EXPECT_TRUE(Read(arrays, Write(longer)));
    EXPECT_NE(arrays->numbers, numbers);
    EXPECT_EQ(arrays->numbers->Length(), 6);
    EXPECT_EQ(arrays->list->Count(), 5);
    EXPECT_EQ(arrays->list->_items->Length(), 5);
    EXPECT_EQ((*arrays->list)[4], 5);
}

// A list whose count runs past its items array writes only what the array holds.
TEST_F(ScriptFieldTest, ListCountPastItsItemsIsClamped)
{
    auto* arrays = New<FieldImage::Arrays>();
    arrays->list = zrt::List<int32_t>::New(2);
    arrays->list->_size = 1000;
    const std::vector<uint8_t> bytes = Write(arrays);
    // flags, numbers, shorts: 4 each; list: 4 + 2 * 4; names, targets: 4 each.
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 12), 2);
}

TEST_F(ScriptFieldTest, StringAndReferenceArraysWithNullElements)
{
    MonoBehaviour* target = AddScript(MakeGameObject("target"), "LifeCycle");
    auto* arrays = New<FieldImage::Arrays>();
    arrays->names = zrt::Array<zrt::String*>::New(2);
    (*arrays->names)[1] = zrt::String::New("x");
    arrays->targets = zrt::Array<EngineImage::Object*>::New(2);
    (*arrays->targets)[0] = static_cast<EngineImage::Object*>(target->GetInstance());
    auto* back = New<FieldImage::Arrays>();
    EXPECT_TRUE(Read(back, Write(arrays)));
    ASSERT_EQ(back->names->Length(), 2);
    ASSERT_NE((*back->names)[0], nullptr);
    EXPECT_EQ((*back->names)[0]->Length(), 0);
    EXPECT_TRUE((*back->names)[1]->Equals("x"));
    EXPECT_EQ((*back->targets)[0], target->GetInstance());
    EXPECT_EQ((*back->targets)[1], nullptr);
}

TEST_F(ScriptFieldTest, ArraysOfSerializableClassesGetTheirNullElementsCreated)
{
    auto* outer = New<FieldImage::Outer>();
    outer->inners = zrt::Array<FieldImage::Inner*>::New(2);
    (*outer->inners)[1] = New<FieldImage::Inner>();
    (*outer->inners)[1]->value = 42;
    const std::vector<uint8_t> bytes = Write(outer);
    EXPECT_NE((*outer->inners)[0], nullptr);
    auto* back = New<FieldImage::Outer>();
    EXPECT_TRUE(Read(back, bytes));
    ASSERT_EQ(back->inners->Length(), 2);
    ASSERT_NE((*back->inners)[0], nullptr);
    EXPECT_EQ((*back->inners)[1]->value, 42);
}

// Counts and lengths are bounded by the bytes left in the data.
TEST_F(ScriptFieldTest, CountsBeyondTheDataAreRefused)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"string length", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'})},
        {"negative string length", Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto* outer = New<FieldImage::Outer>();
        EXPECT_FALSE(Read(outer, c.bytes));
        ASSERT_NE(outer->text, nullptr);
        EXPECT_EQ(outer->text->Length(), 0);
        ASSERT_NE(outer->inners, nullptr);
        EXPECT_EQ(outer->inners->Length(), 0);
    }
    LogCapture log;
    auto* arrays = New<FieldImage::Arrays>();
    EXPECT_FALSE(Read(arrays, Bytes({0xFF, 0xFF, 0xFF, 0x0F, 1, 1})));
    ASSERT_NE(arrays->flags, nullptr);
    EXPECT_EQ(arrays->flags->Length(), 0);
}

// ---- Converters ---------------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, NullGradientIsWrittenAsTheDefaultAndReadIntoANewOne)
{
    auto* converters = New<FieldImage::Converters>();
    converters->gradient = nullptr;
    converters->curve = nullptr;
    converters->style = nullptr;
    const std::vector<uint8_t> bytes = Write(converters);
    EXPECT_EQ(converters->gradient, nullptr);

    Gradient defaults;
    std::vector<uint8_t> expected;
    MemoryCacheWriter sink(expected);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    defaults.Transfer(transfer);
    (void)transfer.CompleteWriting();
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(expected.size())), expected);

    auto* back = New<FieldImage::Converters>();
    back->gradient = nullptr;
    back->style = nullptr;
    EXPECT_TRUE(Read(back, bytes));
    ASSERT_NE(back->gradient, nullptr);
    EXPECT_EQ(back->gradient->m_Ptr->GetNumColorKeys(), 2);
    EXPECT_EQ(back->gradient->m_Ptr->GetAlphaTime(1), 65535);
    ASSERT_NE(back->style, nullptr);
    EXPECT_EQ(back->style->afterDeserializeCalls, 1);
}

TEST_F(ScriptFieldTest, ConverterArraysKeepOrReplaceTheirElements)
{
    auto* source = New<FieldImage::Converters>();
    source->offsets = zrt::Array<EngineImage::RectOffset*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*source->offsets)[i] = New<EngineImage::RectOffset>();
        (*source->offsets)[i]->m_Ptr->m_Left = i + 1;
    }
    source->curves = zrt::Array<EngineImage::AnimationCurve*>::New(1);
    const std::vector<uint8_t> bytes = Write(source);

    auto* sameCount = New<FieldImage::Converters>();
    sameCount->offsets = zrt::Array<EngineImage::RectOffset*>::New(3);
    std::vector<EngineImage::RectOffset*> kept;
    for (int32_t i = 0; i < 3; ++i)
        kept.push_back((*sameCount->offsets)[i] = New<EngineImage::RectOffset>());
    zrt::Array<EngineImage::RectOffset*>* keptArray = sameCount->offsets;
    EXPECT_TRUE(Read(sameCount, bytes));
    EXPECT_EQ(sameCount->offsets, keptArray);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ((*sameCount->offsets)[i], kept[size_t(i)]);
        EXPECT_EQ((*sameCount->offsets)[i]->m_Ptr->m_Left, i + 1);
    }
    // The null curve element was written as a curve with no keys, clamped on both sides.
    ASSERT_EQ(sameCount->curves->Length(), 1);
    EXPECT_EQ((*sameCount->curves)[0]->m_Ptr->GetKeyCount(), 0);

    auto* twoOffsets = New<FieldImage::Converters>();
    twoOffsets->offsets = zrt::Array<EngineImage::RectOffset*>::New(2);
    EngineImage::RectOffset* old = (*twoOffsets->offsets)[0] = New<EngineImage::RectOffset>();
    EXPECT_TRUE(Read(twoOffsets, bytes));
    ASSERT_EQ(twoOffsets->offsets->Length(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE((*twoOffsets->offsets)[i], nullptr);
        EXPECT_NE((*twoOffsets->offsets)[i], old);
        EXPECT_EQ((*twoOffsets->offsets)[i]->m_Ptr->m_Left, i + 1);
    }
}

// ---- Remap --------------------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, RemapNullsReferencesToDestroyedObjects)
{
    MonoBehaviour* target = AddScript(MakeGameObject("target"), "LifeCycle");
    auto* outer = New<FieldImage::Outer>();
    outer->target = static_cast<EngineImage::Object*>(target->GetInstance());
    const int32_t targetId = target->GetInstanceID();
    Zemra::DestroyObjectHighLevel(target);
    RecordingFunctor functor;
    Remap(outer, functor, false);
    EXPECT_EQ(outer->target, nullptr);
    EXPECT_EQ(outer->inners, nullptr);
    EXPECT_THAT(functor.ids, ::testing::Contains(targetId));
    // Every functor call sees the field's meta flags.
    for (int32_t flags : functor.flags)
        EXPECT_EQ(flags, kScriptFieldMetaFlags);

    Remap(outer, functor, true);
    ASSERT_NE(outer->inners, nullptr);
    EXPECT_EQ(outer->inners->Length(), 0);
}

TEST_F(ScriptFieldTest, RemapVisitsTheStyleReferencesInOrder)
{
    auto* converters = New<FieldImage::Converters>();
    converters->style = New<EngineImage::GUIStyle>();
    ::GUIStyle& style = *converters->style->m_Ptr;
    int32_t id = 2;
    style.VisitReferences(
        [&](int32_t& reference)
        {
            reference = id;
            id += 2;
        });
    RecordingFunctor functor;
    Remap(converters, functor, true);
    EXPECT_THAT(functor.ids, ElementsAre(2, 4, 6, 8, 10, 12, 14, 16, 18));
    EXPECT_EQ(style.m_Font.instanceID, 1018);
    EXPECT_EQ(style.m_States[0].m_Background.instanceID, 1002);
    EXPECT_EQ(converters->style->afterDeserializeCalls, 1);
}

TEST_F(ScriptFieldTest, RemapOfArraysOfSerializableClassesVisitsEveryElement)
{
    auto* outer = New<FieldImage::Outer>();
    outer->inners = zrt::Array<FieldImage::Inner*>::New(3);
    RecordingFunctor functor;
    Remap(outer, functor, false);
    // target, the nested inner's target, then one per element in index order.
    EXPECT_EQ(functor.ids.size(), 5u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE((*outer->inners)[i], nullptr);
}

// ---- Callbacks ----------------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, SerializationCallbacksRunPerPass)
{
    auto* callbacks = New<FieldImage::Callbacks>();
    const std::vector<uint8_t> bytes = Write(callbacks);
    EXPECT_EQ(bytes.size(), 4u);
    EXPECT_EQ(callbacks->beforeCalls, 1);
    EXPECT_EQ(callbacks->afterCalls, 0);
    EXPECT_TRUE(Read(callbacks, bytes));
    EXPECT_EQ(callbacks->afterCalls, 1);
    RecordingFunctor functor;
    Remap(callbacks, functor, false);
    EXPECT_EQ(callbacks->beforeCalls, 2);
    EXPECT_EQ(callbacks->afterCalls, 1);
    Remap(callbacks, functor, true);
    EXPECT_EQ(callbacks->afterCalls, 2);
    TypeTree root;
    Describe(callbacks, root);
    EXPECT_EQ(callbacks->beforeCalls, 3);
}

TEST_F(ScriptFieldTest, NestedValuesAndObjectsGetTheirOwnCallbacks)
{
    using FieldImage::CallbackObject;
    using FieldImage::CallbackValue;
    auto* holder = New<FieldImage::NestedCallbacks>();
    holder->value.size = 500;
    holder->object = New<CallbackObject>();
    holder->object->size = 500;
    holder->values = zrt::Array<CallbackValue>::New(2);
    holder->objects = zrt::List<CallbackObject*>::New();
    for (int32_t i = 0; i < 2; ++i)
    {
        (*holder->values)[i].size = 500;
        holder->objects->Add(New<CallbackObject>());
        (*holder->objects)[i]->size = 500;
    }
    // Each nested instance with its calls so far and its size: the struct field, the class field,
    // then the array's structs and the list's objects in index order.
    const auto expect = [&](int32_t before, int32_t after, int32_t size, const char* pass)
    {
        struct Seen
        {
            const char* what;
            int32_t before, after, size;
        };
        std::vector<Seen> seen = {
            {"struct field", holder->value.beforeCalls, holder->value.afterCalls, holder->value.size},
            {"class field", holder->object->beforeCalls, holder->object->afterCalls, holder->object->size}};
        for (int32_t i = 0; i < 2; ++i)
        {
            const CallbackValue& value = (*holder->values)[i];
            seen.push_back({"array element", value.beforeCalls, value.afterCalls, value.size});
            const CallbackObject* object = (*holder->objects)[i];
            seen.push_back({"list element", object->beforeCalls, object->afterCalls, object->size});
        }
        for (const Seen& s : seen)
        {
            EXPECT_EQ(s.before, before) << pass << ": " << s.what;
            EXPECT_EQ(s.after, after) << pass << ": " << s.what;
            EXPECT_EQ(s.size, size) << pass << ": " << s.what;
        }
    };

    const std::vector<uint8_t> bytes = Write(holder);
    expect(1, 0, 500, "write");
    EXPECT_TRUE(Read(holder, bytes));
    expect(1, 1, 300, "read");
    RecordingFunctor functor;
    Remap(holder, functor, false);
    expect(2, 1, 300, "remap");
    Remap(holder, functor, true);
    expect(3, 2, 300, "remap with write-back");
}

// ---- Type trees ---------------------------------------------------------------------------------------

TEST_F(ScriptFieldTest, TypeTreesOfFieldKinds)
{
    TypeTree bools;
    Describe(New<FieldImage::TwoBools>(), bools);
    ASSERT_EQ(bools.m_Children.size(), 2u);
    const TypeTree& a = *bools.m_Children[0];
    EXPECT_EQ(a.m_Type, "UInt8");
    EXPECT_EQ(a.m_ByteSize, 1);
    EXPECT_EQ(a.m_MetaFlag, 0x900 | kAlignBytesFlag);

    TypeTree reference;
    Describe(New<FieldImage::TypedReference>(), reference);
    ASSERT_EQ(reference.m_Children.size(), 1u);
    EXPECT_EQ(reference.m_Children[0]->m_Type, "PPtr<$Player>");
    EXPECT_EQ(reference.m_Children[0]->m_ByteSize, 8);

    TypeTree outer;
    Describe(New<FieldImage::Outer>(), outer);
    EXPECT_THAT(ChildNames(outer), ElementsAre("text:string", "target:PPtr<$Object>", "inner:Inner",
                                               "pair:Pair", "inners:Inner"));
    const TypeTree* inners = outer.FindChild("inners");
    ASSERT_NE(inners, nullptr);
    const TypeTree* data = inners->FindChild("Array")->FindChild("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Type, "Generic Mono");
    EXPECT_THAT(ChildNames(*data), ElementsAre("value:int", "target:PPtr<$Object>"));

    TypeTree arrays;
    Describe(New<FieldImage::Arrays>(), arrays);
    const TypeTree* shorts = arrays.FindChild("shorts");
    ASSERT_NE(shorts, nullptr);
    EXPECT_EQ(shorts->m_Type, "vector");
    EXPECT_EQ(shorts->FindChild("Array")->FindChild("data")->m_Type, "UInt16");
    EXPECT_NE(shorts->m_MetaFlag & kAlignBytesFlag, 0);
    const TypeTree* flags = arrays.FindChild("flags");
    EXPECT_EQ(flags->m_MetaFlag & 0x900, 0x900);
    EXPECT_NE(flags->FindChild("Array")->m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(arrays.FindChild("numbers")->m_MetaFlag & kAlignBytesFlag, 0);

    TypeTree values;
    {
        LogCapture log;
        Describe(New<FieldImage::Values>(), values);
    }
    EXPECT_EQ(values.FindChild("color")->m_Type, "ColorRGBA");
    EXPECT_EQ(values.FindChild("color")->m_Version, 2);
    EXPECT_EQ(values.FindChild("matrix")->m_ByteSize, 64);
    EXPECT_EQ(values.FindChild("bounds")->FindChild("m_Extent")->m_Type, "Vector3f");
    EXPECT_EQ(values.FindChild("flag")->m_Type, "UInt8");

    TypeTree converters;
    Describe(New<FieldImage::Converters>(), converters);
    EXPECT_THAT(ChildNames(converters), ElementsAre("gradient:GradientNEW", "curve:AnimationCurve",
                                                    "style:GUIStyle", "offsets:vector", "curves:vector"));
    EXPECT_EQ(converters.FindChild("curve")->m_Version, 2);
    const TypeTree* style = converters.FindChild("style");
    EXPECT_EQ(style->m_Children.size(), 26u);
    EXPECT_EQ(style->FindChild("m_Font")->m_Type, "PPtr<Font>");
}

// Two threads that find no command cache build one each; both use the one published first, and
// the other block is freed (the sanitizer build reports it otherwise).
TEST_F(ScriptFieldTest, CommandCacheIsPublishedOnceAcrossThreads)
{
    MonoScriptCache* cache = ObtainMonoScriptCache(zrt::ClassOf<FieldImage::ByteThenInt>(), false, nullptr);
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->GetTransferCommandCache(), nullptr);
    const ScriptTransferCommandList* lists[2] = {nullptr, nullptr};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
    {
        threads.emplace_back(
            [&, i]
            {
                AttachCurrentThreadToScripting();
                bool reported = false;
                lists[i] = GetCachedScriptTransferCommands(cache, kScriptTransferWrite, reported);
                (void)DetachCurrentThreadFromScripting();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(lists[0], nullptr);
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(lists[0]->commands.size(), 2u);
    bool reported = false;
    EXPECT_EQ(GetCachedScriptTransferCommands(cache, kScriptTransferWrite, reported), lists[0]);
    EXPECT_EQ(GetCachedScriptTransferCommands(cache, 99, reported), nullptr);
    MonoScriptCache::Release(cache);
}

// The behaviour's own transfer adds the script fields after m_Script and m_Name.
TEST_F(ScriptFieldTest, MonoBehaviourTransfersItsScriptFields)
{
    MonoBehaviour* behaviour = AddScript(MakeGameObject("bools"), "TwoBools");
    TypeTree root;
    TypeTreeTransfer transfer(0, root, behaviour, sizeof(MonoBehaviour));
    transfer.BeginNode("Base", "MonoBehaviour", behaviour, 0);
    behaviour->TransferTypeTree(transfer);
    transfer.EndNode();
    ASSERT_GE(root.m_Children.size(), 2u);
    EXPECT_EQ(root.m_Children[root.m_Children.size() - 2]->m_Name, "a");
    EXPECT_EQ(root.m_Children.back()->m_Name, "b");
    EXPECT_NE(root.FindChild("m_Name"), nullptr);

    auto* instance = static_cast<FieldImage::TwoBools*>(behaviour->GetInstance());
    instance->b = true;
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer write;
    write.SetOutput(&sink);
    behaviour->TransferWrite(write);
    (void)write.CompleteWriting();
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), Bytes({0, 0, 0, 0, 1, 0, 0, 0}));
}
} // namespace
