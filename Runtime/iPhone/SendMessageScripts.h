#pragma once
// What the send-message queue needs of the script bridge, in a narrow form the bridge
// fills when it starts. Objects are named by instance ID (0 for none).
//
// While the slot is empty the queue finds no object, so every record reports "not found".

#include <cstdint>
#include <string>

class SendMessageScripts
{
public:
    virtual ~SendMessageScripts() = default;

    // The active game object with that name, or at that slash-separated path (a leading
    // '/' anchors the first element at a root object); 0 when there is none. The empty
    // name finds nothing.
    virtual int32_t FindActiveGameObject(const std::string& nameOrPath) = 0;
    // False once the game object was destroyed.
    [[nodiscard]] virtual bool GameObjectExists(int32_t gameObject) = 0;
    // Its components in component order; read again after every call, because a script
    // may add or remove components.
    virtual int GetComponentCount(int32_t gameObject) = 0;
    // The component at that index when it is a script behaviour with a live script
    // instance (enabled or not), else 0.
    virtual int32_t GetScriptBehaviourAt(int32_t gameObject, int index) = 0;
    // Whether the behaviour's script class or one of its parents has a method of that name.
    [[nodiscard]] virtual bool ClassHasMethod(int32_t behaviour, const std::string& method) = 0;
    // Calls the method with the text as its one argument (a method without parameters is
    // called without it); errors inside are the bridge's to log.
    virtual void InvokeWithString(int32_t behaviour, const std::string& method,
                                  const std::string& argument) = 0;
};

// The slot. The object is not owned and must outlive its installation (null empties it).
void SetSendMessageScripts(SendMessageScripts* scripts);
SendMessageScripts* GetSendMessageScripts();

// Every script behaviour on the game object whose class has the method gets the call, in
// component order; stops when a call destroyed the game object. True when at least one
// method was found.
[[nodiscard]] bool SendMessageToScripts(SendMessageScripts& scripts, int32_t gameObject,
                                        const std::string& method, const std::string& argument);
