#pragma once
// Two-way links between objects that use each other (a clip and its controllers, a
// controller and its animators): either side drops a link in constant time and the
// owner can message all its users.

#include <cstddef>
#include <cstdint>
#include <vector>

class Object;
// The engine object is named ::Object here: sources that use the engine API namespace
// (whose Object is its script wrapper) include this header too.
class UserList;
struct MessageIdentifier;
struct MessageData;

// A single link held by a user.
class UserListNode
{
public:
    explicit UserListNode(::Object* owner) : m_Owner(owner) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    void Clear();
    [[nodiscard]] bool IsLinked() const { return m_List != nullptr; }
    ::Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }

private:
    friend class UserList;
    ::Object* m_Owner;
    UserList* m_List = nullptr;
    int32_t m_Index = -1;
};

class UserList
{
public:
    explicit UserList(::Object* owner) : m_Owner(owner) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    struct Entry
    {
        void* target;  // a UserListNode (index -1) or another UserList
        int32_t index; // -1 for a node, else the back-entry's position in the other list
    };

    void Add(UserListNode& node);
    void AddUser(UserList& other);
    void RemoveAt(int32_t index);
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }
    // Sends the message to every user, last entry first; handlers may remove links. Each
    // user gets its own copy of `argument` (none: an empty one).
    void SendMessage(const MessageIdentifier& message);
    void SendMessage(const MessageIdentifier& message, const MessageData& argument);

    size_t GetSize() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t i) const { return m_Entries[i]; }
    ::Object* GetOwner() const { return m_Owner; }
    ::Object* GetTargetOwner(size_t i) const;

private:
    ::Object* m_Owner;
    std::vector<Entry> m_Entries;
};
