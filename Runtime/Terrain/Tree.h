#pragma once
// The component that marks a game object as a tree (class 193, tree prefabs carry it): before its
// mesh renderer draws, the renderer's own properties are replaced by the current wind, as
// "_Wind" in the object's local axes. Adds no data of its own.

#include "Runtime/GameCode/GameObject.h"

#include <cstdint>

namespace Zemra
{
class Tree : public Component
{
    ZEMRA_DECLARE_OBJECT(Tree, Tree, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Tree(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    // Registers the "OnWillRenderObject" handler.
    static void InitializeClass();
    // Renderers of its game object send "OnWillRenderObject" before drawing.
    uint32_t GetSupportedMessages() override { return 16; }

    void OnWillRenderObject();
};
} // namespace Zemra
