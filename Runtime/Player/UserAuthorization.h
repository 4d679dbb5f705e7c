#pragma once
// Requests for the user's permission to use the camera or the microphone. Nothing is
// granted at start. This platform has no permission dialog: a request is answered at once,
// granted when the setting "authorization.granted" (a bit set: 1 camera, 2 microphone)
// holds every kind asked for, refused otherwise. Main thread.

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
    // Files a request for the kinds and answers it; `completion` runs with the answer given.
    void RequestUserAuthorization(int32_t modes, std::function<void()> completion);
    // The user's answer: allowed adds the requested kinds to the granted ones; the request
    // is cleared and its completion runs.
    void ReplyToRequest(bool allowed);
    int32_t GetRequestedModes() const { return m_RequestedModes; }
    int32_t GetAuthorizedModes() const { return m_AuthorizedModes; }
    bool HasUserAuthorization(int32_t modes) const { return (m_AuthorizedModes & modes) == modes; }
    // Back to nothing granted or requested (start-up, tests).
    void Reset();

private:
    int32_t m_AuthorizedModes = 0;
    int32_t m_RequestedModes = 0;
    std::function<void()> m_PendingOperation;
};

UserAuthorizationManager& GetUserAuthorizationManager();
// The behaviour of the permission dialog the immediate GUI would route its events to; no
// request stays pending here, so there is never one: null.
Object* UpdateUserAuthorizationDialog();
