#pragma once
// A fresh object model with the filters area started through its start-up (the game-code,
// renderer and mesh classes), the built-in messages and a recording graphics device. A recording component
// (registered under a class ID of its own) links itself into a mesh's user list and logs the messages it
// gets.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "testing/TestClassIDs.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/mesh-fuzz/MeshFuzz.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <string>
#include <vector>

namespace MeshTesting
{
class MeshUser : public Zemra::Component
{
    ZEMRA_DECLARE_OBJECT(MeshUser, MeshUser, Zemra::Component, false)
public:
    MeshUser(MemoryLabel label, ObjectCreationMode mode) : Zemra::Component(label, mode), node(this) {}
    void Use(Mesh& mesh) { mesh.GetUserList().Add(node); }
    UserListNode node;
    std::vector<std::string> messages;
};

inline void RecordMeshMessage(Object* receiver, int32_t messageId, MessageData&)
{
    static_cast<MeshUser*>(receiver)->messages.push_back(GetMessageName(messageId));
}

inline std::vector<uint8_t> Write(Object& object, int32_t flags = 0)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(flags);
    transfer.SetOutput(&sink);
    object.TransferWrite(transfer);
    (void)transfer.CompleteWriting();
    return bytes;
}

inline void Read(Object& object, const std::vector<uint8_t>& bytes, int32_t flags = 0)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer(flags);
    transfer.SetInput(&source, 0, bytes.size());
    object.TransferRead(transfer);
    transfer.EndReading();
}
// The stand-in user hears the mesh's messages; registered by its class start-up.
inline void RegisterMeshUserMessages()
{
    for (const MessageIdentifier* message :
         {&kOnDidModifyMesh, &kOnDidModifyMeshBounds, &kOnDidModifyMeshDelete})
        RegisterMessageHandler(ClassID(MeshUser), *message, &RecordMeshMessage, 0);
}
} // namespace MeshTesting

class MeshTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        RegisterRecordingGfxDeviceStartup();
        // The shader system without the built-in shaders, which the tests do not draw with.
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        Zemra::RegisterShaderStartup(shaders);
        Zemra::RegisterFiltersStartup();
        ProvideClassImplementation(ClassID(MeshUser), &MeshTesting::MeshUser::RegisterClass,
                                   &MeshTesting::RegisterMeshUserMessages);
    }
    // The recording device is made by the graphics start-up, at the graphics level.
    StartupLevel TopLevel() const override { return StartupLevel::Graphics; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        GetGraphicsCaps() = GraphicsCaps();
        device = GetStartedRecordingGfxDevice();
        ASSERT_NE(device, nullptr);
        device->ClearLog();
    }
    void TearDown() override { ObjectModelTest::TearDown(); }

    Mesh* NewMesh(const char* name = "mesh")
    {
        auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
        mesh->SetName(name);
        return mesh;
    }
    MeshTesting::MeshUser* NewUser()
    {
        return static_cast<MeshTesting::MeshUser*>(Create(ClassID(MeshUser)));
    }

    // A game object with a Transform, active, not yet holding any other component.
    Zemra::GameObject* NewGameObject(const char* name)
    {
        auto* go = static_cast<Zemra::GameObject*>(Create(ClassID(GameObject)));
        go->SetName(name);
        auto* transform = static_cast<Zemra::Transform*>(Create(ClassID(Transform)));
        go->AttachComponent(transform);
        transform->Reset();
        go->Activate();
        return go;
    }
    template <class T> T* Add(Zemra::GameObject* go, int32_t classId)
    {
        auto* component = static_cast<T*>(Create(classId));
        go->AddComponentInternal(component);
        return component;
    }

    size_t CountCalls(const std::string& name) const { return device->Calls(name).size(); }

    RecordingGfxDevice* device = nullptr;
};
