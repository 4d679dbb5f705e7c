#pragma once
// Engine messages: named records numbered at start-up, per-class native handlers that
// derived classes inherit, and a message x class bit table that decides delivery in
// one bit test. Script behaviours receive messages through one dynamic handler.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

// Parameter kinds carried by messages (besides 0 and class IDs).
enum MessageParameterKind : int32_t
{
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptingObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocity = 100005,
    kMessageParameterRootMotion = 100006,
    kMessageParameterCollision2D = 100007,
};

// Message options.
enum MessageOptions : int32_t
{
    kSendToScripts = 1,
    kDontSendToScripts = 0,
    kNotNumbered = 2, // takes no part in numbering and dispatch
    kSendToScriptsOnlyIfEnabled = 4,
};

struct MessageIdentifier
{
    const char* name = nullptr;
    const char* scriptParameterTypeName = nullptr;
    int32_t messageId = -1;
    int32_t parameterClassId = 0;
    int32_t options = 0;
};

struct MessageData
{
    int32_t type = 0;
    union
    {
        int32_t intValue;
        bool boolValue;
        float floatValue;
        void* pointerValue;
        uint64_t raw;
    } data = {};
    void* scriptingObject = nullptr;

    static MessageData FromInt(int32_t value);
    static MessageData FromBool(bool value);
    static MessageData FromFloat(float value);
    static MessageData FromObject(Object* object, int32_t classId);
};

using MessageHandlerFunction = void (*)(Object* receiver, int32_t messageId, MessageData& data);
using MessageCanHandleFunction = bool (*)(Object* receiver, int32_t messageId);

// The registered messages belong to the running object model: registering outside a run only
// fills the record. Numbering writes the IDs of records registered here; a built-in record's ID
// is fixed (MessageIdentifiers.h), so a further definition may repeat a built-in name; a new
// name that would move the built-in IDs is logged as an error by numbering.
MessageIdentifier& RegisterMessage(MessageIdentifier& record, const char* name, int32_t options,
                                   int32_t parameterClassId, const char* scriptParameterTypeName);
// Appends a built-in record whose ID numbering already gives it.
void RegisterFixedMessage(const MessageIdentifier& record);
const std::vector<const MessageIdentifier*>& GetRegisteredMessages();
void FreeRegisteredMessages();

class MessageForwarder
{
public:
    void HandleMessage(Object* receiver, int32_t messageId, MessageData& data) const;
    [[nodiscard]] bool HasHandler(const MessageIdentifier& message) const;
    [[nodiscard]] bool WillHandle(Object* receiver, const MessageIdentifier& message) const;
    void RegisterMessageCallback(int32_t messageId, MessageHandlerFunction handler, int32_t parameterClassId);
    void RegisterAllMessagesCallback(MessageHandlerFunction generalHandler,
                                     MessageCanHandleFunction canHandle);
    void AddBaseMessages(const MessageForwarder& base);

    std::vector<MessageHandlerFunction> handlers;
    std::vector<int32_t> parameterClassIds;
    MessageHandlerFunction generalHandler = nullptr;
    MessageCanHandleFunction canHandle = nullptr;
};

class MessageHandler
{
public:
    [[nodiscard]] bool HasMessageBit(int32_t classId, int32_t messageId) const;
    // Switches whether the class handles the message (an area that must not hear its own
    // writes turns its handlers off around them); ignored before the build and out of range.
    void SetMessageBit(int32_t classId, int32_t messageId, bool handles);
    [[nodiscard]] bool WillHandle(Object* receiver, int32_t classId, int32_t messageId) const;
    void HandleMessage(Object* receiver, int32_t classId, int32_t messageId, MessageData& data) const;
    int32_t GetMessageCount() const { return messageCount; }
    int32_t GetClassCount() const { return classCount; }
    [[nodiscard]] bool IsBuilt() const { return m_Built; }

    std::vector<MessageIdentifier> messages;
    std::map<std::string, int32_t> nameToId;
    std::vector<MessageForwarder> forwarders;
    int32_t classCount = 0;
    int32_t messageCount = 0;
    std::vector<uint8_t> bits;
    bool m_Built = false;
};

// Start-up: numbering (after the class registration pass), handler registration (class
// start-up callbacks), then the build (start of the graphics side). Shutdown frees it.
void InitMessageHandlerTable();
void RegisterMessageHandler(int32_t classId, const MessageIdentifier& message, MessageHandlerFunction handler,
                            int32_t parameterClassId);
void RegisterDynamicMessageHandler(int32_t classId, MessageHandlerFunction generalHandler,
                                   MessageCanHandleFunction canHandle);
void BuildMessageHandlerTable();
// Switches delivery of one message to one class on or off in the built table (the classes
// derived from it keep their own bits). A class without a handler for the message is never
// switched on. Nothing before the build.
void SetMessageHandledByClass(int32_t classId, const MessageIdentifier& message, bool handled);
void CleanupMessageHandlerTable();
MessageHandler* GetMessageHandlerTable();

const char* GetMessageName(int32_t messageId);
int32_t GetMessageParameterClassId(int32_t messageId);
MessageIdentifier GetMessageRecord(int32_t messageId);

// Delivers the message when the object's class handles it; otherwise nothing.
void SendMessageToObject(Object& object, const MessageIdentifier& message, MessageData& data);
