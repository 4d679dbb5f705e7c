#pragma once
// A fresh object model with the game-code classes, the built-in messages and a
// recording component class (registered under MeshFilter's ID) that logs its awakes,
// deactivations and the transform messages it receives.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/Transform.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace GameCodeTesting
{
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class Recorder : public Zemra::Component
{
    ZEMRA_DECLARE_OBJECT(Recorder, MeshFilter, Zemra::Component, false)
public:
    Recorder(MemoryLabel label, ObjectCreationMode mode) : Zemra::Component(label, mode) {}
    void AwakeAfterLoad(int32_t mode) override
    {
        Super::AwakeAfterLoad(mode);
        Events().push_back(std::string("awake ") + GetName() + " " + std::to_string(mode));
        if (onAwake)
            onAwake();
    }
    void Deactivate(int32_t mode) override
    {
        Events().push_back(std::string("deactivate ") + GetName() + " " + std::to_string(mode));
        if (onDeactivate)
            onDeactivate();
    }
    // The class start-up callback: runs before the message table is built.
    static void RegisterMessageHandlers();

    std::function<void()> onAwake;
    std::function<void()> onDeactivate;
};

// Runs after a message is recorded (a handler's side effects); empty by default.
inline std::function<void(Object* receiver, int32_t messageId)>& MessageHook()
{
    static std::function<void(Object*, int32_t)> hook;
    return hook;
}

inline void RecordMessage(Object* receiver, int32_t messageId, MessageData& data)
{
    std::string text = std::string(GetMessageName(messageId)) + " " + receiver->GetName();
    if (messageId == kOnTransformChanged.messageId)
        text += " " + std::to_string(data.data.intValue);
    Events().push_back(text);
    if (MessageHook())
        MessageHook()(receiver, messageId);
}

inline void Recorder::RegisterMessageHandlers()
{
    for (const MessageIdentifier* message :
         {&kOnTransformChanged, &kOnTransformParentChanged, &kOnBeforeTransformParentChanged,
          &kOnTransformChildrenChanged, &kOnLayersChanged, &kOnDidAddComponent,
          &kOnRectTransformDimensionsChange, &kOnRectTransformRemoved, &kOnCanvasGroupChanged})
        RegisterMessageHandler(ClassID(MeshFilter), *message, &RecordMessage, message->parameterClassId);
}
} // namespace GameCodeTesting

class GameCodeTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterGameCodeStartup();
        ProvideClassImplementation(ClassID(MeshFilter), &GameCodeTesting::Recorder::RegisterClass,
                                   &GameCodeTesting::Recorder::RegisterMessageHandlers);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        GameCodeTesting::Events().clear();
        GameCodeTesting::MessageHook() = nullptr;
    }

    Zemra::GameObject* NewGameObject(const char* name)
    {
        auto* go = static_cast<Zemra::GameObject*>(Create(ClassID(GameObject)));
        go->SetName(name);
        return go;
    }
    // A game object with a reset Transform, under the parent (local values kept), own
    // active flag set without an activation pass.
    Zemra::GameObject* NewNode(const char* name, Zemra::Transform* parent = nullptr,
                               int32_t transformClass = ClassID(Transform))
    {
        Zemra::GameObject* go = NewGameObject(name);
        auto* transform = static_cast<Zemra::Transform*>(Create(transformClass));
        go->AttachComponent(transform);
        transform->Reset();
        go->SetSelfActiveInternal(true);
        if (parent != nullptr)
            (void)transform->SetParent(parent, Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
        return go;
    }
    GameCodeTesting::Recorder* AddRecorder(Zemra::GameObject* go)
    {
        auto* recorder = static_cast<GameCodeTesting::Recorder*>(Create(ClassID(MeshFilter)));
        go->AddComponentInternal(recorder);
        return recorder;
    }
    // A re-parenting's cast: the roots "old" and "new", "mover" under old and its "leaf", each
    // with a recorder.
    struct Reparenting
    {
        Zemra::GameObject* oldParent;
        Zemra::GameObject* newParent;
        Zemra::GameObject* mover;
        Zemra::GameObject* leaf;
    };
    Reparenting NewReparenting()
    {
        Reparenting cast{NewNode("old"), NewNode("new"), nullptr, nullptr};
        cast.mover = NewNode("mover", T(cast.oldParent));
        cast.leaf = NewNode("leaf", T(cast.mover));
        for (Zemra::GameObject* go : {cast.oldParent, cast.newParent, cast.mover, cast.leaf})
            AddRecorder(go);
        return cast;
    }
    // Runs the activation pass over a root built with NewNode (which sets flags only).
    static void ActivateRoot(Zemra::GameObject* go)
    {
        go->SetSelfActiveInternal(false);
        go->Activate();
    }
    static Zemra::Transform* T(Zemra::GameObject* go) { return go->QueryTransform(); }
    static std::vector<std::string>& Events() { return GameCodeTesting::Events(); }
};
