#pragma once
// A node of a circular, doubly linked list whose nodes sit inside their owners (the states that
// play a clip, the components of a manager list, the physics manager's bodies by depth). A head has no owner
// and points at itself when empty; a node outside any list has null links. Linking and unlinking take
// constant time. Main thread only.

namespace Zemra
{
template <class Owner> struct OwnedListNode
{
    OwnedListNode* prev = nullptr;
    OwnedListNode* next = nullptr;
    Owner* owner = nullptr;

    explicit OwnedListNode(Owner* nodeOwner = nullptr) : owner(nodeOwner) {}
    OwnedListNode(const OwnedListNode&) = delete;
    OwnedListNode& operator=(const OwnedListNode&) = delete;
    [[nodiscard]] bool IsInList() const { return prev != nullptr; }
    void MakeEmptyHead()
    {
        prev = this;
        next = this;
    }
    // Appends at the end of the list of `head`, leaving any list first.
    void InsertAtEnd(OwnedListNode& head)
    {
        RemoveFromList();
        prev = head.prev;
        next = &head;
        head.prev->next = this;
        head.prev = this;
    }
    // Unlinks and clears both links.
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        prev->next = next;
        next->prev = prev;
        prev = nullptr;
        next = nullptr;
    }
    // Unlinks every node of the list of this head.
    void RemoveAll()
    {
        while (next != this && next != nullptr)
            next->RemoveFromList();
    }
};
} // namespace Zemra
