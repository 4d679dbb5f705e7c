#include "game/Framework/GlobalUpdate.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Framework/FrameworkState.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <algorithm>
#include <exception>
#include <utility>

ZRT_BEGIN_CLASS(GlobalUpdate, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(getUIUpdate);
    ZRT_METHOD(InstantiateGo);
ZRT_END_CLASS()

namespace
{
constexpr int64_t kDefaultActionCapacity = 1024;
constexpr int64_t kDefaultLogLineCapacity = 256;

void ReadCapacities(FrameworkActionQueue& queue) REQUIRES(queue.m_Lock)
{
    if (queue.m_ActionCapacity != 0)
        return;
    queue.m_ActionCapacity =
        size_t(Settings::GetIntInRange("game.main_queue_capacity", kDefaultActionCapacity, 1, INT32_MAX));
    queue.m_LogLineCapacity =
        size_t(Settings::GetIntInRange("game.log_queue_capacity", kDefaultLogLineCapacity, 1, INT32_MAX));
}

// An action's failure is logged and ends only that action.
void RunCaught(const GlobalUpdate::Action& action)
{
    try
    {
        action();
    }
    catch (const std::exception&)
    {
        ZemraEngine::Debug::Log("GlobalUpdate处理错误 跳出循环");
    }
}
} // namespace

bool GlobalUpdate::Add(Action action)
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
    {
        WarningString("GlobalUpdate: the game is not running; the action is dropped");
        return false;
    }
    FrameworkActionQueue& queue = state->m_Queue;
    bool warn = false;
    {
        Mutex::AutoLock lock(queue.m_Lock);
        ReadCapacities(queue);
        if (queue.getForUIRun.size() < queue.m_ActionCapacity)
        {
            queue.getForUIRun.push_back(std::move(action));
            queue.m_Overflowing = false;
            return true;
        }
        warn = !queue.m_Overflowing;
        queue.m_Overflowing = true;
    }
    // Outside the lock: the log may show lines through this queue.
    if (warn)
        WarningString("GlobalUpdate: the main-thread queue is full; actions are dropped until it drains");
    return false;
}

void GlobalUpdate::AddLogLine(Action action)
{
    // Without the game the line is only in the engine's log.
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return;
    FrameworkActionQueue& queue = state->m_Queue;
    Mutex::AutoLock lock(queue.m_Lock);
    ReadCapacities(queue);
    if (queue.m_LogLines.size() >= queue.m_LogLineCapacity)
        queue.m_LogLines.pop_front();
    queue.m_LogLines.push_back(std::move(action));
}

void GlobalUpdate::Start()
{
    // The first tick now, then one every kTickSeconds. (A repeating invoke with no delay
    // would start a second in the past and catch up ten ticks at once.)
    getUIUpdate();
    InvokeRepeating("getUIUpdate", kTickSeconds, kTickSeconds);
}

void GlobalUpdate::getUIUpdate()
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return;
    FrameworkActionQueue& queue = state->m_Queue;
    bool haveAction = false;
    Action action;
    std::deque<Action> logLines;
    {
        Mutex::AutoLock lock(queue.m_Lock);
        if (!queue.getForUIRun.empty())
        {
            action = std::move(queue.getForUIRun.front());
            queue.getForUIRun.pop_front();
            haveAction = true;
        }
        logLines.swap(queue.m_LogLines);
    }
    if (haveAction)
    {
        if (action)
            RunCaught(action);
        else
            ZemraEngine::Debug::LogError("此消息为null");
    }
    for (const Action& line : logLines)
        if (line)
            RunCaught(line);
}

size_t GlobalUpdate::Count()
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return 0;
    FrameworkActionQueue& queue = state->m_Queue;
    Mutex::AutoLock lock(queue.m_Lock);
    return queue.getForUIRun.size();
}

size_t GlobalUpdate::LogLineCount()
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return 0;
    FrameworkActionQueue& queue = state->m_Queue;
    Mutex::AutoLock lock(queue.m_Lock);
    return queue.m_LogLines.size();
}

ZemraEngine::Object* GlobalUpdate::InstantiateGo(ZemraEngine::Object* obj)
{
    if (!ZemraEngine::Object::Alive(obj))
    {
        ZemraEngine::Debug::LogError("GlobalUpdate.InstantiateGo: there is no object to instantiate");
        return nullptr;
    }
    ZemraEngine::Object* copy = ZemraEngine::Object::Instantiate(obj);
    if (ZemraEngine::Object::Alive(copy))
        ZemraEngine::Object::DontDestroyOnLoad(copy);
    return copy;
}
