#include "Runtime/Player/UserAuthorization.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/PlayerRunState.h"
#include "base/Utilities/Settings.h"
#include "platform/shell/ShellAuthorization.h"

#include <utility>

namespace
{
constexpr int32_t kBothKinds = kUserAuthorizationWebCam | kUserAuthorizationMicrophone;

int32_t InitiallyGranted()
{
    return int32_t(Settings::GetInt("authorization.initially_granted", kBothKinds) & kBothKinds);
}
} // namespace

UserAuthorizationManager::UserAuthorizationManager() : m_AuthorizedModes(InitiallyGranted()) {}

UserAuthorizationManager::~UserAuthorizationManager()
{
    CancelShellAuthorization();
}

void UserAuthorizationManager::RequestUserAuthorization(int32_t modes, std::function<void()> completion)
{
    const int32_t requested = modes & kBothKinds;
    if ((requested & ~m_AuthorizedModes) == 0)
    {
        if (completion)
            completion();
        return;
    }
    m_RequestedModes = requested;
    m_PendingOperation = std::move(completion);
    RequestShellAuthorization(requested);
}

void UserAuthorizationManager::ReplyToRequest(bool allowed)
{
    if (allowed)
        m_AuthorizedModes |= m_RequestedModes;
    m_RequestedModes = 0;
    CancelShellAuthorization();
    if (m_PendingOperation)
    {
        std::function<void()> operation = std::move(m_PendingOperation);
        m_PendingOperation = nullptr;
        operation();
    }
}

void UserAuthorizationManager::Update()
{
    bool allowed = false;
    if (m_RequestedModes != 0 && PumpShellAuthorization(allowed))
        ReplyToRequest(allowed);
}

UserAuthorizationManager* GetUserAuthorizationManager()
{
    PlayerRunState* state = GetPlayerRunState();
    return state != nullptr ? &state->m_Authorization : nullptr;
}

Object* UpdateUserAuthorizationDialog()
{
    UserAuthorizationManager* running = GetUserAuthorizationManager();
    if (running == nullptr)
        return nullptr;
    UserAuthorizationManager& manager = *running;
    Object* found = PPtrToObject(manager.GetDialogID());
    auto* dialog = found != nullptr && found->IsDerivedFromClassID(ClassID(GameObject))
                       ? static_cast<Zemra::GameObject*>(found)
                       : nullptr;
    if (manager.GetRequestedModes() == 0)
    {
        if (dialog != nullptr)
            Zemra::DestroyObjectHighLevel(dialog);
        manager.SetDialogID(0);
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = Zemra::CreateGameObjectWithHideFlags("", true, 1, {"Transform", "UserAuthorizationDialog"});
        manager.SetDialogID(dialog != nullptr ? dialog->GetInstanceID() : 0);
    }
    if (dialog == nullptr)
        return nullptr;
    return dialog->QueryComponentByExactClassId(ClassID(MonoBehaviour));
}
