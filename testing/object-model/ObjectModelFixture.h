#pragma once
// A fresh object model for each test, started and stopped by the start-up driver up to
// the objects level: registry, instance-ID table, common strings, every class registered,
// the message table built; each start begins the run-time IDs afresh. A derived fixture
// provides its classes and registers its areas in ProvideAreas.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterObjectModelStartup();
        ProvideAreas();
        ASSERT_TRUE(StartupDriver::Run(TopLevel()));
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            DeleteObject(object);
        m_Created.clear();
        StartupDriver::Shutdown();
    }
    // Registers the fixture's areas and provides its classes, before the driver runs.
    virtual void ProvideAreas() {}
    virtual StartupLevel TopLevel() const { return StartupLevel::Objects; }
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
