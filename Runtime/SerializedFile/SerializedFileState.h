#pragma once
// What the loading layer keeps while it runs outside its managers: the slots areas above it fill,
// the scripts' execution order (the awake queue) and the asset collector's entry (unload
// operations). One object that the area's first step ("serialized file state", at the core
// level, below every area that fills a slot) makes and its clean-up ends, so a second start
// finds both slots empty; outside a run setting either keeps nothing.
//
// Threads: the object is made before and ended after the loading thread runs; the slots are
// atomics, read on whichever thread sorts an awake queue.

#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/SerializedFile/PreloadManager.h"

#include <atomic>

struct SerializedFileState
{
    std::atomic<AwakeFromLoadQueue::ExecutionOrderCallback> executionOrder{nullptr};
    std::atomic<UnloadUnusedAssetsHandler> unloadUnusedAssets{nullptr};
};

// Null while the area is not started.
SerializedFileState* GetSerializedFileState();
// Registers the step "serialized file state" (RegisterSerializedFileStartup does).
void RegisterSerializedFileStateStartup();
