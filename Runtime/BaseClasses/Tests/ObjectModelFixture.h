#pragma once
// A fresh object model for each test: registry, instance-ID table, common strings and
// every class registered, the run-time ID counter back at its start.

#include "Runtime/BaseClasses/BaseClassesStatics.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Utilities/CurrentThread.h"

#include <gtest/gtest.h>

class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentThread::RecordMainThread();
        InitializeObjectModelForTests();
        RuntimeCallbacks::ClearForTests();
        RegisterAllClasses();
        RegisterAllClassesPass();
        SetInstanceIdCounterForTests(-10);
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            DeleteObject(object);
        RunClassCleanUpCallbacks();
        CleanupObjectModelForTests();
        RuntimeCallbacks::ClearForTests();
        ClearProvidedClassImplementationsForTests();
    }
    // Objects created here are deleted at the end of the test unless deleted before.
    Object* Create(int32_t classId, int32_t instanceId = 0, ObjectCreationMode mode = CreateDefault)
    {
        Object* object = CreateObjectByClassId(classId, instanceId, kMemBaseObject, mode);
        if (object != nullptr)
            m_Created.push_back(object);
        return object;
    }
    void Delete(Object* object)
    {
        m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), object), m_Created.end());
        DeleteObject(object);
    }

    std::vector<Object*> m_Created;
};
