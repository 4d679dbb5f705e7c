#pragma once
// The native component that carries one script object: every game and toolkit behaviour
// is a script class whose instances live inside a MonoBehaviour (class 114). It owns the
// managed instance, decides when each life-cycle message reaches it (Awake, OnEnable,
// Start, Update, FixedUpdate, LateUpdate, OnRenderObject, OnDisable, OnDestroy), enters it
// into the update managers, delivers engine messages and runs delayed calls by name (Invoke).
//
// The managed instance is the object's bound wrapper; it is "alive" while the wrapper's
// cached pointer is set (a script call that destroyed the behaviour clears it). Every
// script call may destroy the behaviour, so callers keep the wrapper on their stack and
// test it, never `this`, after a call. Main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <string>

class AudioCustomFilter;
class MonoScript;

class MonoBehaviour : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(MonoBehaviour, MonoBehaviour, Zemra::Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    // Class start-up: the dynamic message handler, the field renames, the enabled-state
    // animation binding, and the awake queue's execution order of behaviours. Clean-up
    // frees the binding and withdraws the execution order.
    static void InitializeClass();
    static void CleanupClass();

    // Object
    [[nodiscard]] bool ReleaseResources() override;
    void AwakeAfterLoad(int32_t mode) override;
    // Calls the script's "Reset" outside a playing world.
    void ResetFromSurroundings() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    [[nodiscard]] bool HasPerInstanceLayout() const override { return true; }

    // Component and Behaviour
    uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    // Before the asset collector deletes an unreferenced scriptable object: OnDisable for
    // script types 1 and 2. False when the script destroyed the object meanwhile.
    [[nodiscard]] bool WillUnloadScriptableObject();
    void Deactivate(int32_t mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Setting the script.
    void SetScript(int32_t scriptInstanceId, zrt::Object* wrapper = nullptr);
    void SetScriptFromClass(ScriptingClassPtr klass, zrt::Object* wrapper = nullptr);
    void SetScriptFromBehaviour(MonoBehaviour& source);
    void RebuildMonoInstance(ScriptingClassPtr klass, zrt::Object* wrapper, MonoScript* script);
    void WarnIfScriptMissing();
    int32_t GetScriptInstanceID() const { return m_Script; }
    MonoScript* GetScript() const;
    // The script's execution order (0 without a script): the update passes run behaviours
    // by it, and the awake queue wakes copied and activated behaviours by it.
    int32_t GetExecutionOrder() const;

    // The managed instance (the bound wrapper), null before it is created.
    zrt::Object* GetInstance() const { return static_cast<zrt::Object*>(GetScriptingObject()); }
    ScriptingClassPtr GetClass() const { return m_ScriptCache ? m_ScriptCache->GetClass() : nullptr; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The method of a message slot, none without a usable class.
    ScriptingMethodPtr GetMethod(int32_t slot) const
    {
        return m_Methods ? m_Methods->GetMethod(slot) : kScriptingMethodNone;
    }
    int32_t GetScriptType() const { return m_ScriptCache ? m_ScriptCache->GetScriptType() : -1; }
    std::string GetScriptClassName() const;
    std::string GetScriptFullClassName() const;

    // Calling script methods.
    ScriptingMethodPtr FindMethod(const char* name) const;
    // No arguments, whatever the game object's state; true when nothing was raised.
    [[nodiscard]] bool CallMethodInactive(ScriptingMethodPtr method);
    // A parameterless method of that name in the class or its parents: called, true.
    [[nodiscard]] bool CallMessageByName(const char* name);
    // Invokes with the argument (see InvokeMethodWithArg); an enumerator result starts as a
    // coroutine, whose record is answered while it waits. Exceptions are logged with this
    // behaviour's instance ID.
    Coroutine* CallMethod(ScriptingMethodPtr method, zrt::Object* argument);
    // Converts the one argument to the parameter's type; null with the exception in the
    // slot, or when the call could not be made (logged).
    zrt::Object* InvokeMethodWithArg(ScriptingMethodPtr method, zrt::Object* argument,
                                     zrt::Object** exception);
    // Object slots 6 and 7, then a wake-up as created from code (mode 4).
    void ResetAndAwake();

    // Delayed calls of script methods by name (raise ZemraException on a bad rate).
    void Invoke(const char* methodName, float delay);
    void InvokeRepeating(const char* methodName, float delay, float repeatRate);
    void CancelInvoke(const char* methodName);
    void CancelInvokeAll();

    // Engine messages (the class's dynamic handler).
    static void HandleMessage(Object* receiver, int32_t messageId, MessageData& data);
    [[nodiscard]] static bool HasMessageHandler(Object* receiver, int32_t messageId);

    // The audio filter of a script that handles "OnAudioFilterRead", made by the audio area
    // when a source or listener first needs it; null before (and without audio). Through the
    // audio module (AudioModuleInterface.h) the behaviour offers it to its game object's
    // listener or source when enabled, bypasses its unit while disabled and releases it when
    // destroyed.
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }
    void SetAudioCustomFilter(AudioCustomFilter* filter) { m_AudioCustomFilter = filter; }

    // Image filters. The OnRenderImage method's attributes "ImageEffectTransformsToLDR" and
    // "ImageEffectOpaque" (false without the method or the attribute class).
    [[nodiscard]] bool IsImageFilterTransformingToLDR() const;
    [[nodiscard]] bool IsImageFilterOpaque() const;
    // A camera's filter call: Main and Start once, then OnRenderImage(source, destination) with
    // the script objects of the two textures (a null destination is the screen); nothing
    // without an instance. A raised exception is logged.
    void CallOnRenderImage(Object* source, Object* destination);
    // The render manager's call after a camera drew its scene: Main and Start once, then
    // OnRenderObject while the game object is active (a raised exception is logged).
    void CallOnRenderObject();

    [[nodiscard]] bool IsAwakeCalled() const { return m_DidAwake; }
    [[nodiscard]] bool IsStarted() const { return m_DidStart; }
    [[nodiscard]] bool IsDestroying() const { return m_IsDestroying; }
    // Main and Start once, before the first update, OnRenderObject or GUI call.
    void CallLazyStart();
    [[nodiscard]] bool GetUseGUILayout() const { return m_UseGUILayout; }
    // Whether the OnGUI node is linked (the GUI manager draws linked scripts).
    const Zemra::BehaviourListNode& GetGUINode() const { return m_GUINode; }

    // Coroutines. A method's result starts as one only when the method is declared to
    // return exactly System.Collections.IEnumerator.
    Coroutine* StartCoroutineManaged(ScriptingMethodPtr method, zrt::Object* returned);
    // Appends a record and runs its first step at once; the record while a resumption is
    // pending, none when it finished or stopped in that step (or could not start).
    Coroutine* StartCoroutineByEnumerator(zrt::Object* enumerator, ScriptingMethodPtr method);
    // The bodies of StartCoroutine(IEnumerator) and StartCoroutine(string, object): a script
    // Coroutine object, or null (inactive game object, unknown method, finished at once).
    zrt::Object* StartCoroutineFromScript(zrt::Object* enumerator);
    zrt::Object* StartCoroutineByName(const char* name, zrt::Object* value);
    zrt::Object* CreateManagedCoroutine(Coroutine* coroutine);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(zrt::Object* enumerator);
    void StopCoroutine(Coroutine* coroutine);
    void StopAllCoroutines();
    int32_t GetActiveCoroutineCount() const;
    // Calls visit(zrt::Object*) with the script enumerator of each coroutine running on this
    // behaviour, in start order (the asset collector walks what they reference).
    template <class Visit> void ForEachCoroutineEnumerator(Visit visit) const
    {
        for (const CoroutineListNode* node = m_ActiveCoroutines.next; node && node != &m_ActiveCoroutines;
             node = node->next)
            if (zrt::Object* enumerator = static_cast<const Coroutine*>(node)->m_CoroutineEnumerator)
                visit(enumerator);
    }

private:
    void CreateMonoInstance(ScriptingClassPtr klass, zrt::Object* wrapper, MonoScript* script);
    void ReleaseMonoInstance();
    void CallAwake();
    // OnDisable, then OnDisableINTERNAL while the instance lives.
    void CallOnDisable(zrt::Object* instance);
    // The body of the update passes' calls, one copy per slot. A call of the Update, LateUpdate
    // or FixedUpdate pass that runs the method leaves its direct call in the pass's list.
    template <int32_t Slot> void CallUpdateMethod();
    // The update calls made from what the list keeps, from `slot` on: each while the script
    // object still stands for its behaviour and the game object is known active (the pass calls
    // the hook of the first that is not).
    static size_t RunDirectUpdateCalls(const Zemra::BehaviourList& list, size_t slot);
    // Before the script object or the method table changes.
    void ClearDirectCalls();
    void UnlinkAllNodes();
    // Enabled: the filter's unit passes samples (or the filter is offered to the audio area);
    // disabled: it is bypassed.
    void UpdateAudioFilter();
    void ReleaseAudioCustomFilter();
    [[nodiscard]] bool HasStartMethod() const
    {
        return GetMethod(kCoroutineStartSlot) != kScriptingMethodNone ||
               GetMethod(kCoroutineMainSlot) != kScriptingMethodNone;
    }
    static void LazyStartCallback(Object* object, void* userData);
    void RemoveCoroutine(Coroutine* coroutine);
    // Cancels the pending delayed resumptions of this behaviour that the test accepts.
    void CancelCoroutineCalls(bool (*shouldCancel)(void* userData, void* cancelData), void* cancelData);
    static void InvokeCallback(Object* object, void* userData);

    // What an update pass reads comes first, next to the object's header (its wrapper and game
    // object): one or two cache lines per behaviour and pass.
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    // The cache's method table, kept here while the class is usable.
    MonoScriptCache* m_Methods = nullptr;
    int32_t m_Script = 0;
    Zemra::BehaviourListNode m_UpdateNode;
    Zemra::BehaviourListNode m_LateUpdateNode;
    Zemra::BehaviourListNode m_FixedUpdateNode;
    Zemra::BehaviourListNode m_GUINode;
    Zemra::BehaviourListNode m_OnRenderObjectNode;
    // Running coroutines, in start order.
    CoroutineListNode m_ActiveCoroutines;
    MonoScriptCache* m_ScriptCache = nullptr;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
    std::string m_Name;
};

// The animation binding of a behaviour's enabled state ("m_Enabled" curves on class 114).
// The animation area registers the instance with its binding cache under binding type
// index 24 when it starts.
class MonoBehaviourPropertyBinding
{
public:
    static constexpr int32_t kBindingTypeIndex = 24;
    // The boolean pseudo type of the message registry.
    static constexpr int32_t kValueType = 100001;

    float GetFloatValue(Object* target) const;
    // |value| > 0.001 enables; anything within enables nothing.
    void SetFloatValue(Object* target, float value) const;
    void SetPPtrValue(Object*, int32_t) const {}
    int32_t GetPPtrValue(Object*) const { return 0; }
    [[nodiscard]] bool GenerateBinding(const std::string& attribute, bool isPPtrCurve) const;
    int32_t GetValueType() const { return kValueType; }
    std::string GetSerializedPropertyPath() const { return std::string(); }
    std::string GetSerializedPropertyType() const { return std::string(); }
};
void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();

// The immediate GUI's entry for behaviours whose class has OnGUI: adding such a behaviour to
// its managers hands its OnGUI node to the adder, removing it unlinks the node. Null: no
// behaviour joins a GUI pass.
using GUIScriptAdder = void (*)(Zemra::BehaviourListNode& node);
void SetGUIScriptAdder(GUIScriptAdder adder);
[[nodiscard]] bool HasGUIScriptAdder();
// The rendering area's entry for behaviours whose class has OnRenderImage: adding such a
// behaviour to its managers joins it to its game object's camera's image filters (join true),
// removing it takes it out again (false). Null: OnRenderImage is never called.
using ImageFilterScriptHook = void (*)(MonoBehaviour& behaviour, bool join);
void SetImageFilterScriptHook(ImageFilterScriptHook hook);
[[nodiscard]] bool HasImageFilterScriptHook();
// The rendering area's entry for behaviours whose class has OnRenderObject: adding such a
// behaviour to its managers hands its OnRenderObject node to the adder (the render manager's
// list), removing it unlinks the node. Null: OnRenderObject is never called.
using RenderObjectScriptAdder = void (*)(Zemra::BehaviourListNode& node);
void SetRenderObjectScriptAdder(RenderObjectScriptAdder adder);
[[nodiscard]] bool HasRenderObjectScriptAdder();
// Null outside MonoBehaviour's class start-up and clean-up.
MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding();
