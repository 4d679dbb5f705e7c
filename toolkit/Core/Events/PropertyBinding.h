#pragma once
// Keeping two members of components in step, configured in scene data. PropertyReference names
// one member (a component and the name of a property or public field) and reads and writes it,
// converting between a few common types; PropertyBinding copies one reference to the other at
// start, every update, late update or fixed update, in either direction or both.
//
// Only members registered with the CallableFromData attribute are found (DataMembers.h): a
// scene cannot read or change what its classes did not offer to data. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>

class PropertyReference : public zrt::Object
{
    ZRT_CLASS(PropertyReference, zrt::Object)
public:
    ZemraEngine::Component* mTarget = nullptr;
    zrt::String* mName = nullptr;
    // Run time: the member found by name. A property is its accessors (either may be missing).
    zrt::Field* mField = nullptr;
    zrt::Method* mGetter = nullptr;
    zrt::Method* mSetter = nullptr;

    static PropertyReference* New();
    static PropertyReference* New(ZemraEngine::Component* target, const std::string& fieldName);

    ZemraEngine::Component* target() const { return mTarget; }
    void set_target(ZemraEngine::Component* value);
    std::string name() const { return zrt::String::ToUTF8(mName); }
    void set_name(const std::string& value);
    // The target is alive and the name is not empty.
    [[nodiscard]] bool isValid() const;
    // False without a target; true for a target that is not a MonoBehaviour; else its enabled.
    [[nodiscard]] bool isEnabled() const;

    // Keeps the cached member.
    void Set(ZemraEngine::Component* target, const std::string& methodName);
    // Keeps the cached member.
    void Clear();
    // Forgets the cached member.
    void Reset();
    // Looks the member up; true when a field or a property was found.
    [[nodiscard]] bool Cache();
    // The property's class, else the field's, else null (void).
    zrt::Class* GetPropertyType();
    // The member's value (a box for a value type), or null.
    zrt::Object* Get();
    // Writes the member, converting the value first; true when written. A failed conversion
    // while playing logs "Unable to convert <type> to <type>".
    [[nodiscard]] bool Set(zrt::Object* value);
    // Converts the value in place to the member's type.
    [[nodiscard]] bool Convert(zrt::Object*& value);

    // The conversion rules: assignable as it is; anything to text; text to an integer or a
    // float; a float to an integer (rounded, halves away from zero). Nothing else.
    [[nodiscard]] static bool Convert(zrt::Object*& value, zrt::Class* from, zrt::Class* to);
    // The rules for a null value.
    [[nodiscard]] static bool Convert(zrt::Class* from, zrt::Class* to);
    // The rules for the value's own class (to's for null); the value is not changed.
    [[nodiscard]] static bool Convert(zrt::Object* value, zrt::Class* to);

    // Null: true when this reference is not valid. A PropertyReference: same target and name.
    [[nodiscard]] bool Equals(zrt::Object* other);
    int32_t GetHashCode() const;
    // "ShortType.name", "ShortType.[property]", or empty without a target.
    std::string ToString() const;
    static std::string ToString(ZemraEngine::Component* comp, const std::string& property);

private:
    [[nodiscard]] bool HasMember() const
    {
        return mField != nullptr || mGetter != nullptr || mSetter != nullptr;
    }
    void LookUpWhenNeeded();
};

class PropertyBinding : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PropertyBinding, ZemraEngine::MonoBehaviour)
public:
    enum class UpdateCondition : int32_t
    {
        OnStart = 0,
        OnUpdate = 1,
        OnLateUpdate = 2,
        OnFixedUpdate = 3,
    };
    enum class Direction : int32_t
    {
        SourceUpdatesTarget = 0,
        TargetUpdatesSource = 1,
        BiDirectional = 2,
    };

    PropertyReference* source = nullptr;
    PropertyReference* target = nullptr;
    Direction direction = Direction::SourceUpdatesTarget;
    UpdateCondition update = UpdateCondition::OnUpdate;
    // For the editor; nothing at run time.
    bool editMode = true;
    // The value last copied in both directions.
    zrt::Object* mLastValue = nullptr;

    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnValidate();
    // One copy in the configured direction.
    void UpdateTarget();
};
ZRT_ENUM(PropertyBinding::UpdateCondition);
ZRT_ENUM(PropertyBinding::Direction);
