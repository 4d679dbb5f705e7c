#pragma once
// A fresh object model with the game-code and input classes started (so the key-name
// tables exist), a time manager whose frame delta the test sets, and an input manager,
// both in their game-manager slots.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "testing/object-model/ObjectModelFixture.h"

class InputTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        Zemra::RegisterGameCodeClasses();
        Zemra::RegisterInputClasses();
        ObjectModelTest::SetUp();
        m_Time = static_cast<Zemra::TimeManager*>(Create(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Input = static_cast<Zemra::InputManager*>(Create(ClassID(InputManager)));
        SetGameManager(ManagerContext_InputManager, m_Input);
    }
    void TearDown() override { ObjectModelTest::TearDown(); }
    // One frame of deltaTime seconds: the axes are evaluated, then the per-frame state
    // is cleared as after rendering.
    void Frame(float deltaTime)
    {
        m_Time->SetTime(m_Time->GetCurTime() + deltaTime);
        m_Input->ProcessInput();
    }
    void EndFrame() { m_Input->ResetInputAfterFrame(); }
    void Key(const char* name, bool down) { m_Input->SetKeyState(Zemra::KeyNameToCode(name), down); }
    Zemra::InputAxis& Axis(size_t index) { return m_Input->GetAxes()[index]; }

    Zemra::TimeManager* m_Time = nullptr;
    Zemra::InputManager* m_Input = nullptr;
};
