#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectModelState.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
struct MessageNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

MessageForwarder& PendingEntry(ObjectModelState& state, int32_t classId)
{
    if (state.pendingForwarders == nullptr)
        state.pendingForwarders = new std::vector<MessageForwarder>();
    if (state.largestComponentClassId == 0)
    {
        std::vector<int32_t> components;
        FindAllDerivedClasses(ClassID(Component), &components, false);
        if (!components.empty())
            state.largestComponentClassId = components.back();
    }
    std::vector<MessageForwarder>& pending = *state.pendingForwarders;
    const size_t size = static_cast<size_t>(std::max(classId, state.largestComponentClassId)) + 1;
    if (pending.size() < size)
        pending.resize(size);
    return pending[static_cast<size_t>(classId)];
}

// The built table while the object model runs and numbering has run, else null.
MessageHandler* Table()
{
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->messageTable : nullptr;
}

void DeleteMessageTables(ObjectModelState& state)
{
    delete state.messageTable;
    state.messageTable = nullptr;
    delete state.pendingForwarders;
    state.pendingForwarders = nullptr;
    state.largestComponentClassId = 0;
}
} // namespace

MessageData MessageData::FromInt(int32_t value)
{
    MessageData data;
    data.type = kMessageParameterInt;
    data.data.intValue = value;
    return data;
}

MessageData MessageData::FromBool(bool value)
{
    MessageData data;
    data.type = kMessageParameterBool;
    data.data.boolValue = value;
    return data;
}

MessageData MessageData::FromFloat(float value)
{
    MessageData data;
    data.type = kMessageParameterFloat;
    data.data.floatValue = value;
    return data;
}

MessageData MessageData::FromObject(Object* object, int32_t classId)
{
    MessageData data;
    data.type = classId;
    data.data.pointerValue = object;
    return data;
}

MessageIdentifier& RegisterMessage(MessageIdentifier& record, const char* name, int32_t options,
                                   int32_t parameterClassId, const char* scriptParameterTypeName)
{
    record.name = name;
    record.options = options;
    record.parameterClassId = parameterClassId;
    record.scriptParameterTypeName = scriptParameterTypeName;
    record.messageId = -1;
    if (ObjectModelState* state = FindObjectModelState())
    {
        state->registeredMessages.push_back(&record);
        state->numberedMessages.push_back(&record);
    }
    return record;
}

void RegisterFixedMessage(const MessageIdentifier& record)
{
    if (ObjectModelState* state = FindObjectModelState())
    {
        state->registeredMessages.push_back(&record);
        state->numberedMessages.push_back(nullptr);
    }
}

const std::vector<const MessageIdentifier*>& GetRegisteredMessages()
{
    static const std::vector<const MessageIdentifier*> kNone;
    ObjectModelState* state = FindObjectModelState();
    return state != nullptr ? state->registeredMessages : kNone;
}

void FreeRegisteredMessages()
{
    if (ObjectModelState* state = FindObjectModelState())
    {
        state->registeredMessages = {};
        state->numberedMessages = {};
        state->builtinMessagesRegistered = false;
    }
}

// ---------------------------------------------------------------------------------
// MessageForwarder

void MessageForwarder::HandleMessage(Object* receiver, int32_t messageId, MessageData& data) const
{
    if (messageId >= 0 && static_cast<size_t>(messageId) < handlers.size() && handlers[messageId] != nullptr)
        handlers[messageId](receiver, messageId, data);
    else if (generalHandler != nullptr)
        generalHandler(receiver, messageId, data);
}

bool MessageForwarder::HasHandler(const MessageIdentifier& message) const
{
    const int32_t id = message.messageId;
    if (id >= 0 && static_cast<size_t>(id) < handlers.size() && handlers[id] != nullptr)
        return true;
    return generalHandler != nullptr && (message.options & kSendToScripts) != 0;
}

bool MessageForwarder::WillHandle(Object* receiver, const MessageIdentifier& message) const
{
    const int32_t id = message.messageId;
    if (id >= 0 && static_cast<size_t>(id) < handlers.size() && handlers[id] != nullptr)
        return true;
    if (generalHandler == nullptr || (message.options & kSendToScripts) == 0)
        return false;
    return canHandle != nullptr && canHandle(receiver, id);
}

void MessageForwarder::RegisterMessageCallback(int32_t messageId, MessageHandlerFunction handler,
                                               int32_t parameterClassId)
{
    if (messageId < 0)
        return;
    if (handlers.size() < static_cast<size_t>(messageId) + 1)
    {
        handlers.resize(static_cast<size_t>(messageId) + 1, nullptr);
        parameterClassIds.resize(static_cast<size_t>(messageId) + 1, 0);
    }
    handlers[messageId] = handler;
    parameterClassIds[messageId] = parameterClassId;
}

void MessageForwarder::RegisterAllMessagesCallback(MessageHandlerFunction general,
                                                   MessageCanHandleFunction can)
{
    generalHandler = general;
    canHandle = can;
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    const size_t size = std::max(handlers.size(), base.handlers.size());
    handlers.resize(size, nullptr);
    parameterClassIds.resize(size, 0);
    for (size_t i = 0; i < base.handlers.size(); ++i)
    {
        if (handlers[i] == nullptr && base.handlers[i] != nullptr)
        {
            handlers[i] = base.handlers[i];
            parameterClassIds[i] = base.parameterClassIds[i];
        }
    }
    if (generalHandler == nullptr)
    {
        generalHandler = base.generalHandler;
        canHandle = base.canHandle;
    }
}

// ---------------------------------------------------------------------------------
// MessageHandler

bool MessageHandler::HasMessageBit(int32_t classId, int32_t messageId) const
{
    if (!m_Built || classId < 0 || messageId < 0 || classId >= classCount || messageId >= messageCount)
        return false;
    const size_t bit = static_cast<size_t>(messageId) * classCount + classId;
    return (bits[bit / 8] & (1u << (bit % 8))) != 0;
}

void MessageHandler::SetMessageBit(int32_t classId, int32_t messageId, bool handles)
{
    if (!m_Built || classId < 0 || messageId < 0 || classId >= classCount || messageId >= messageCount)
        return;
    const size_t bit = static_cast<size_t>(messageId) * classCount + classId;
    if (handles)
        bits[bit / 8] = static_cast<uint8_t>(bits[bit / 8] | (1u << (bit % 8)));
    else
        bits[bit / 8] = static_cast<uint8_t>(bits[bit / 8] & ~(1u << (bit % 8)));
}

bool MessageHandler::WillHandle(Object* receiver, int32_t classId, int32_t messageId) const
{
    if (!m_Built || classId < 0 || classId >= classCount || messageId < 0 || messageId >= messageCount)
        return false;
    return forwarders[static_cast<size_t>(classId)].WillHandle(receiver,
                                                               messages[static_cast<size_t>(messageId)]);
}

void MessageHandler::HandleMessage(Object* receiver, int32_t classId, int32_t messageId,
                                   MessageData& data) const
{
    forwarders[static_cast<size_t>(classId)].HandleMessage(receiver, messageId, data);
}

void InitMessageHandlerTable()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr)
        return;
    DeleteMessageTables(*state);
    state->messageTable = new MessageHandler();
    state->pendingForwarders = new std::vector<MessageForwarder>();
    MessageHandler& table = *state->messageTable;

    std::map<const char*, const MessageIdentifier*, MessageNameLess> byName;
    for (const MessageIdentifier* record : state->registeredMessages)
    {
        if (record->options & kNotNumbered)
            continue;
        auto [it, inserted] = byName.emplace(record->name, record);
        if (inserted)
            continue;
        const MessageIdentifier& first = *it->second;
        if (first.parameterClassId != record->parameterClassId ||
            first.scriptParameterTypeName != record->scriptParameterTypeName)
        {
            ErrorString(
                std::string("There are conflicting definitions of the message: ") + record->name +
                ". The parameter of one message has to be the same across all definitions of that message.");
        }
        if (first.options != record->options)
            ErrorString(std::string("There are conflicting options of the message: ") + record->name);
    }
    table.messages.resize(byName.size());
    int32_t counter = 0;
    for (const auto& [name, record] : byName)
    {
        table.nameToId[name] = counter;
        table.messages[static_cast<size_t>(counter)] = *record;
        table.messages[static_cast<size_t>(counter)].messageId = counter;
        ++counter;
    }
    for (size_t i = 0; i < state->registeredMessages.size(); ++i)
    {
        const MessageIdentifier& record = *state->registeredMessages[i];
        auto it = table.nameToId.find(record.name);
        if (it == table.nameToId.end() || (record.options & kNotNumbered))
            continue;
        if (MessageIdentifier* numbered = state->numberedMessages[i])
            numbered->messageId = it->second;
        else if (record.messageId != it->second)
            ErrorString(FormatString("The built-in message %s has the fixed ID %d but is numbered %d.",
                                     record.name, record.messageId, it->second));
    }
}

void RegisterMessageHandler(int32_t classId, const MessageIdentifier& message, MessageHandlerFunction handler,
                            int32_t parameterClassId)
{
    ObjectModelState* state = FindObjectModelState();
    if (classId < 0 || state == nullptr)
        return;
    PendingEntry(*state, classId).RegisterMessageCallback(message.messageId, handler, parameterClassId);
}

void RegisterDynamicMessageHandler(int32_t classId, MessageHandlerFunction generalHandler,
                                   MessageCanHandleFunction canHandle)
{
    ObjectModelState* state = FindObjectModelState();
    if (classId < 0 || state == nullptr)
        return;
    PendingEntry(*state, classId).RegisterAllMessagesCallback(generalHandler, canHandle);
}

void BuildMessageHandlerTable()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr)
        return;
    if (state->messageTable == nullptr)
        InitMessageHandlerTable();
    if (state->pendingForwarders == nullptr)
        state->pendingForwarders = new std::vector<MessageForwarder>();
    std::vector<MessageForwarder>& pending = *state->pendingForwarders;
    std::vector<int32_t> all;
    FindAllDerivedClasses(ClassID(Object), &all, false);
    const int32_t classCount = all.empty() ? 1 : all.back() + 1;
    pending.resize(static_cast<size_t>(classCount));

    for (int32_t i = 0; i < classCount; ++i)
    {
        if (FindClassRecord(i) == nullptr)
            continue;
        for (int32_t a = GetSuperClassId(i); a != 0; a = GetSuperClassId(a))
            pending[static_cast<size_t>(i)].AddBaseMessages(pending[static_cast<size_t>(a)]);
    }

    MessageHandler& table = *state->messageTable;
    table.forwarders = pending;
    table.messageCount = static_cast<int32_t>(table.messages.size());
    table.classCount = classCount;
    table.bits.assign((static_cast<size_t>(table.classCount) * table.messageCount + 7) / 8, 0);
    for (int32_t c = 0; c < table.classCount; ++c)
    {
        const MessageForwarder& entry = table.forwarders[static_cast<size_t>(c)];
        for (int32_t m = 0; m < table.messageCount; ++m)
        {
            const MessageIdentifier& message = table.messages[static_cast<size_t>(m)];
            if (!entry.HasHandler(message))
                continue;
            bool set = true;
            if (static_cast<size_t>(m) < entry.handlers.size())
            {
                const int32_t declared = entry.parameterClassIds[static_cast<size_t>(m)];
                if (declared != 0 && declared != message.parameterClassId)
                {
                    ErrorString(FormatString(
                        "The message: %s in the class with classID: %d uses a parameter type that "
                        "is different from the message's parameter type: %d != %d.",
                        message.name, c, declared, message.parameterClassId));
                    set = false;
                }
            }
            if (set)
            {
                const size_t bit = static_cast<size_t>(m) * table.classCount + c;
                table.bits[bit / 8] = static_cast<uint8_t>(table.bits[bit / 8] | (1u << (bit % 8)));
            }
        }
    }
    table.m_Built = true;
    pending.clear();
}

void SetMessageHandledByClass(int32_t classId, const MessageIdentifier& message, bool handled)
{
    MessageHandler* built = Table();
    if (built == nullptr || !built->m_Built)
        return;
    MessageHandler& table = *built;
    const int32_t messageId = message.messageId;
    if (classId < 0 || classId >= table.classCount || messageId < 0 || messageId >= table.messageCount)
        return;
    if (handled && !table.forwarders[static_cast<size_t>(classId)].HasHandler(message))
        return;
    const size_t bit = static_cast<size_t>(messageId) * table.classCount + classId;
    const auto mask = static_cast<uint8_t>(1u << (bit % 8));
    table.bits[bit / 8] =
        static_cast<uint8_t>(handled ? (table.bits[bit / 8] | mask) : (table.bits[bit / 8] & ~mask));
}

void CleanupMessageHandlerTable()
{
    if (ObjectModelState* state = FindObjectModelState())
        DeleteMessageTables(*state);
}

MessageHandler* GetMessageHandlerTable()
{
    return Table();
}

const char* GetMessageName(int32_t messageId)
{
    const MessageHandler* table = Table();
    if (table == nullptr || messageId < 0 || static_cast<size_t>(messageId) >= table->messages.size())
        return nullptr;
    return table->messages[static_cast<size_t>(messageId)].name;
}

int32_t GetMessageParameterClassId(int32_t messageId)
{
    const MessageHandler* table = Table();
    if (table == nullptr || messageId < 0 || static_cast<size_t>(messageId) >= table->messages.size())
        return 0;
    return table->messages[static_cast<size_t>(messageId)].parameterClassId;
}

MessageIdentifier GetMessageRecord(int32_t messageId)
{
    const MessageHandler* table = Table();
    if (table == nullptr || messageId < 0 || static_cast<size_t>(messageId) >= table->messages.size())
        return MessageIdentifier();
    return table->messages[static_cast<size_t>(messageId)];
}

void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data)
{
    ASSERT_MAIN_THREAD("Sending a message");
    const MessageHandler* table = Table();
    if (table == nullptr)
        return;
    const int32_t classId = object.GetCachedClassID();
    if (table->HasMessageBit(classId, message.messageId))
        table->HandleMessage(&object, classId, message.messageId, data);
}

void Object::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    SendMessageToObject(*this, message, data);
}
