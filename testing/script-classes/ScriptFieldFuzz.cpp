#include "testing/script-classes/ScriptFieldFuzz.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/GUIStyle.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/script-classes/EngineScriptClasses.h"

#include <cstdlib>
#include <memory>

namespace FuzzImage
{
enum class Mode : uint8_t
{
    A = 1,
};
ZRT_ENUM(Mode);

struct Cell
{
    ZRT_STRUCT(Cell)
    float weight;
    int8_t tag;
    EngineImage::Vector2 at;
};

class Node : public zrt::Object
{
    ZRT_CLASS(Node, zrt::Object)
public:
    int32_t value;
    zrt::String* label;
    EngineImage::Object* target;
    Cell cell;
    zrt::List<Cell>* cells;
};

class Subject : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(Subject, EngineImage::MonoBehaviour)
public:
    bool flag;
    int8_t tiny;
    uint8_t octet;
    int32_t number;
    float single;
    double precise;
    zrt::String* text;
    EngineImage::Vector2 v2;
    EngineImage::Vector3 v3;
    EngineImage::Vector4 v4;
    EngineImage::Rect rect;
    EngineImage::Quaternion rotation;
    EngineImage::Matrix4x4 matrix;
    EngineImage::Bounds bounds;
    EngineImage::Color color;
    EngineImage::Color32 color32;
    EngineImage::LayerMask mask;
    Mode mode;
    EngineImage::AnimationCurve* curve;
    EngineImage::Gradient* gradient;
    EngineImage::RectOffset* offset;
    EngineImage::GUIStyle* style;
    EngineImage::Object* target;
    Node* node;
    Cell cell;
    zrt::Array<bool>* flags;
    zrt::Array<int32_t>* numbers;
    zrt::Array<zrt::String*>* texts;
    zrt::Array<EngineImage::Matrix4x4>* matrices;
    zrt::Array<EngineImage::Object*>* targets;
    zrt::Array<Node*>* nodes;
    zrt::Array<Cell>* cells;
    zrt::List<int64_t>* longs;
    zrt::List<uint16_t>* shorts;
    zrt::Array<EngineImage::AnimationCurve*>* curves;
    zrt::Array<EngineImage::Gradient*>* gradients;
    zrt::Array<EngineImage::RectOffset*>* offsets;
    zrt::Array<EngineImage::GUIStyle*>* styles;
};

ZRT_BEGIN_ENUM(Mode, zrt::kGameAssemblyName, "")
ZRT_END_ENUM()
} // namespace FuzzImage

ZRT_BEGIN_STRUCT(FuzzImage::Cell, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(weight);
    ZRT_FIELD(tag);
    ZRT_FIELD(at);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FuzzImage::Node, zrt::kGameAssemblyName, "")
    ZRT_CLASS_FLAGS(zrt::kTypeSerializable);
    ZRT_FIELD(value);
    ZRT_FIELD(label);
    ZRT_FIELD(target);
    ZRT_FIELD(cell);
    ZRT_FIELD(cells);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(FuzzImage::Subject, zrt::kGameAssemblyName, "")
    ZRT_FIELD(flag);
    ZRT_FIELD(tiny);
    ZRT_FIELD(octet);
    ZRT_FIELD(number);
    ZRT_FIELD(single);
    ZRT_FIELD(precise);
    ZRT_FIELD(text);
    ZRT_FIELD(v2);
    ZRT_FIELD(v3);
    ZRT_FIELD(v4);
    ZRT_FIELD(rect);
    ZRT_FIELD(rotation);
    ZRT_FIELD(matrix);
    ZRT_FIELD(bounds);
    ZRT_FIELD(color);
    ZRT_FIELD(color32);
    ZRT_FIELD(mask);
    ZRT_FIELD(mode);
    ZRT_FIELD(curve);
    ZRT_FIELD(gradient);
    ZRT_FIELD(offset);
    ZRT_FIELD(style);
    ZRT_FIELD(target);
    ZRT_FIELD(node);
    ZRT_FIELD(cell);
    ZRT_FIELD(flags);
    ZRT_FIELD(numbers);
    ZRT_FIELD(texts);
    ZRT_FIELD(matrices);
    ZRT_FIELD(targets);
    ZRT_FIELD(nodes);
    ZRT_FIELD(cells);
    ZRT_FIELD(longs);
    ZRT_FIELD(shorts);
    ZRT_FIELD(curves);
    ZRT_FIELD(gradients);
    ZRT_FIELD(offsets);
    ZRT_FIELD(styles);
ZRT_END_CLASS()

namespace
{
MonoScriptCache* g_Cache = nullptr;

class KeepIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceId, int32_t) override { return instanceId; }
};

template <class T> zrt::Object* NewConstructed()
{
    zrt::Object* object = Scripting::ObjectNew(zrt::ClassOf<T>());
    Scripting::ObjectInitLogException(object);
    return object;
}

zrt::Object* NewSubject()
{
    return NewConstructed<FuzzImage::Subject>();
}

std::vector<uint8_t> WriteSubject(zrt::Object* subject)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    TransferScriptFieldsWrite(transfer, subject, subject->GetClass(), g_Cache);
    (void)transfer.CompleteWriting();
    return bytes;
}
} // namespace

void InitializeScriptFieldsFuzz()
{
    if (g_Cache != nullptr)
        return;
    Zemra::RegisterGameCodeStartup();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterScriptingStartup();
    if (!StartupDriver::Run(StartupLevel::Scripting))
        std::abort();
    RegisterEngineScriptClasses();
    zrt::RegisterClasses<FuzzImage::Cell, FuzzImage::Node, FuzzImage::Subject>();
    auto* manager = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    manager->SetAssemblyNames({zrt::kEngineAssemblyName, zrt::kGameAssemblyName});
    {
        // The images hold only the classes script fields need: the manager's look-ups of the
        // others fail, as expected here.
        LogCapture expectedMisses;
        manager->AwakeAfterLoad(0);
    }
    g_Cache = ObtainMonoScriptCache(zrt::ClassOf<FuzzImage::Subject>(), false, nullptr);
}

int FuzzScriptFieldsRead(const uint8_t* data, size_t size)
{
    InitializeScriptFieldsFuzz();
    const uint64_t nativesBefore = GetEngineNativeCount();
    // An allocation of exactly the input's size, so reads past it are caught.
    const std::vector<uint8_t> stream(data, data + size);
    zrt::Object* subject = NewSubject();
    {
        MemoryCacheReader source(stream);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, stream.size());
        TransferScriptFieldsRead(transfer, subject, subject->GetClass(), g_Cache);
        transfer.EndReading();
    }
    WriteSubject(subject);
    KeepIDs keep;
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&keep);
    TransferScriptFieldsRemap(remap, subject, subject->GetClass(), g_Cache);
    TypeTree tree;
    TypeTreeTransfer typeTree(0, tree, subject, 0);
    typeTree.BeginNode("Base", "MonoBehaviour", subject, 0);
    TransferScriptFieldsTypeTree(typeTree, subject, subject->GetClass(), g_Cache);
    typeTree.EndNode();
    // The input's wrappers are garbage now: their natives go with the input, so the native heap
    // is level from one input to the next (the fuzzer rescans the whole heap for leaks after an
    // input that allocated more than it freed). The collector reclaims the wrappers in its own
    // time; the finalizers of those it found unreachable run here.
    ReleaseEngineNativesSince(nativesBefore);
    zrt::RunFinalizers();
    return 0;
}

std::vector<std::vector<uint8_t>> MakeScriptFieldsFuzzSeeds()
{
    InitializeScriptFieldsFuzz();
    std::vector<std::vector<uint8_t>> seeds;
    zrt::Object* subject = NewSubject();
    seeds.push_back(WriteSubject(subject));

    auto* filled = static_cast<FuzzImage::Subject*>(subject);
    filled->flag = true;
    filled->tiny = -3;
    filled->number = 77;
    filled->text = zrt::String::New("seed");
    filled->matrix.m[1] = 2.0f;
    filled->color32 = {1, 2, 3, 4};
    filled->mode = FuzzImage::Mode::A;
    filled->curve = static_cast<EngineImage::AnimationCurve*>(NewConstructed<EngineImage::AnimationCurve>());
    filled->style = static_cast<EngineImage::GUIStyle*>(NewConstructed<EngineImage::GUIStyle>());
    filled->curve->m_Ptr->AddKey(Keyframe<float>(0.5f, 1.0f));
    filled->style->m_Ptr->m_Name = "button";
    filled->node->label = zrt::String::New("node");
    filled->node->cells = zrt::List<FuzzImage::Cell>::New();
    filled->node->cells->Add(FuzzImage::Cell{});
    filled->flags = zrt::Array<bool>::New(3);
    filled->numbers = zrt::Array<int32_t>::New(2);
    filled->texts = zrt::Array<zrt::String*>::New(2);
    filled->matrices = zrt::Array<EngineImage::Matrix4x4>::New(1);
    filled->targets = zrt::Array<EngineImage::Object*>::New(2);
    filled->nodes = zrt::Array<FuzzImage::Node*>::New(2);
    filled->cells = zrt::Array<FuzzImage::Cell>::New(2);
    filled->longs = zrt::List<int64_t>::New();
    filled->longs->Add(1ll << 40);
    filled->shorts = zrt::List<uint16_t>::New();
    filled->shorts->Add(7);
    filled->curves = zrt::Array<EngineImage::AnimationCurve*>::New(1);
    filled->gradients = zrt::Array<EngineImage::Gradient*>::New(1);
    filled->offsets = zrt::Array<EngineImage::RectOffset*>::New(2);
    filled->styles = zrt::Array<EngineImage::GUIStyle*>::New(1);
    seeds.push_back(WriteSubject(filled));
    return seeds;
}
