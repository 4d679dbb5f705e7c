#include "Runtime/BaseClasses/UserList.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"

#include <algorithm>

void UserListNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::RemoveAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size())
        return;
    const size_t last = m_Entries.size() - 1;
    if (static_cast<size_t>(index) != last)
    {
        Entry moved = m_Entries[last];
        m_Entries[static_cast<size_t>(index)] = moved;
        if (moved.index == -1)
            static_cast<UserListNode*>(moved.target)->m_Index = index;
        else
            static_cast<UserList*>(moved.target)->m_Entries[static_cast<size_t>(moved.index)].index = index;
    }
    m_Entries.pop_back();
}

void UserList::Add(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = static_cast<int32_t>(m_Entries.size());
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddUser(UserList& other)
{
    const int32_t n = static_cast<int32_t>(m_Entries.size());
    const int32_t m = static_cast<int32_t>(other.m_Entries.size());
    m_Entries.push_back(Entry{&other, m});
    other.m_Entries.push_back(Entry{this, n});
}

void UserList::Clear()
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.index == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.target);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(entry.target)->RemoveAt(entry.index);
        }
    }
    m_Entries.clear();
    m_Entries.shrink_to_fit();
}

Object* UserList::GetTargetOwner(size_t i) const
{
    const Entry& entry = m_Entries[i];
    if (entry.index == -1)
        return static_cast<UserListNode*>(entry.target)->GetOwner();
    return static_cast<UserList*>(entry.target)->GetOwner();
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    SendMessage(message, MessageData());
}

void UserList::SendMessage(const MessageIdentifier& message, const MessageData& argument)
{
    size_t count = m_Entries.size();
    while (count > 0)
    {
        if (Object* owner = GetTargetOwner(count - 1))
        {
            MessageData data = argument;
            owner->SendMessage(message, data);
        }
        count = std::min(count - 1, m_Entries.size());
    }
}
