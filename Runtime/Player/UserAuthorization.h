#pragma once
// Requests for the user's permission to use the camera or the microphone. The kinds granted at
// start are the setting "authorization.initially_granted" (a bit set: 1 camera, 2 microphone;
// default 3, both). A request for kinds not yet granted stays pending: the shell's prompt
// (platform/shell ShellAuthorization.h) answers it a few frames later, or the user answers
// through the dialog the immediate GUI shows meanwhile (UpdateUserAuthorizationDialog).
// Main thread.

#include <cstdint>
#include <functional>

class Object;

enum UserAuthorization : int32_t
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

class UserAuthorizationManager
{
public:
    UserAuthorizationManager();
    // A request still pending is dropped and the shell's prompt goes (the player's clean-up).
    ~UserAuthorizationManager();
    UserAuthorizationManager(const UserAuthorizationManager&) = delete;
    UserAuthorizationManager& operator=(const UserAuthorizationManager&) = delete;

    // Files a request for the kinds: granted already, `completion` runs at once; else the
    // request waits for an answer and `completion` runs with it.
    void RequestUserAuthorization(int32_t modes, std::function<void()> completion);
    // The user's answer: allowed adds the requested kinds to the granted ones; the request
    // is cleared and its completion runs.
    void ReplyToRequest(bool allowed);
    // One frame: the shell's prompt answers a pending request when its time has come.
    void Update();
    int32_t GetRequestedModes() const { return m_RequestedModes; }
    int32_t GetAuthorizedModes() const { return m_AuthorizedModes; }
    [[nodiscard]] bool HasUserAuthorization(int32_t modes) const
    {
        return (m_AuthorizedModes & modes) == modes;
    }
    // The dialog game object's instance ID (0: none).
    int32_t GetDialogID() const { return m_Dialog; }
    void SetDialogID(int32_t id) { m_Dialog = id; }

private:
    int32_t m_AuthorizedModes = 3;
    int32_t m_RequestedModes = 0;
    std::function<void()> m_PendingOperation;
    int32_t m_Dialog = 0;
};

// The running player's manager (PlayerRunState.h); null while the player is not started.
UserAuthorizationManager* GetUserAuthorizationManager();
// While a request is pending, the behaviour of the hidden dialog object (made on the first call,
// the components "Transform" and the script "UserAuthorizationDialog") that the immediate GUI
// routes its events to; with none pending (or no player running), the dialog object is destroyed
// and the answer null.
// The answer is the dialog's MonoBehaviour.
Object* UpdateUserAuthorizationDialog();
