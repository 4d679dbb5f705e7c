#include "Runtime/Player/UserAuthorization.h"

#include "base/Utilities/Settings.h"

#include <utility>

void UserAuthorizationManager::RequestUserAuthorization(int32_t modes, std::function<void()> completion)
{
    m_RequestedModes = modes & (kUserAuthorizationWebCam | kUserAuthorizationMicrophone);
    m_PendingOperation = std::move(completion);
    const int64_t granted = Settings::GetInt("authorization.granted", 0);
    ReplyToRequest((static_cast<int64_t>(m_RequestedModes) & ~granted) == 0);
}

void UserAuthorizationManager::ReplyToRequest(bool allowed)
{
    if (allowed)
        m_AuthorizedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    if (m_PendingOperation)
    {
        std::function<void()> operation = std::move(m_PendingOperation);
        m_PendingOperation = nullptr;
        operation();
    }
}

void UserAuthorizationManager::Reset()
{
    m_AuthorizedModes = 0;
    m_RequestedModes = 0;
    m_PendingOperation = nullptr;
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager manager;
    return manager;
}

Object* UpdateUserAuthorizationDialog()
{
    return nullptr;
}
