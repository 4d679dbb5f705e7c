#pragma once
// What the loading layer keeps while it runs: its two managers and the slots areas above it fill,
// the scripts' execution order (the awake queue), the asset collector's entry (unload
// operations) and the textures' deferred uploads (the queue's steps). One object that the area's
// first step ("serialized file state", at the core level, below every area that fills a slot)
// makes and its clean-up ends, so a second start finds no manager and every slot empty; outside a
// run setting a slot keeps nothing.
//
// Threads: the object is made before and ended after the loading thread runs; the slots are
// atomics, read on whichever thread sorts an awake queue.

#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadManager.h"

#include <atomic>
#include <memory>

struct SerializedFileState
{
    // The "persistent manager" step's, from its start-up to its clean-up (declared first: the
    // preload manager's operations read through it).
    std::unique_ptr<PersistentManager> persistentManager;
    // Made on first use; ended by the player before its objects go, else with the persistent
    // manager.
    std::unique_ptr<PreloadManager> preloadManager;
    std::atomic<AwakeAfterLoadQueue::ExecutionOrderCallback> executionOrder{nullptr};
    std::atomic<UnloadUnusedAssetsHandler> unloadUnusedAssets{nullptr};
    std::atomic<DeferredUploadsHandler> deferredUploads{nullptr};
    std::atomic<ProceduralUpdateHandler> proceduralUpdate{nullptr};
};

// Null while the area is not started.
SerializedFileState* GetSerializedFileState();
// Registers the step "serialized file state" (RegisterSerializedFileStartup does).
void RegisterSerializedFileStateStartup();
