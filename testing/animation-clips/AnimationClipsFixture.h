#pragma once
// A fresh object model with the game-code classes, the animation clips area and a time
// manager in its slot (the clock is set by the tests), plus a behaviour with a float and a
// bool field for the curves to animate (registered under a class ID of its own).

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "testing/TestClassIDs.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace AnimationTesting
{
// A behaviour whose two fields curves can drive; it counts its wake-ups from animation.
class AnimatedFields : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(AnimatedFields, AnimatedFields, Zemra::Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AnimatedFields(MemoryLabel label, ObjectCreationMode mode) : Zemra::Behaviour(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override
    {
        Super::AwakeAfterLoad(mode);
        ++awakenings;
    }

    float m_Speed = 0.0f;
    bool m_Flag = false;
    int32_t awakenings = 0;
};

template <class TransferFunction> void AnimatedFields::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
}
inline void AnimatedFields::TransferWrite(WriteTransfer& transfer)
{
    Transfer(transfer);
}
inline void AnimatedFields::TransferRead(ReadTransfer& transfer)
{
    Transfer(transfer);
}
inline void AnimatedFields::TransferRemap(RemapTransfer& transfer)
{
    Transfer(transfer);
}
inline void AnimatedFields::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transfer(transfer);
}

// A curve through (time, value) keys with the given slopes on both sides of each key.
inline AnimationCurve Curve(std::initializer_list<Keyframe<float>> keys)
{
    AnimationCurve curve;
    for (const Keyframe<float>& key : keys)
        curve.AddKey(key);
    return curve;
}

// Two keys, flat ends: 0 -> a at t0, b at t1.
inline AnimationCurve Ramp(float t0, float a, float t1, float b)
{
    return Curve({Keyframe<float>(t0, a), Keyframe<float>(t1, b)});
}

// The cubic Hermite value at t of the segment (t0, v0, out0) .. (t1, v1, in1).
inline float Hermite(float t0, float v0, float out0, float t1, float v1, float in1, float t)
{
    const float d = t1 - t0;
    const float u = (t - t0) / d;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * v0 + (u3 - 2 * u2 + u) * d * out0 + (-2 * u3 + 3 * u2) * v1 +
           (u3 - u2) * d * in1;
}
} // namespace AnimationTesting

class AnimationClipsTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterAnimationClipsStartup();
        ProvideClassImplementation(ClassID(AnimatedFields), &AnimationTesting::AnimatedFields::RegisterClass);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Time->SetTime(0.0);
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = PPtrToObject(*it))
                Zemra::DestroyObjectHighLevel(object, true);
        m_Objects.clear();
        for (int32_t id : m_Clips)
            if (Object* clip = PPtrToObject(id))
                DeleteObject(clip);
        m_Clips.clear();
        SetGameManager(ManagerContext_TimeManager, nullptr);
        DeleteObject(m_Time);
        ObjectModelTest::TearDown();
    }

    // An active game object (child of `parent` when given).
    Zemra::GameObject* NewObject(const char* name, Zemra::GameObject* parent = nullptr)
    {
        Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(go->GetInstanceID());
        if (parent != nullptr)
            (void)go->QueryTransform()->SetParent(parent->QueryTransform(), Zemra::kLocalPositionStays);
        return go;
    }
    template <class T> T* Add(Zemra::GameObject* go)
    {
        return static_cast<T*>(Zemra::AddComponentUnchecked(*go, T::kClassID, nullptr, nullptr));
    }
    Zemra::AnimationClip* NewClip(const char* name)
    {
        auto* clip = CreateObjectFromCode<Zemra::AnimationClip>(kMemAnimation);
        clip->SetName(name);
        clip->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Clips.push_back(clip->GetInstanceID());
        return clip;
    }
    // A clip moving the x of the root's local position from a to b over [0, length].
    Zemra::AnimationClip* NewPositionClip(const char* name, float a, float b, float length = 1.0f,
                                          const char* path = "")
    {
        Zemra::AnimationClip* clip = NewClip(name);
        const AnimationCurve curve = AnimationTesting::Ramp(0.0f, a, length, b);
        clip->SetCurve(path, ClassID(Transform), 0, "localPosition.x", &curve);
        return clip;
    }
    // Sets the clock and runs the legacy animation frame hook, as the player does after Update.
    void Frame(double time)
    {
        m_Time->SetTime(time);
        Zemra::LegacyAnimationManager::Update();
    }
    static float X(Zemra::GameObject* go) { return go->QueryTransform()->GetLocalPosition().x; }

    Zemra::TimeManager* m_Time = nullptr;
    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Clips;
};
