#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingState.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/script-runtime/GC.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
using Zemra::DelayedCallManager;

// The passes a lazy Start may run in: fixed step, frame and start of frame.
constexpr int32_t kLazyStartModes =
    Zemra::kDelayedCallFixedStep | Zemra::kDelayedCallFrame | Zemra::kDelayedCallStartOfFrame;
// Invoke calls run in the fixed-step and frame passes.
constexpr int32_t kInvokeModes = Zemra::kDelayedCallFixedStep | Zemra::kDelayedCallFrame;
// A delay this far in the past makes the lazy Start due at the next pass that begins.
constexpr float kLazyStartDelay = -10.0f;
// The smallest repeat rate InvokeRepeating accepts (0 means no repetition).
constexpr float kMinimumRepeatRate = 0.00001f;
// A wake-up by the animation system (the animated values were just applied).
constexpr int32_t kAnimationAwakeBit = 0x10;
// Curve values within this distance of 0 switch a behaviour off.
constexpr float kEnabledThreshold = 0.001f;

// The awake queue's order of a behaviour it wakes (queued objects of class MonoBehaviour).
int32_t BehaviourExecutionOrder(Object& behaviour)
{
    const auto* mono = dynamic_cast<const MonoBehaviour*>(&behaviour);
    return mono != nullptr ? mono->GetExecutionOrder() : 0;
}

// Engine-message bits of GetSupportedMessages.
constexpr uint32_t kSupportsCollisionStay = 1;
constexpr uint32_t kSupportsCollisionEnterExit = 2;
constexpr uint32_t kSupportsWillRenderObject = 16;
constexpr uint32_t kSupportsAnimatorMove = 64;
constexpr uint32_t kSupportsAnimatorIK = 128;
constexpr uint32_t kSupportsCollision2D = 256;

// The slots live in the bridge's running state; outside a run they are empty.
GUIScriptAdder GUIScriptAdderOfRun()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->guiScriptAdder : nullptr;
}

ImageFilterScriptHook ImageFilterScriptHookOfRun()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->imageFilterScriptHook : nullptr;
}

RenderObjectScriptAdder RenderObjectScriptAdderOfRun()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->renderObjectScriptAdder : nullptr;
}

// The wrapper still stands for a native object (a script call may have destroyed it).
inline bool IsAlive(zrt::Object* instance)
{
    return instance != nullptr && GetCachedPtrFromScriptingWrapper(instance) != nullptr;
}

bool IsStandaloneScriptType(int32_t type)
{
    return type == kScriptTypeScriptableObject || type == kScriptTypeEditorScript;
}

void FreeName(void* name)
{
    std::free(name);
}

bool NameMatches(void* userData, void* cancelData)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(cancelData)) == 0;
}

// The object's own implementation of an interface method; none when its class has none
// (the runtime then answers the abstract interface method itself).
ScriptingMethodPtr FindOverride(zrt::Object* object, ScriptingMethodPtr interfaceMethod)
{
    if (!interfaceMethod)
        return kScriptingMethodNone;
    ScriptingMethodPtr method = Scripting::ObjectGetVirtualMethod(object, interfaceMethod);
    return method && !method->IsAbstract() ? method : kScriptingMethodNone;
}

int32_t TypeCodeOfClass(ScriptingClassPtr klass)
{
    return Scripting::TypeGetType(Scripting::ClassGetType(klass));
}

bool IsNumeric(int32_t code)
{
    return code == zrt::kTypeI4 || code == zrt::kTypeR4 || code == zrt::kTypeR8;
}

double NumericValue(zrt::Object* boxed, int32_t code)
{
    if (code == zrt::kTypeI4)
        return double(zrt::Unbox<int32_t>(boxed));
    if (code == zrt::kTypeR4)
        return double(zrt::Unbox<float>(boxed));
    return zrt::Unbox<double>(boxed);
}

// The converted value of a primitive parameter, stored in `storage`; null when the
// argument cannot be passed to it.
void* ConvertPrimitive(zrt::Object* argument, int32_t argumentCode, int32_t parameterCode, double& storage)
{
    if (argumentCode == parameterCode)
        return Scripting::BoxedValue(argument);
    if (!IsNumeric(parameterCode) || !IsNumeric(argumentCode))
        return nullptr;
    const double value = NumericValue(argument, argumentCode);
    switch (parameterCode)
    {
    case zrt::kTypeR8:
        storage = value;
        return &storage;
    case zrt::kTypeR4:
        // A double past the float range is an infinity, as the processor rounds it.
        *reinterpret_cast<float*>(&storage) =
            std::fabs(value) > double(std::numeric_limits<float>::max()) && std::isfinite(value)
                ? (value > 0.0 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity()
                : float(value);
        return &storage;
    case zrt::kTypeI4:
        // Truncated toward zero; NaN and values past the int32 range are INT32_MIN, as the
        // processor's conversion gives them (the cast itself would be undefined).
        *reinterpret_cast<int32_t*>(&storage) = value > -2147483649.0 && value < 2147483648.0
                                                    ? int32_t(value)
                                                    : std::numeric_limits<int32_t>::min();
        return &storage;
    default:
        return nullptr;
    }
}
} // namespace

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_UpdateNode(this), m_LateUpdateNode(this), m_FixedUpdateNode(this),
      m_GUINode(this), m_OnRenderObjectNode(this)
{
    m_ActiveCoroutines.MakeEmptyHead();
}

MonoBehaviour::~MonoBehaviour()
{
    ReleaseAudioCustomFilter();
    StopAllCoroutines();
    {
        ObjectTableLock lock;
        ReleaseMonoInstance();
    }
    UnlinkAllNodes();
}

namespace
{
constexpr const char* kScriptFinalizersHook = "script finalizers";

// Once a frame, after the present: the finalizers of script objects the collector has found
// unreachable (wrappers give their native records back there).
void RunPendingScriptFinalizers()
{
    if (zrt::HasPendingFinalizers())
        zrt::RunFinalizers();
}
} // namespace

void MonoBehaviour::InitializeClass()
{
    RegisterDynamicMessageHandler(ClassID(MonoBehaviour), &MonoBehaviour::HandleMessage,
                                  &MonoBehaviour::HasMessageHandler);
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterMonoBehaviourPropertyBinding();
    AwakeAfterLoadQueue::SetExecutionOrderCallback(&BehaviourExecutionOrder);
    if (!FrameHooks::Add(FrameStage::PostRender, kScriptFinalizersHook, &RunPendingScriptFinalizers))
        StartupDriver::Fail();
}

void MonoBehaviour::CleanupClass()
{
    (void)FrameHooks::Remove(FrameStage::PostRender, kScriptFinalizersHook);
    AwakeAfterLoadQueue::SetExecutionOrderCallback(nullptr);
    UnregisterMonoBehaviourPropertyBinding();
}

// ---- Serialization ------------------------------------------------------------------------

template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int32_t script = m_Script;
    transfer.TransferPPtrInstanceID(script, "PPtr<MonoScript>");
    // The instance of the right class must exist before the script fields are read.
    if constexpr (TransferFunction::IsReading())
    {
        SetScript(script);
        // A script that is not there is a missing script; one that names an object of another
        // class is damaged data (a data file swapped for another), refused as such.
        const Object* named = script != 0 ? FindOrLoadObjectThreadSafe(script) : nullptr;
        if (named != nullptr && named->GetClassID() != ClassID(MonoScript))
            RefuseStoredValue(
                transfer, "m_Script",
                (std::string("names an object of class ") + named->GetClassName() + ", not a script")
                    .c_str());
    }
    else if constexpr (std::is_same_v<TransferFunction, RemapTransfer>)
    {
        if (transfer.IsWritingBack() && script != m_Script)
            SetScript(script);
    }
    transfer.Transfer(m_Name, "m_Name", 1);
    zrt::Object* instance = GetInstance();
    ScriptingClassPtr klass = GetClass();
    if (instance == nullptr || klass == nullptr)
        return;
    if constexpr (std::is_same_v<TransferFunction, WriteTransfer>)
        TransferScriptFieldsWrite(transfer, instance, klass, m_ScriptCache);
    else if constexpr (std::is_same_v<TransferFunction, ReadTransfer>)
        TransferScriptFieldsRead(transfer, instance, klass, m_ScriptCache);
    else if constexpr (std::is_same_v<TransferFunction, RemapTransfer>)
        TransferScriptFieldsRemap(transfer, instance, klass, m_ScriptCache);
    else
        TransferScriptFieldsTypeTree(transfer, instance, klass, m_ScriptCache);
}

ZEMRA_IMPLEMENT_SERIALIZE(MonoBehaviour)

// ---- Object ---------------------------------------------------------------------------------

bool MonoBehaviour::ReleaseResources()
{
    UnlinkAllNodes();
    MonoScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;
    m_Methods = nullptr;
    (void)Super::ReleaseResources();
    return true;
}

const char* MonoBehaviour::GetName() const
{
    if (Zemra::GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (Zemra::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

void MonoBehaviour::ResetFromSurroundings()
{
    if (GetInstance() && !IsWorldPlaying())
        (void)CallMessageByName("Reset");
}

void MonoBehaviour::ResetAndAwake()
{
    Reset();
    ResetFromSurroundings();
    AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void MonoBehaviour::AwakeAfterLoad(int32_t mode)
{
    if (Zemra::GameObject* gameObject = GetGameObjectPtr())
        gameObject->UpdateSupportedMessages();
    zrt::Object* instance = GetInstance();
    if (!instance)
    {
        Super::AwakeAfterLoad(mode);
        return;
    }
    const bool active = IsActive();
    if ((mode & kAnimationAwakeBit) && active && GetMethod(kOnDidApplyAnimationPropertiesSlot))
    {
        (void)CallMethodInactive(GetMethod(kOnDidApplyAnimationPropertiesSlot));
        if (!IsAlive(instance))
            return;
    }
    if (GetEnabled() && active)
    {
        // Entering the managers runs Awake and OnEnable.
        Super::AwakeAfterLoad(mode);
        return;
    }
    if (!m_DidAwake)
    {
        // Scriptable objects wake without a game object.
        const bool standalone = IsStandaloneScriptType(GetScriptType());
        if (active || standalone)
        {
            CallAwake();
            if (!IsAlive(instance))
                return;
        }
        if (standalone && GetMethod(kOnEnableSlot))
        {
            (void)CallMethodInactive(GetMethod(kOnEnableSlot));
            if (!IsAlive(instance))
                return;
        }
    }
    Super::AwakeAfterLoad(mode);
}

// ---- Components ----------------------------------------------------------------------------

uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (!GetInstance() || !m_Methods)
        return 0;
    const auto has = [this](const char* name) { return m_Methods->FindMethod(name) != kScriptingMethodNone; };
    uint32_t mask = 0;
    if (has("OnCollisionEnter") || has("OnCollisionExit"))
        mask |= kSupportsCollisionEnterExit;
    if (has("OnCollisionStay"))
        mask |= kSupportsCollisionStay;
    if (has("OnWillRenderObject"))
        mask |= kSupportsWillRenderObject;
    if (has("OnAnimatorMove"))
        mask |= kSupportsAnimatorMove;
    if (has("OnAnimatorIK"))
        mask |= kSupportsAnimatorIK;
    if (has("OnCollisionEnter2D") || has("OnCollisionExit2D") || has("OnCollisionStay2D"))
        mask |= kSupportsCollision2D;
    return mask;
}

void MonoBehaviour::WillDestroyComponent()
{
    if (m_IsDestroying)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a "
                          "MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_IsDestroying = true;
    StopAllCoroutines();
    ReleaseAudioCustomFilter();
    zrt::Object* instance = GetInstance();
    if (!instance || !m_DidAwake)
        return;
    if (IsStandaloneScriptType(GetScriptType()))
        CallOnDisable(instance);
    if (IsAlive(instance) && GetMethod(kOnDestroySlot))
        (void)CallMethodInactive(GetMethod(kOnDestroySlot));
}

bool MonoBehaviour::WillUnloadScriptableObject()
{
    zrt::Object* instance = GetInstance();
    if (!instance || !GetScript())
        return true;
    if (IsStandaloneScriptType(GetScriptType()))
        CallOnDisable(instance);
    return IsAlive(instance);
}

void MonoBehaviour::Deactivate(int32_t mode)
{
    // Running coroutines stop with the game object's deactivation (not with disabling).
    StopAllCoroutines();
    Super::Deactivate(mode);
}

void MonoBehaviour::UnlinkAllNodes()
{
    for (Zemra::BehaviourListNode* node :
         {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode, &m_GUINode, &m_OnRenderObjectNode})
        node->RemoveFromList();
}

void MonoBehaviour::UpdateAudioFilter()
{
    IAudio* audio = GetAudioModuleInterface();
    if (audio == nullptr)
        return;
    if (m_AudioCustomFilter != nullptr)
        audio->SetDSPBypass(audio->GetCustomFilterDSP(*m_AudioCustomFilter), !GetEnabled());
    else if (GetEnabled() && GetMethod(kOnAudioFilterReadSlot) != kScriptingMethodNone)
        audio->AddScriptFilter(*this);
}

void MonoBehaviour::ReleaseAudioCustomFilter()
{
    AudioCustomFilter* filter = m_AudioCustomFilter;
    if (filter == nullptr)
        return;
    m_AudioCustomFilter = nullptr;
    if (IAudio* audio = GetAudioModuleInterface())
        audio->DestroyCustomFilter(filter);
}

void MonoBehaviour::AddToManager()
{
    UpdateAudioFilter();
    zrt::Object* instance = GetInstance();
    if (!instance)
        return;
    DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr();
    if (HasStartMethod() && delayedCalls)
        delayedCalls->CallDelayed(&LazyStartCallback, this, kLazyStartDelay, nullptr, 0.0f, nullptr,
                                  kLazyStartModes);
    const int32_t order = GetExecutionOrder();
    if (GetMethod(kUpdateSlot) && Zemra::GetBehaviourManagerPtr())
        Zemra::GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kFixedUpdateSlot) && Zemra::GetFixedBehaviourManagerPtr())
        Zemra::GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kLateUpdateSlot) && Zemra::GetLateBehaviourManagerPtr())
        Zemra::GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GUIScriptAdder adder = GUIScriptAdderOfRun(); GetMethod(kOnGUISlot) && adder)
        adder(m_GUINode);
    if (RenderObjectScriptAdder adder = RenderObjectScriptAdderOfRun();
        GetMethod(kOnRenderObjectSlot) && adder)
        adder(m_OnRenderObjectNode);

    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    if (GetMethod(kOnEnableSlot) && IsActive())
    {
        (void)CallMethodInactive(GetMethod(kOnEnableSlot));
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    if (ImageFilterScriptHook hook = ImageFilterScriptHookOfRun(); GetMethod(kOnRenderImageSlot) && hook)
        hook(*this, true);
}

void MonoBehaviour::RemoveFromManager()
{
    UpdateAudioFilter();
    UnlinkAllNodes();
    zrt::Object* instance = GetInstance();
    if (!instance)
        return;
    if (ImageFilterScriptHook hook = ImageFilterScriptHookOfRun(); GetMethod(kOnRenderImageSlot) && hook)
        hook(*this, false);
    if (IsAlive(instance) && m_DidAwake)
        CallOnDisable(instance);
    if (IsAlive(instance) && HasStartMethod())
        if (DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr())
            delayedCalls->CancelCallDelayed(this, &LazyStartCallback, nullptr, nullptr);
}

// ---- The life cycle -------------------------------------------------------------------------

void MonoBehaviour::CallOnDisable(zrt::Object* instance)
{
    if (GetMethod(kOnDisableSlot))
        (void)CallMethodInactive(GetMethod(kOnDisableSlot));
    if (IsAlive(instance) && GetMethod(kOnDisableInternalSlot))
        (void)CallMethodInactive(GetMethod(kOnDisableInternalSlot));
}

void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    ScriptingMethodPtr awake = GetMethod(kAwakeSlot);
    if (!awake)
        return;
    zrt::Object* instance = GetInstance();
    // A behaviour whose Awake failed stays off.
    if (!CallMethodInactive(awake) && IsAlive(instance))
        SetEnabled(false);
}

void MonoBehaviour::CallLazyStart()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    zrt::Object* instance = GetInstance();
    if (ScriptingMethodPtr main = GetMethod(kCoroutineMainSlot))
    {
        CallMethod(main, nullptr);
        if (!IsAlive(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kCoroutineStartSlot))
        CallMethod(start, nullptr);
}

bool MonoBehaviour::IsImageFilterTransformingToLDR() const
{
    ScriptingMethodPtr method = GetMethod(kOnRenderImageSlot);
    ScriptingClassPtr attribute = GetCoreScriptingClasses().imageEffectTransformsToLDR;
    return method && attribute && Scripting::MethodHasAttribute(method, attribute);
}

bool MonoBehaviour::IsImageFilterOpaque() const
{
    ScriptingMethodPtr method = GetMethod(kOnRenderImageSlot);
    ScriptingClassPtr attribute = GetCoreScriptingClasses().imageEffectOpaque;
    return method && attribute && Scripting::MethodHasAttribute(method, attribute);
}

void MonoBehaviour::CallOnRenderImage(Object* source, Object* destination)
{
    zrt::Object* instance = GetInstance();
    if (!instance)
        return;
    if (!m_DidStart)
        CallLazyStart();
    ScriptingMethodPtr method = GetMethod(kOnRenderImageSlot);
    if (!IsAlive(instance) || !method)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logInstanceID = GetInstanceID();
    invocation.Arguments().AddObject(ScriptingObjectFromNative(source));
    invocation.Arguments().AddObject(ScriptingObjectFromNative(destination));
    invocation.Invoke();
}

void MonoBehaviour::LazyStartCallback(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallLazyStart();
}

template <int32_t Slot> void MonoBehaviour::CallUpdateMethod()
{
    zrt::Object* instance = GetInstance();
    if (!m_DidStart)
        CallLazyStart();
    if (!IsAlive(instance))
        return;
    ScriptingMethodPtr method = GetMethod(Slot);
    if (!method || !IsActive())
        return;
    // Started, with its script object, a method that runs as it is (not an abstract one) and an
    // active game object: until one of them changes the passes call it directly (they check the
    // script object and the activity).
    if (method->m_Invoker != nullptr)
    {
        const Zemra::BehaviourDirectCall direct{&RunDirectUpdateCalls, instance, method, GetGameObjectPtr()};
        if constexpr (Slot == kUpdateSlot)
            m_UpdateNode.SetDirectCall(direct);
        else if constexpr (Slot == kLateUpdateSlot)
            m_LateUpdateNode.SetDirectCall(direct);
        else if constexpr (Slot == kFixedUpdateSlot)
            m_FixedUpdateNode.SetDirectCall(direct);
    }
    // The result is ignored: an Update written as a coroutine does not start one.
    zrt::Object* exception = nullptr;
    InvokeNoArgsLoggingException(method, instance, GetInstanceID(), &exception);
}

size_t MonoBehaviour::RunDirectUpdateCalls(const Zemra::BehaviourList& list, size_t slot)
{
    // How far ahead the script objects and game objects of the calls are asked for.
    constexpr size_t kAhead = 4;
    for (; slot < list.GetSlotCount(); ++slot)
    {
        if (slot + kAhead < list.GetSlotCount())
        {
            const Zemra::BehaviourDirectCall& ahead = list.At(slot + kAhead).direct;
            if (ahead.run == &RunDirectUpdateCalls)
            {
                __builtin_prefetch(ahead.target);
                __builtin_prefetch(ahead.gameObject->GetActivityAddress());
            }
        }
        // What the call needs is read before it: it may add entries, which moves them.
        const Zemra::BehaviourList::Entry& entry = list.At(slot);
        Zemra::Behaviour* owner = entry.owner;
        if (owner == nullptr)
            continue;
        if (entry.direct.run != &RunDirectUpdateCalls)
            break;
        auto* instance = static_cast<zrt::Object*>(entry.direct.target);
        auto* method = static_cast<ScriptingMethodPtr>(entry.direct.method);
        Zemra::GameObject* gameObject = entry.direct.gameObject;
        if (GetCachedPtrFromScriptingWrapper(instance) != static_cast<Object*>(owner) ||
            !gameObject->IsActiveCacheKnown() || !gameObject->IsActive())
            break;
        zrt::Object* exception = nullptr;
        zrt::InvokeResolvedInline(method, instance, nullptr, &exception);
        if (exception != nullptr) [[unlikely]]
            LogScriptingException(exception, owner->GetInstanceID(), "");
    }
    return slot;
}

void MonoBehaviour::ClearDirectCalls()
{
    for (Zemra::BehaviourListNode* node : {&m_UpdateNode, &m_LateUpdateNode, &m_FixedUpdateNode})
        node->SetDirectCall({});
}

void MonoBehaviour::Update()
{
    CallUpdateMethod<kUpdateSlot>();
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod<kFixedUpdateSlot>();
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod<kLateUpdateSlot>();
}

void MonoBehaviour::CallOnRenderObject()
{
    CallUpdateMethod<kOnRenderObjectSlot>();
}

// ---- Setting the script -----------------------------------------------------------------------

MonoScript* MonoBehaviour::GetScript() const
{
    Object* object = m_Script != 0 ? FindObjectNoLock(m_Script) : nullptr;
    return object && object->GetClassID() == ClassID(MonoScript) ? static_cast<MonoScript*>(object) : nullptr;
}

int32_t MonoBehaviour::GetExecutionOrder() const
{
    const MonoScript* script = GetScript();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

void MonoBehaviour::SetScript(int32_t scriptInstanceId, zrt::Object* wrapper)
{
    if (m_Script == scriptInstanceId)
    {
        WarnIfScriptMissing();
        return;
    }
    m_Script = scriptInstanceId;
    Object* object = scriptInstanceId != 0 ? FindOrLoadObjectThreadSafe(scriptInstanceId) : nullptr;
    MonoScript* script =
        object && object->GetClassID() == ClassID(MonoScript) ? static_cast<MonoScript*>(object) : nullptr;
    RebuildMonoInstance(script ? script->GetClass() : nullptr, wrapper, script);
}

void MonoBehaviour::SetScriptFromClass(ScriptingClassPtr klass, zrt::Object* wrapper)
{
    if (!klass)
    {
        WarnIfScriptMissing();
        return;
    }
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (MonoScript* script = manager ? manager->FindScriptByClass(klass) : nullptr)
    {
        const char* name = Scripting::ClassGetName(klass);
        if (!IsValidScriptType(script->GetScriptType()))
            ErrorStringObject(
                FormatString("Instance of %s couldn't be created. The the script class needs to "
                             "derive from ScriptableObject.",
                             name),
                GetInstanceID());
        else if (script->GetClass())
        {
            SetScript(script->GetInstanceID(), wrapper);
            return;
        }
        else
            ErrorStringObject(
                FormatString(
                    "Instance of %s couldn't be created. All script needs to successfully compile first!",
                    name),
                GetInstanceID());
    }
    RebuildMonoInstance(klass, wrapper, nullptr);
}

void MonoBehaviour::SetScriptFromBehaviour(MonoBehaviour& source)
{
    if (source.m_Script != 0 && PPtrToObject(source.m_Script) != nullptr)
        SetScript(source.m_Script);
    else
        SetScriptFromClass(source.GetClass());
}

void MonoBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, zrt::Object* wrapper, MonoScript* script)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
        RemoveFromManager();
    CreateMonoInstance(klass, wrapper, script);
    if (wasAdded)
        AddToManager();
}

void MonoBehaviour::WarnIfScriptMissing()
{
    if ((!m_ScriptCache || !m_ScriptCache->GetClass()) && IsWorldPlaying())
        WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
}

void MonoBehaviour::ReleaseMonoInstance()
{
    ClearDirectCalls();
    BindScriptingObject(nullptr);
    m_Methods = nullptr;
    MonoScriptCache::Release(m_ScriptCache);
    m_ScriptCache = nullptr;
}

void MonoBehaviour::CreateMonoInstance(ScriptingClassPtr klass, zrt::Object* wrapper, MonoScript* script)
{
    ReleaseMonoInstance();
    m_ScriptCache =
        ObtainMonoScriptCache(script ? script->GetClass() : klass, script && script->IsEditorScript(), this);
    const int32_t type = m_ScriptCache->GetScriptType();
    if (!IsValidScriptType(type))
    {
        if (IsWorldPlaying())
            WarningStringObject(ValidateScriptClass(type, GetScriptFullClassName()), GetInstanceID());
        return;
    }
    m_Methods = m_ScriptCache;
    // A script constructed from script code has run its constructor already.
    if (wrapper)
    {
        ConnectScriptingWrapper(wrapper, this);
        return;
    }
    zrt::Object* instance = Scripting::ObjectNew(m_ScriptCache->GetClass());
    if (!instance)
    {
        if (IsWorldPlaying())
            WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!",
                                             GetScriptFullClassName().c_str()),
                                GetInstanceID());
        return;
    }
    ConnectScriptingWrapper(instance, this);
    zrt::Object* exception = nullptr;
    if (!Scripting::ObjectInitWithException(instance, &exception))
        LogScriptingException(exception, GetInstanceIDFromScriptingWrapper(instance), "");
}

std::string MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = GetClass())
        return Scripting::ClassGetName(klass);
    return std::string();
}

std::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = GetScript())
        return script->GetScriptFullClassName();
    if (ScriptingClassPtr klass = GetClass())
    {
        const std::string space = Scripting::ClassGetNamespace(klass);
        return space.empty() ? Scripting::ClassGetName(klass) : space + "." + Scripting::ClassGetName(klass);
    }
    return std::string();
}

// ---- Calling script methods ------------------------------------------------------------------------

ScriptingMethodPtr MonoBehaviour::FindMethod(const char* name) const
{
    if (!GetInstance())
        return kScriptingMethodNone;
    return Scripting::ClassFindMethod(GetClass(), name, zrt::kSearchInstanceOnly);
}

bool MonoBehaviour::CallMethodInactive(ScriptingMethodPtr method)
{
    zrt::Object* instance = GetInstance();
    if (!instance)
        return false;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.logInstanceID = GetInstanceID();
    zrt::Object* exception = nullptr;
    invocation.InvokeWithExceptionOut(&exception);
    return exception == nullptr;
}

bool MonoBehaviour::CallMessageByName(const char* name)
{
    ScriptingClassPtr klass = GetClass();
    if (!klass || !name)
        return false;
    ScriptingMethodPtr method = Scripting::ClassGetMethodFromName(klass, name, 0, zrt::kSearchNoParameters);
    if (!method)
        return false;
    (void)CallMethodInactive(method);
    return true;
}

Coroutine* MonoBehaviour::CallMethod(ScriptingMethodPtr method, zrt::Object* argument)
{
    zrt::Object* instance = GetInstance();
    if (!instance)
        return nullptr;
    const int32_t instanceId = GetInstanceID();
    zrt::Object* exception = nullptr;
    zrt::Object* result = InvokeMethodWithArg(method, argument, &exception);
    if (exception)
    {
        LogScriptingException(exception, instanceId, "");
        return nullptr;
    }
    if (result && IsAlive(instance))
        return StartCoroutineManaged(method, result);
    return nullptr;
}

zrt::Object* MonoBehaviour::InvokeMethodWithArg(ScriptingMethodPtr method, zrt::Object* argument,
                                                zrt::Object** exception)
{
    ASSERT_MAIN_THREAD("Calling a script method");
    *exception = nullptr;
    zrt::Object* instance = GetInstance();
    const int32_t parameters = Scripting::MethodGetParamCount(method);
    if (parameters == 0)
        return Scripting::InvokeMethod(method, instance, nullptr, exception);
    const char* name = Scripting::MethodGetName(method);
    if (!argument || parameters > 1)
    {
        const std::string header =
            FormatString("Failed to call function %s of class %s\n", name, GetScriptClassName().c_str());
        const char* detail = argument
                                 ? "Calling function %s with 1 parameter but the function requires %d."
                                 : "Calling function %s with no parameters but the function requires %d.";
        ErrorStringObject(header + FormatString(detail, name, parameters), GetInstanceID());
        return nullptr;
    }

    ScriptingTypePtr parameterType = Scripting::MethodGetParamType(method, 0);
    const int32_t parameterCode = Scripting::TypeGetType(parameterType);
    ScriptingClassPtr parameterClass = Scripting::ClassFromType(parameterType);
    ScriptingClassPtr argumentClass = Scripting::ObjectGetClass(argument);
    const int32_t argumentCode = TypeCodeOfClass(argumentClass);
    double storage = 0.0;
    void* value = nullptr;
    if (parameterCode >= zrt::kTypeBoolean && parameterCode <= zrt::kTypeR8)
    {
        if (Scripting::ClassIsValueType(argumentClass))
            value = ConvertPrimitive(argument, argumentCode, parameterCode, storage);
    }
    else if (parameterCode == zrt::kTypeString)
        value = argumentCode == zrt::kTypeString ? argument : nullptr;
    else if (parameterCode == zrt::kTypeObject)
        value = argument;
    else if (parameterCode == zrt::kTypeValueType)
        value = argumentClass == parameterClass ? Scripting::BoxedValue(argument) : nullptr;
    else if (parameterCode == zrt::kTypeClass)
        value = parameterClass && Scripting::ClassIsSubclassOf(argumentClass, parameterClass) ? argument
                                                                                              : nullptr;

    if (value)
    {
        void* arguments[] = {value};
        return Scripting::InvokeMethod(method, instance, arguments, exception);
    }
    // Script code converts what native code cannot, calling the method by name.
    ScriptingInvocation invocation(GetCoreScriptingClasses().invokeMember);
    if (!invocation.method)
        return nullptr;
    invocation.logException = false;
    invocation.Arguments().AddObject(instance);
    invocation.Arguments().AddString(name);
    invocation.Arguments().AddObject(argument);
    return invocation.InvokeWithExceptionOut(exception);
}

Coroutine* MonoBehaviour::StartCoroutineManaged(ScriptingMethodPtr method, zrt::Object* returned)
{
    ScriptingClassPtr enumeratorClass = GetCoreScriptingClasses().iEnumerator;
    if (!returned || !method || !enumeratorClass ||
        Scripting::ClassFromType(Scripting::MethodGetReturnType(method)) != enumeratorClass)
        return nullptr;
    return StartCoroutineByEnumerator(returned, method);
}

Coroutine* MonoBehaviour::StartCoroutineByEnumerator(zrt::Object* enumerator, ScriptingMethodPtr method)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    ScriptingMethodPtr moveNext = FindOverride(enumerator, core.iEnumeratorMoveNext);
    ScriptingMethodPtr current = FindOverride(enumerator, core.iEnumeratorCurrent);
    if (!moveNext || !current)
    {
        const std::string message =
            method ? FormatString("Coroutine '%s' couldn't be started!", Scripting::MethodGetName(method))
                   : std::string("Coroutine couldn't be started!");
        DebugStringToFile(message, __LINE__, LogModeLog, GetInstanceID());
        return nullptr;
    }
    auto* coroutine = new Coroutine();
    coroutine->m_CoroutineEnumeratorGCHandle = Scripting::GCHandleNew(enumerator);
    coroutine->m_CoroutineEnumerator = enumerator;
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Behaviour = this;
    coroutine->InsertAtEnd(m_ActiveCoroutines);

    (void)Coroutine::Run(coroutine);
    const int32_t count = coroutine->m_RefCount;
    Coroutine::Release(coroutine);
    return count >= 2 ? coroutine : nullptr;
}

zrt::Object* MonoBehaviour::StartCoroutineFromScript(zrt::Object* enumerator)
{
    if (!IsActive())
    {
        ErrorStringObject(FormatString("Coroutine couldn't be started because the the game object '%s' is "
                                       "inactive!",
                                       GetName()),
                          GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(StartCoroutineByEnumerator(enumerator, kScriptingMethodNone));
}

zrt::Object* MonoBehaviour::StartCoroutineByName(const char* name, zrt::Object* value)
{
    if (!IsActive())
    {
        ErrorStringObject(
            FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                         "inactive!",
                         name, GetName()),
            GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethod(name);
    if (!method)
    {
        ErrorStringObject(FormatString("Coroutine '%s' couldn't be started!", name), GetInstanceID());
        return nullptr;
    }
    return CreateManagedCoroutine(CallMethod(method, value));
}

zrt::Object* MonoBehaviour::CreateManagedCoroutine(Coroutine* coroutine)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    if (!coroutine || !klass)
        return nullptr;
    zrt::Object* managed = Scripting::ObjectNew(klass);
    coroutine->m_IsReferencedByMono = true;
    coroutine->m_ScriptObject.Reset(managed);
    SetCoroutineOfScripting(managed, coroutine);
    return managed;
}

void MonoBehaviour::CancelCoroutineCalls(bool (*shouldCancel)(void* userData, void* cancelData),
                                         void* cancelData)
{
    if (DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr())
        delayedCalls->CancelCallDelayed(this, &Coroutine::ContinueCoroutine, shouldCancel, cancelData);
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    const auto hasName = [](void* userData, void* cancelData)
    {
        const ScriptingMethodPtr method = static_cast<Coroutine*>(userData)->m_CoroutineMethod;
        return method &&
               std::strcmp(Scripting::MethodGetName(method), static_cast<const char*>(cancelData)) == 0;
    };
    CancelCoroutineCalls(hasName, const_cast<char*>(name));
    for (CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        auto* coroutine = static_cast<Coroutine*>(node);
        if (coroutine->m_CoroutineMethod &&
            std::strcmp(Scripting::MethodGetName(coroutine->m_CoroutineMethod), name) == 0)
        {
            RemoveCoroutine(coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(zrt::Object* enumerator)
{
    const auto hasEnumerator = [](void* userData, void* cancelData)
    { return static_cast<Coroutine*>(userData)->m_CoroutineEnumerator == cancelData; };
    CancelCoroutineCalls(hasEnumerator, enumerator);
    for (CoroutineListNode* node = m_ActiveCoroutines.next; node != &m_ActiveCoroutines; node = node->next)
    {
        auto* coroutine = static_cast<Coroutine*>(node);
        if (coroutine->m_CoroutineEnumerator == enumerator)
        {
            RemoveCoroutine(coroutine);
            return;
        }
    }
}

void MonoBehaviour::StopCoroutine(Coroutine* coroutine)
{
    const auto isRecord = [](void* userData, void* cancelData) { return userData == cancelData; };
    // The cancellation may free a record no script object holds: it is removed only while
    // still listed.
    const bool held = coroutine->m_IsReferencedByMono;
    coroutine->m_IsReferencedByMono = true;
    CancelCoroutineCalls(isRecord, coroutine);
    coroutine->m_IsReferencedByMono = held;
    if (coroutine->IsInList())
        RemoveCoroutine(coroutine);
    else if (!held && coroutine->m_RefCount == 0)
        delete coroutine;
}

void MonoBehaviour::StopAllCoroutines()
{
    if (!m_ActiveCoroutines.next || m_ActiveCoroutines.next == &m_ActiveCoroutines)
        return;
    if (DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr())
        delayedCalls->CancelAllForObject(this, &Coroutine::ContinueCoroutine, &WWW::CoroutineWaitCall);
    while (m_ActiveCoroutines.next != &m_ActiveCoroutines)
        RemoveCoroutine(static_cast<Coroutine*>(m_ActiveCoroutines.next));
}

void MonoBehaviour::RemoveCoroutine(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    coroutine->m_Behaviour = nullptr;
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
        Coroutine::Release(coroutine);
    }
    else if (AsyncOperation* operation = coroutine->m_AsyncOperation)
        // Its clean-up releases the wait's reference.
        operation->CleanCoroutineCallback();
}

int32_t MonoBehaviour::GetActiveCoroutineCount() const
{
    int32_t count = 0;
    for (const CoroutineListNode* node = m_ActiveCoroutines.next; node && node != &m_ActiveCoroutines;
         node = node->next)
        ++count;
    return count;
}

// ---- Invoke ---------------------------------------------------------------------------------

void MonoBehaviour::Invoke(const char* methodName, float delay)
{
    InvokeRepeating(methodName, delay, 0.0f);
}

void MonoBehaviour::InvokeRepeating(const char* methodName, float delay, float repeatRate)
{
    if (!(repeatRate == 0.0f || repeatRate > kMinimumRepeatRate))
        RaiseZemraException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr();
    if (!delayedCalls)
        return;
    char* name = strdup(methodName ? methodName : "");
    delayedCalls->CallDelayed(&InvokeCallback, this, delay, name, repeatRate, &FreeName, kInvokeModes);
}

void MonoBehaviour::CancelInvoke(const char* methodName)
{
    if (DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr())
        delayedCalls->CancelCallDelayed(this, &InvokeCallback, &NameMatches,
                                        const_cast<char*>(methodName ? methodName : ""));
}

void MonoBehaviour::CancelInvokeAll()
{
    if (DelayedCallManager* delayedCalls = Zemra::GetDelayedCallManagerPtr())
        delayedCalls->CancelCallDelayed(this, &InvokeCallback, nullptr, nullptr);
}

void MonoBehaviour::InvokeCallback(Object* object, void* userData)
{
    auto* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->GetInstance())
        (void)behaviour->CallMessageByName(static_cast<const char*>(userData));
}

// ---- Engine messages ----------------------------------------------------------------------------

bool MonoBehaviour::HasMessageHandler(Object* receiver, int32_t messageId)
{
    auto* behaviour = static_cast<MonoBehaviour*>(receiver);
    return behaviour->GetInstance() && behaviour->GetMethod(kFixedMessageSlotCount + messageId);
}

void MonoBehaviour::HandleMessage(Object* receiver, int32_t messageId, MessageData& data)
{
    auto* behaviour = static_cast<MonoBehaviour*>(receiver);
    zrt::Object* instance = behaviour->GetInstance();
    ScriptingMethodPtr method = behaviour->GetMethod(kFixedMessageSlotCount + messageId);
    if (!instance || !method)
        return;
    if (!behaviour->GetEnabled() && (GetMessageRecord(messageId).options & kSendToScriptsOnlyIfEnabled))
        return;
    const int32_t instanceId = behaviour->GetInstanceID();
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logInstanceID = instanceId;
    if (Scripting::MethodGetParamCount(method) == 1)
    {
        ScriptingArguments& arguments = invocation.Arguments();
        switch (data.type)
        {
        case kMessageParameterInt:
            arguments.AddInt(data.data.intValue);
            break;
        case kMessageParameterBool:
            arguments.AddBoolean(data.data.boolValue);
            break;
        case kMessageParameterFloat:
            arguments.AddFloat(data.data.floatValue);
            break;
        case kMessageParameterScriptingObject:
        {
            auto* object = static_cast<zrt::Object*>(data.scriptingObject);
            ScriptingTypePtr parameterType = Scripting::MethodGetParamType(method, 0);
            ScriptingClassPtr expected = Scripting::ClassFromType(parameterType);
            if (object && expected &&
                !Scripting::ClassIsSubclassOf(Scripting::ObjectGetClass(object), expected))
            {
                ErrorStringObject(
                    FormatString("%s couldn't be called because the expected parameter %s doesn't "
                                 "match %s.",
                                 Scripting::MethodGetName(method), Scripting::ClassGetName(expected),
                                 Scripting::ClassGetName(Scripting::ObjectGetClass(object))),
                    instanceId);
                return;
            }
            arguments.AddObject(object);
            break;
        }
        case kMessageParameterCollision:
        case kMessageParameterCollision2D:
        {
            // Each receiver gets a script object of its own, made by the physics module.
            ScriptCollisionConverter convert = GetScriptCollisionConverter(data.type);
            if (convert == nullptr)
                return;
            arguments.AddObject(convert(data.data.pointerValue));
            break;
        }
        case 0:
            arguments.AddObject(nullptr);
            break;
        default:
            arguments.AddObject(ScriptingObjectFromNative(static_cast<Object*>(data.data.pointerValue)));
            break;
        }
    }
    zrt::Object* exception = nullptr;
    zrt::Object* result = invocation.InvokeWithExceptionOut(&exception);
    // A message method may be a coroutine.
    if (result && !exception && IsAlive(instance))
        behaviour->StartCoroutineManaged(method, result);
}

// ---- The enabled-state animation binding ---------------------------------------------------------

float MonoBehaviourPropertyBinding::GetFloatValue(Object* target) const
{
    auto* behaviour = static_cast<Zemra::Behaviour*>(target);
    return behaviour && behaviour->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(Object* target, float value) const
{
    if (auto* behaviour = static_cast<Zemra::Behaviour*>(target))
        behaviour->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const std::string& attribute, bool isPPtrCurve) const
{
    return attribute == "m_Enabled" && !isPPtrCurve;
}

void RegisterMonoBehaviourPropertyBinding()
{
    if (ScriptingState* state = EnsureScriptingState())
        state->propertyBinding = std::make_unique<MonoBehaviourPropertyBinding>();
}

void UnregisterMonoBehaviourPropertyBinding()
{
    if (ScriptingState* state = GetScriptingState())
        state->propertyBinding.reset();
}

MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding()
{
    const ScriptingState* state = GetScriptingState();
    return state != nullptr ? state->propertyBinding.get() : nullptr;
}

void SetGUIScriptAdder(GUIScriptAdder adder)
{
    if (ScriptingState* state = EnsureScriptingState())
        state->guiScriptAdder = adder;
}

bool HasGUIScriptAdder()
{
    return GUIScriptAdderOfRun() != nullptr;
}

void SetImageFilterScriptHook(ImageFilterScriptHook hook)
{
    if (ScriptingState* state = EnsureScriptingState())
        state->imageFilterScriptHook = hook;
}

bool HasImageFilterScriptHook()
{
    return ImageFilterScriptHookOfRun() != nullptr;
}

void SetRenderObjectScriptAdder(RenderObjectScriptAdder adder)
{
    if (ScriptingState* state = EnsureScriptingState())
        state->renderObjectScriptAdder = adder;
}

bool HasRenderObjectScriptAdder()
{
    return RenderObjectScriptAdderOfRun() != nullptr;
}
