#pragma once
// A private memory manager whose main-thread allocators are set up on the test's
// thread (recorded as the main thread), torn down and destroyed with the fixture.

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "base/Utilities/CurrentThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CurrentThread::RecordMainThread();
        m_Manager = std::make_unique<MemoryManager>();
    }
    void TearDown() override
    {
        if (m_Manager->IsActive())
            m_Manager->ThreadCleanup();
        m_Manager.reset();
    }
    void Start() { m_Manager->ThreadInitialize(0); }
    MemoryManager& Manager() { return *m_Manager; }
    std::string OwnerName(const void* pointer)
    {
        BaseAllocator* owner = m_Manager->GetAllocatorContainingPtr(pointer);
        return owner != nullptr ? owner->GetName() : "none";
    }
    StackAllocator* MainStack() { return m_Manager->GetTempAllocator()->GetCurrentAllocator(); }

    std::unique_ptr<MemoryManager> m_Manager;
};
