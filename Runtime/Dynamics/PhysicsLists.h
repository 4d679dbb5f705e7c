#pragma once
// The physics manager's intrusive lists (the bodies of each transform depth, the
// interpolated bodies). A head is linked to itself while its list is empty; a node in no list
// has null links. Heads and nodes never move while linked.

namespace Zemra
{
template <class T> struct PhysicsListNode
{
    PhysicsListNode* prev = nullptr;
    PhysicsListNode* next = nullptr;
    T* owner = nullptr;

    explicit PhysicsListNode(T* nodeOwner = nullptr) : owner(nodeOwner) {}
    PhysicsListNode(const PhysicsListNode&) = delete;
    PhysicsListNode& operator=(const PhysicsListNode&) = delete;

    bool IsLinked() const { return next != nullptr; }
    void MakeHead() { prev = next = this; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
    // Appends this node at the end of the list of `head`.
    void InsertAtEnd(PhysicsListNode& head)
    {
        Unlink();
        prev = head.prev;
        next = &head;
        head.prev->next = this;
        head.prev = this;
    }
    // Unlinks every node of the list of this head.
    void UnlinkAll()
    {
        while (next != this && next != nullptr)
            next->Unlink();
    }
};
} // namespace Zemra
