#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameCodeState.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace Zemra
{
namespace
{
const std::set<int32_t> kNoClasses;

struct Statement
{
    const char* subject;
    const char* other;
};

constexpr Statement kRequirements[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"Joint2D", "Rigidbody2D"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"TextMesh", "MeshRenderer"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Canvas", "RectTransform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

constexpr Statement kConflicts[] = {
    {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"},
    {"SpriteRenderer", "MeshFilter"},
    {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},
    {"Rigidbody", "Collider2D"},
    {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"},
    {"Collider", "Collider2D"},
    {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"},
    {"Joint", "Collider2D"},
    {"Joint", "Joint2D"},
    {"ConstantForce", "Rigidbody2D"},
    {"ConstantForce", "Collider2D"},
    {"ConstantForce", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},
    {"Rigidbody2D", "Collider"},
    {"Rigidbody2D", "Joint"},
    {"Rigidbody2D", "ConstantForce"},
    {"Collider2D", "Rigidbody"},
    {"Collider2D", "Collider"},
    {"Collider2D", "Joint"},
    {"Collider2D", "ConstantForce"},
    {"Joint2D", "Rigidbody"},
    {"Joint2D", "Collider"},
    {"Joint2D", "Joint"},
    {"Joint2D", "ConstantForce"},
};

constexpr int32_t kMultipleAllowed[] = {231, 232, 233, 234, 235, 59,  138, 144, 153, 145, 82, 191,
                                        45,  114, 148, 65,  135, 136, 64,  58,  61,  68,  60};

constexpr int32_t kMonoBehaviourClassID = ClassID(MonoBehaviour);

// Adds other to the set of subject and of every registered class derived from it.
void AddStatement(std::set<int32_t>* table, int32_t subject, int32_t other)
{
    std::vector<int32_t> derived;
    FindAllDerivedClasses(subject, &derived, false);
    for (int32_t classId : derived)
        if (classId >= 0 && classId < kClassCount)
            table[classId].insert(other);
}

// The tables of the running area, built on first use; empty ones while the area is not started.
const RequirementTables& Tables()
{
    GameCodeState* state = GetGameCodeState();
    if (state == nullptr)
    {
        static const RequirementTables kNone;
        return kNone;
    }
    if (state->requirements == nullptr || !state->requirements->built)
        BuildComponentRequirementTables();
    return *state->requirements;
}

bool ListHasComponentDerivedFrom(GameObject& gameObject, int32_t classId)
{
    for (const GameObject::ComponentPair& entry : gameObject.GetComponentContainerInternal())
        if (IsDerivedFrom(entry.first, classId))
            return true;
    return false;
}

std::string Name(int32_t classId)
{
    return ClassIdToString(classId);
}

void Fail(std::string& error, std::string message)
{
    error = std::move(message);
}

ScriptingClassPtr ClassStandingFor(ScriptComponentQueries& queries, const ComponentToAdd& entry)
{
    return entry.scriptClass != nullptr ? entry.scriptClass : queries.GetClassForNativeClass(entry.classId);
}

// The script class of a script behaviour, else the class representing the native class.
bool ComponentMatchesScriptType(ScriptComponentQueries& queries, GameObject& gameObject,
                                ScriptingClassPtr type)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const int32_t classId = gameObject.GetComponentClassIDAtIndex(i);
        ScriptingClassPtr klass = nullptr;
        if (IsDerivedFrom(classId, kMonoBehaviourClassID))
        {
            if (Component* component = gameObject.GetComponentAtIndex(i))
                klass = queries.GetBehaviourScriptClass(*component);
        }
        else
            klass = queries.GetClassForNativeClass(classId);
        if (klass != nullptr && queries.IsSubclassOf(klass, type))
            return true;
    }
    return false;
}

Status CheckScriptKind(ScriptComponentQueries& queries, int32_t monoScript)
{
    if (monoScript == 0)
        return Done{};
    const int32_t kind = queries.GetScriptType(monoScript);
    if (kind == 0)
        return Done{};
    const std::string name = queries.GetMonoScriptName(monoScript);
    const char* format;
    if (kind == -3)
        format = "Can't add script behaviour %s. The scripts file name does not match the name of the class "
                 "defined in the script!";
    else if (queries.IsEditorScript(monoScript))
        format =
            "Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
            "be outside the 'Editor' folder.";
    else if (kind == -5)
        format = "Can't add script behaviour %s. The script can't be an interface!";
    else if (kind == -4)
        format = "Can't add script behaviour %s. The script class can't be abstract!";
    else if (kind == -1)
        format =
            "Script %s has not finished compilation yet. Please wait until compilation of the script has "
            "finished and try again.";
    else if (kind == -6)
        format = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
    else
        format = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    return Failure(FormatString(format, name.c_str()));
}

Status FindDisallowedMultipleScript(ScriptComponentQueries& queries, GameObject& gameObject,
                                    ScriptingClassPtr scriptClass, int32_t monoScript)
{
    ScriptingClassPtr single = queries.GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (single == nullptr)
        return Done{};
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kMonoBehaviourClassID))
            continue;
        Component* component = gameObject.GetComponentAtIndex(i);
        ScriptingClassPtr existing =
            component != nullptr ? queries.GetBehaviourScriptClass(*component) : nullptr;
        if (existing == nullptr || !queries.IsSubclassOf(existing, single))
            continue;
        const std::string scriptName =
            monoScript != 0 ? queries.GetMonoScriptName(monoScript) : queries.GetClassName(scriptClass);
        const std::string existingName = queries.GetClassName(existing);
        if (existing == single)
            return Failure(
                FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                             scriptName.c_str(), gameObject.GetName(), existingName.c_str()));
        return Failure(FormatString("Can't add '%s' to %s because a '%s' is already added to the game "
                                    "object!\nA GameObject can only contain one '%s' component",
                                    scriptName.c_str(), gameObject.GetName(), existingName.c_str(),
                                    queries.GetClassName(single).c_str()));
    }
    return Done{};
}

Status CanAddScriptRequirements(ScriptComponentQueries& queries, GameObject& gameObject,
                                ScriptingClassPtr scriptClass, ComponentsToAdd& addList,
                                ComponentsToAdd& plannedList)
{
    std::vector<ScriptingClassPtr> required;
    if (!queries.GetScriptRequiredComponents(scriptClass, &required))
        return Done{};
    for (ScriptingClassPtr type : required)
    {
        if (type == nullptr)
            continue;
        const bool planned = std::any_of(plannedList.begin(), plannedList.end(),
                                         [&](const ComponentToAdd& entry)
                                         {
                                             ScriptingClassPtr klass = ClassStandingFor(queries, entry);
                                             return klass != nullptr && queries.IsSubclassOf(klass, type);
                                         });
        if (planned || ComponentMatchesScriptType(queries, gameObject, type))
            continue;

        ComponentToAdd chosen{kMonoBehaviourClassID, type};
        const int32_t nativeId = StringToClassId(queries.GetClassName(type));
        if (queries.GetClassNamespace(type) == "ZemraEngine" && nativeId >= 0 &&
            IsDerivedFrom(nativeId, ClassID(Component)))
            chosen = ComponentToAdd{nativeId, nullptr};
        else if (queries.FindMonoScriptForClass(type) == 0)
            continue;
        if (Status concrete = CheckRequiredClassIsConcrete(gameObject, chosen.classId); !concrete)
            return concrete;
        if (Status added =
                CanAddComponent(gameObject, chosen.classId, chosen.scriptClass, addList, plannedList);
            !added)
            return added;
    }
    return Done{};
}
} // namespace

// ---------------------------------------------------------------------------------
// Tables

void ComponentRequirementTables::StaticInitialize()
{
    GameCodeState* state = EnsureGameCodeState();
    if (state != nullptr && state->requirements == nullptr)
        state->requirements = std::make_unique<RequirementTables>();
}

void ComponentRequirementTables::StaticCleanup()
{
    if (GameCodeState* state = GetGameCodeState())
        state->requirements.reset();
}

void RegisterComponentRequirementStartup()
{
    StartupDriver::Register(StartupLevel::GameCode, "component requirement tables",
                            &ComponentRequirementTables::StaticInitialize,
                            &ComponentRequirementTables::StaticCleanup);
}

void BuildComponentRequirementTables()
{
    ComponentRequirementTables::StaticInitialize();
    GameCodeState* state = GetGameCodeState();
    if (state == nullptr)
        return;
    RequirementTables& tables = *state->requirements;
    for (const Statement& statement : kRequirements)
        AddStatement(tables.requirements, StringToClassId(statement.subject),
                     StringToClassId(statement.other));
    for (const Statement& statement : kConflicts)
    {
        const int32_t subject = StringToClassId(statement.subject);
        const int32_t other = StringToClassId(statement.other);
        if (subject >= 0 && other >= 0)
            AddStatement(tables.conflicts, subject, other);
    }
    tables.multipleAllowed.insert(std::begin(kMultipleAllowed), std::end(kMultipleAllowed));
    tables.built = true;
}

const std::set<int32_t>& GetComponentRequirements(int32_t classId)
{
    const RequirementTables& tables = Tables();
    return classId >= 0 && classId < kClassCount ? tables.requirements[classId] : kNoClasses;
}

const std::set<int32_t>& GetComponentConflicts(int32_t classId)
{
    const RequirementTables& tables = Tables();
    return classId >= 0 && classId < kClassCount ? tables.conflicts[classId] : kNoClasses;
}

bool AllowsMultipleComponents(int32_t classId)
{
    return Tables().multipleAllowed.count(classId) != 0;
}

Component* FindConflictingComponent(GameObject& gameObject, int32_t classId)
{
    const std::set<int32_t>& conflicts = GetComponentConflicts(classId);
    if (conflicts.empty())
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        for (int32_t conflict : conflicts)
            if (IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), conflict))
                return gameObject.GetComponentAtIndex(i);
    return nullptr;
}

bool CanAddAnotherComponentOfClass(GameObject& gameObject, int32_t classId)
{
    return (!ListHasComponentDerivedFrom(gameObject, classId) || AllowsMultipleComponents(classId)) &&
           FindConflictingComponent(gameObject, classId) == nullptr;
}

// ---------------------------------------------------------------------------------
// Adding

Component* AddComponent(GameObject& gameObject, int32_t classId, ScriptingClassPtr scriptClass,
                        std::string& error)
{
    ASSERT_MAIN_THREAD("AddComponent");
    ComponentsToAdd addList;
    ComponentsToAdd plannedList;
    if (const Status can = CanAddComponent(gameObject, classId, scriptClass, addList, plannedList); !can)
    {
        error = can.Error();
        return nullptr;
    }
    Component* last = nullptr;
    for (const ComponentToAdd& entry : addList)
    {
        std::string entryError;
        last = AddComponentUnchecked(gameObject, entry.classId, entry.scriptClass, &entryError);
        error += entryError;
    }
    return last;
}

Status CanAddComponent(GameObject& gameObject, int32_t classId, ScriptingClassPtr scriptClass,
                       ComponentsToAdd& addList, ComponentsToAdd& plannedList)
{
    const char* goName = gameObject.GetName();
    if (!IsDerivedFrom(classId, ClassID(Component)))
    {
        return Failure(FormatString("Can't add component because '%s' is not derived from Component.",
                                    Name(classId).c_str()));
    }
    if (Component* existing = FindConflictingComponent(gameObject, classId))
    {
        return Failure(
            FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived "
                         "component!",
                         Name(classId).c_str(), goName, existing->GetClassName()));
    }
    for (const ComponentToAdd& planned : plannedList)
        for (int32_t conflict : GetComponentConflicts(classId))
            if (IsDerivedFrom(planned.classId, conflict))
            {
                return Failure(
                    FormatString("Can't add component '%s' to %s because it conflicts with the '%s' "
                                 "derived component!",
                                 Name(classId).c_str(), goName, Name(conflict).c_str()));
            }
    if (!CanAddAnotherComponentOfClass(gameObject, classId))
    {
        return Failure(
            FormatString("Can't add component '%s' to %s because such a component is already added to "
                         "the game object!",
                         Name(classId).c_str(), goName));
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kNotEditable) != 0)
    {
        return Failure(
            FormatString("Can't add component '%s' to %s because the game object is a generated prefab "
                         "and can only be modified through an AssetPostprocessor.",
                         Name(classId).c_str(), goName));
    }
    const ClassRecord* record = FindClassRecord(classId);
    if (record != nullptr && record->isAbstract)
    {
        return Failure(
            FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                         "type that is derived from '%s' instead.",
                         Name(classId).c_str(), Name(classId).c_str()));
    }

    plannedList.push_back(ComponentToAdd{classId, scriptClass});
    for (int32_t required : GetComponentRequirements(classId))
    {
        if (ListHasComponentDerivedFrom(gameObject, required))
            continue;
        if (std::any_of(plannedList.begin(), plannedList.end(),
                        [&](const ComponentToAdd& entry) { return IsDerivedFrom(entry.classId, required); }))
            continue;
        if (Status concrete = CheckRequiredClassIsConcrete(gameObject, required); !concrete)
            return concrete;
        if (Status added = CanAddComponent(gameObject, required, nullptr, addList, plannedList); !added)
            return added;
    }

    if (classId == kMonoBehaviourClassID)
    {
        if (ScriptComponentQueries* queries = GetScriptComponentQueries(); queries != nullptr && scriptClass)
        {
            const int32_t monoScript = queries->FindMonoScriptForClass(scriptClass);
            if (Status kind = CheckScriptKind(*queries, monoScript); !kind)
                return kind;
            if (Status single = FindDisallowedMultipleScript(*queries, gameObject, scriptClass, monoScript);
                !single)
                return single;
            if (Status required =
                    CanAddScriptRequirements(*queries, gameObject, scriptClass, addList, plannedList);
                !required)
                return required;
        }
    }
    addList.push_back(ComponentToAdd{classId, scriptClass});
    return Done{};
}

Status CheckRequiredClassIsConcrete(GameObject& gameObject, int32_t classId)
{
    const ClassRecord* record = FindClassRecord(classId);
    if (record == nullptr || !record->isAbstract)
        return Done{};
    std::vector<int32_t> concrete;
    FindAllDerivedClasses(classId, &concrete, true);
    std::sort(concrete.begin(), concrete.end());
    std::string names;
    for (int32_t derived : concrete)
    {
        if (!names.empty())
            names += " or ";
        names += "'" + Name(derived) + "'";
    }
    return Failure(
        FormatString("Adding component failed. Add required component of type %s to the game object '%s' "
                     "first.",
                     names.c_str(), gameObject.GetName()));
}

Component* AddComponentUnchecked(GameObject& gameObject, int32_t classId, ScriptingClassPtr scriptClass,
                                 std::string* error)
{
    int32_t monoScript = 0;
    if (scriptClass != nullptr)
        if (ScriptComponentQueries* queries = GetScriptComponentQueries())
            monoScript = queries->FindMonoScriptForClass(scriptClass);
    return AddComponentUncheckedWithScript(gameObject, classId, scriptClass, monoScript, error);
}

Component* AddComponentUncheckedWithScript(GameObject& gameObject, int32_t classId,
                                           ScriptingClassPtr scriptClass, int32_t monoScript,
                                           std::string* error)
{
    if (classId == ClassID(Transform) &&
        gameObject.QueryComponentByExactClassId(ClassID(Transform)) != nullptr)
    {
        if (error != nullptr)
            Fail(*error, FormatString("Can't add a %s component because one is already added.",
                                      Name(ClassID(Transform)).c_str()));
        return nullptr;
    }
    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    // A class whose implementation is not a component cannot join a game object.
    auto* component = dynamic_cast<Component*>(object);
    if (component == nullptr)
    {
        DeleteObject(object);
        if (error != nullptr)
            Fail(*error, FormatString("Can't add component because the component '%s' can't be produced.",
                                      Name(classId).c_str()));
        return nullptr;
    }
    component->Reset();
    // It joins unwoken: it wakes once, below, when it has its script, its second reset and its
    // place first in the list (a transform), and is announced after that.
    gameObject.JoinComponent(component);

    const int32_t instanceId = component->GetInstanceID();
    if (IsDerivedFrom(classId, kMonoBehaviourClassID))
    {
        if (ScriptComponentQueries* queries = GetScriptComponentQueries())
        {
            if (monoScript != 0)
                queries->SetBehaviourScript(*component, monoScript);
            else
                queries->SetBehaviourScriptFromClass(*component, scriptClass);
        }
        // The script may have destroyed its own component while being set up.
        if (FindObjectNoLock(instanceId) == nullptr)
            return nullptr;
    }
    component->Reset();
    component->ResetFromSurroundings();
    if (classId == ClassID(Transform) || classId == ClassID(RectTransform))
        gameObject.EnsureSingleTransformFirst(classId == ClassID(Transform), true);
    // The one wake says both what happened: made by code (4) and, on an active game object,
    // activated with it (8).
    component->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad |
                              (gameObject.IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad));
    // A script's Awake runs in that wake and may destroy its own component.
    if (FindObjectNoLock(instanceId) == nullptr)
        return nullptr;
    gameObject.AnnounceAddedComponent(component);
    return component;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string& error)
{
    const char* className = name != nullptr ? name : "";
    constexpr const char kPrefix[] = "ZemraEngine.";
    if (std::strncmp(className, kPrefix, sizeof(kPrefix) - 1) == 0)
        className += sizeof(kPrefix) - 1;
    const int32_t classId = StringToClassId(className);
    if (classId >= 0 && IsDerivedFrom(classId, ClassID(Component)))
        return AddComponent(gameObject, classId, nullptr, error);
    if (ScriptComponentQueries* queries = GetScriptComponentQueries())
        if (const int32_t monoScript = queries->FindMonoScriptByClassName(className))
            return AddComponent(gameObject, kMonoBehaviourClassID, queries->GetMonoScriptClass(monoScript),
                                error);
    if (classId < 0)
        Fail(error, FormatString("Can't add component because class '%s' doesn't exist!", className));
    else
        Fail(error,
             FormatString("Can't add component because '%s' is not derived from Component.", className));
    return nullptr;
}

void AddComponentsByNames(GameObject& gameObject, std::initializer_list<const char*> names)
{
    std::string error;
    for (const char* name : names)
    {
        if (name == nullptr)
            return;
        if (AddComponentByName(gameObject, name, error) == nullptr)
            ErrorStringObject(error.c_str(), 0);
    }
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          std::initializer_list<const char*> componentNames)
{
    auto* gameObject = static_cast<GameObject*>(
        CreateObjectByClassId(ClassID(GameObject), 0, kMemBaseObject, CreateDefault));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (activate)
        gameObject->Activate();
    AddComponentsByNames(*gameObject, componentNames);
    return gameObject;
}

GameObject* CreateGameObjectWithComponents(const char* name,
                                           std::initializer_list<const char*> componentNames)
{
    return CreateGameObjectWithHideFlags(name, true, 0, componentNames);
}

// ---------------------------------------------------------------------------------
// Removing

ScriptingClassPtr GetScriptClassOfComponent(Component& component)
{
    ScriptComponentQueries* queries = GetScriptComponentQueries();
    if (queries == nullptr || !component.IsDerivedFromClassID(kMonoBehaviourClassID))
        return nullptr;
    return queries->GetBehaviourScriptClass(component);
}

Status CanRemoveComponent(Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // Not on a game object: refused without a reason to report.
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return Failure(std::string());
    const int32_t classId = component.GetClassID();
    if (classId == ClassID(Transform))
    {
        return Failure(
            FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game "
                         "object, please call 'Destroy' on the game object instead. Destroying the "
                         "transform component is not allowed.",
                         gameObject->GetName()));
    }
    ScriptingClassPtr scriptClass = GetScriptClassOfComponent(component);
    std::string dependents;
    int equal = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int32_t entryClass = gameObject->GetComponentClassIDAtIndex(i);
        if (GetComponentRequirements(entryClass).count(classId) != 0)
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Name(entryClass);
        }
        if (entryClass == kMonoBehaviourClassID)
        {
            Component* entry = gameObject->GetComponentAtIndex(i);
            if (scriptClass != nullptr && entry != nullptr &&
                GetScriptClassOfComponent(*entry) == scriptClass)
                ++equal;
        }
        else if (entryClass == classId)
            ++equal;
    }
    if (!dependents.empty() && equal < 2)
    {
        return Failure(FormatString("Can't remove %s because %s depends on it",
                                    GetComponentDisplayName(component).c_str(), dependents.c_str()));
    }
    return Done{};
}

std::string GetComponentDisplayName(Component& component)
{
    if (!component.IsDerivedFromClassID(kMonoBehaviourClassID))
        return component.GetClassName();
    std::string name;
    ScriptComponentQueries* queries = GetScriptComponentQueries();
    if (ScriptingClassPtr klass = GetScriptClassOfComponent(component))
    {
        const int32_t monoScript = queries->FindMonoScriptForClass(klass);
        name = monoScript != 0 ? queries->GetMonoScriptName(monoScript) : queries->GetClassName(klass);
    }
    return name + " (Script)";
}
} // namespace Zemra
