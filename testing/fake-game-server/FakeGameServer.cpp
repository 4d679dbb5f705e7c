#include "testing/fake-game-server/FakeGameServer.h"

#include "game/Net/FrameReassembly.h"
#include "game/Net/SocketCalculate.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"
#include "testing/LoopbackListener.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace FakeGameServer
{
namespace
{
// Client frames larger than this close the client, in bytes.
constexpr int32_t kMaxClientFrameLength = 16 * 1024 * 1024;
// The longest the server thread sleeps when nothing is scheduled.
constexpr int kIdlePollMilliseconds = 1000;
// How long the listener is left alone after an accept found no descriptor free.
constexpr int kAcceptPauseMilliseconds = 100;

// A whole decimal number with an optional sign, nothing else.
bool ParseWholeNumber(const std::string& text, int64_t& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    number = parsed;
    return true;
}

// A JSON object's members as text: strings as they are, numbers in their JSON form; none for
// text that is not an object.
std::map<std::string, std::string> JsonMembers(const std::string& text)
{
    std::map<std::string, std::string> members;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_object())
    {
        for (const auto& [key, value] : json.items())
        {
            if (value.is_string())
                members[key] = value.get<std::string>();
            else if (value.is_number())
                members[key] = value.dump();
        }
    }
    return members;
}
} // namespace

struct FakeGameServer::Connection
{
    struct Write
    {
        Clock::time_point NotBefore;
        ByteArray Bytes;
        bool Close = false;
        bool Continuation = false; // a later piece of a split write
        size_t Sent = 0;           // the bytes already gone, when the client's socket filled
    };

    int Id = 0;
    int Socket = -1;
    SocketClass::FrameReassembly Reassembly{kMaxClientFrameLength};
    std::deque<Write> Writes;                                        // in order; the front leaves first
    std::vector<std::pair<Clock::time_point, ScriptAction>> Delayed; // run when due
    std::set<std::string> Rooms;                                     // joined by its rules' "join"
    std::map<std::string, std::string> Own;                          // the script's "own" values
    // The client reads too slowly for the front write to leave now: the loop waits until its
    // socket takes more, and serves the other clients meanwhile.
    bool WaitingToWrite = false;
};

FakeGameServer::FakeGameServer(Script script) : m_Script(std::move(script)), m_Values(m_Script.Values) {}

std::unique_ptr<FakeGameServer> FakeGameServer::StartScripted(const std::string& text, std::string& error)
{
    Script script;
    if (!ParseScript(text, script, error))
        return nullptr;
    auto server = std::make_unique<FakeGameServer>(std::move(script));
    if (!server->Start())
    {
        error = "the fake game server cannot listen";
        return nullptr;
    }
    return server;
}

FakeGameServer::~FakeGameServer()
{
    Stop();
}

bool FakeGameServer::Start(uint16_t port)
{
    if (m_Thread.joinable())
    {
        ErrorString("Fake game server already started");
        return false;
    }
    // Loopback only, whatever the caller wants.
    m_ListenSocket = Testing::ListenOnLoopback(port, 16, m_Port);
    if (m_ListenSocket < 0)
    {
        ErrorString(
            FormatString("Fake game server: cannot listen on 127.0.0.1:%u: %s", port, std::strerror(errno)));
        return false;
    }
    m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const Clock::time_point started = Clock::now();
    m_Clocks.clear();
    for (const ScriptRule& rule : m_Script.Rules)
        if (rule.trigger == ScriptRule::Trigger::Every)
            m_Clocks.emplace_back(&rule, started + std::chrono::milliseconds(rule.OffsetMilliseconds));
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = false;
        m_Running = true;
    }
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void FakeGameServer::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
        m_Running = false;
    }
    m_Changed.notify_all(); // a web call waiting for its rules returns
    Wake();
    m_Thread.join();
    for (auto& connection : m_Connections)
        CloseConnection(*connection);
    m_Connections.clear();
    close(m_ListenSocket);
    close(m_WakeFd);
    m_ListenSocket = -1;
    m_WakeFd = -1;
}

void FakeGameServer::Wake()
{
    const uint64_t one = 1;
    if (m_WakeFd >= 0)
        (void)!write(m_WakeFd, &one, sizeof(one));
}

void FakeGameServer::Push(const ScriptAction& action)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Pushed.push_back(action);
    }
    Wake();
}

std::map<std::string, std::string> FakeGameServer::WebCall(const std::string& operation,
                                                           std::map<std::string, std::string> members,
                                                           const std::string& json)
{
    members.merge(JsonMembers(json));
    std::unique_lock<std::mutex> lock(m_Lock);
    m_WebCalls.emplace_back(operation, std::move(members));
    const uint64_t ticket = ++m_WebCallsGiven;
    if (!m_Running)
        return {}; // run when the server starts
    lock.unlock();
    Wake();
    lock.lock();
    // Bounded, so that a server thread stuck elsewhere cannot hang the caller for good.
    m_Changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_WebCallsRun >= ticket || !m_Running; });
    return m_ValuesAfterWebCalls;
}

bool FakeGameServer::EncodeFrame(const FakeFrame& frame, ByteArray& bytes) const
{
    const std::string key = m_Script.Encrypt ? SocketClass::SocketCalculate::PayloadKey() : std::string();
    Expected<ByteArray> built =
        SocketClass::SocketCalculate::PackageMyMessage(frame.MainID, frame.Payload, m_Script.Encrypt, key);
    if (!built)
    {
        ErrorString("Fake game server cannot encode a frame: " + built.Error());
        return false;
    }
    bytes = std::move(*built);
    SocketClass::WriteInt32LE(bytes.data() + 8, frame.AssistantID);
    return true;
}

void FakeGameServer::Run()
{
    for (;;)
    {
        std::vector<ScriptAction> pushed;
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> webCalls;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (m_Stopping)
                return;
            pushed.swap(m_Pushed);
            webCalls.swap(m_WebCalls);
        }
        for (const ScriptAction& action : pushed)
        {
            for (auto& connection : m_Connections)
                Execute(*connection, action);
        }
        // Each call runs the first rule of its operation whose conditions hold.
        for (const auto& call : webCalls)
        {
            const std::string& operation = call.first;
            const std::map<std::string, std::string>& members = call.second;
            const auto rule =
                std::find_if(m_Script.Rules.begin(), m_Script.Rules.end(),
                             [&](const ScriptRule& candidate)
                             {
                                 return candidate.trigger == ScriptRule::Trigger::Web &&
                                        candidate.Name == operation &&
                                        std::all_of(candidate.Conditions.begin(), candidate.Conditions.end(),
                                                    [&](const ScriptCondition& condition)
                                                    { return ConditionHolds(condition, members, m_Values); });
                             });
            if (rule != m_Script.Rules.end())
                for (const ScriptAction& action : rule->Actions)
                    ChangeValue(action, members);
        }
        if (!webCalls.empty())
        {
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_WebCallsRun += webCalls.size();
                m_ValuesAfterWebCalls = ValuesNow();
            }
            m_Changed.notify_all();
        }

        // Due clock runs, delayed actions and writes; then sleep until the next one or until input.
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::milliseconds(kIdlePollMilliseconds);
        for (auto& [rule, due] : m_Clocks)
        {
            if (due <= now)
            {
                due += std::chrono::milliseconds(rule->PeriodMilliseconds);
                RunEvery(*rule);
                std::lock_guard<std::mutex> lock(m_Lock);
                ++m_ClockRuns[rule->Name];
            }
            next = std::min(next, due);
        }
        for (auto& connection : m_Connections)
        {
            auto& delayed = connection->Delayed;
            for (size_t i = 0; i < delayed.size();)
            {
                if (delayed[i].first <= now)
                {
                    const ScriptAction action = std::move(delayed[i].second);
                    delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
                    Execute(*connection, action);
                }
                else
                    next = std::min(next, delayed[i++].first);
            }
            if (connection->Socket >= 0 && FlushDue(*connection, now) && !connection->Writes.empty() &&
                !connection->WaitingToWrite)
                next = std::min(next, connection->Writes.front().NotBefore);
        }
        m_Connections.erase(std::remove_if(m_Connections.begin(), m_Connections.end(),
                                           [](const auto& connection) { return connection->Socket < 0; }),
                            m_Connections.end());

        // After an accept that found no descriptor free, the waiting client stays in the backlog
        // and keeps the listener readable: it is watched again only after a pause, or the loop
        // would spin on it for as long as the process stays at its cap.
        const bool acceptPaused = now < m_AcceptAgainAt;
        if (acceptPaused)
            next = std::min(next, m_AcceptAgainAt);
        CountPending();
        m_Passes.fetch_add(1, std::memory_order_relaxed);
        std::vector<pollfd> waitFor;
        waitFor.push_back(pollfd{m_WakeFd, POLLIN, 0});
        waitFor.push_back(pollfd{acceptPaused ? -1 : m_ListenSocket, POLLIN, 0});
        for (auto& connection : m_Connections)
            waitFor.push_back(
                pollfd{connection->Socket, short(POLLIN | (connection->WaitingToWrite ? POLLOUT : 0)), 0});
        // Rounded up: a wait cut to 0 ms would spin through the last millisecond before a due time.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        const int ready = poll(waitFor.data(), waitFor.size(), static_cast<int>(std::max<int64_t>(wait, 0)));
        if (ready <= 0)
            continue;
        if (waitFor[0].revents != 0)
        {
            uint64_t count;
            (void)!read(m_WakeFd, &count, sizeof(count));
        }
        if (waitFor[1].revents & POLLIN)
            Accept();
        // A socket that takes more bytes is written on the next pass.
        for (size_t i = 2; i < waitFor.size(); ++i)
        {
            if ((waitFor[i].revents & ~POLLOUT) != 0)
                ReadFrom(*m_Connections[i - 2]);
        }
        CountPending();
    }
}

void FakeGameServer::CountPending()
{
    size_t pending = 0;
    for (const auto& connection : m_Connections)
        if (connection->Socket >= 0)
            pending += connection->Delayed.size() + connection->Writes.size();
    m_Pending.store(pending, std::memory_order_release);
}

void FakeGameServer::Accept()
{
    // Non-blocking: a client that reads slowly cannot hold up the server's writes to the others.
    const int socket = accept4(m_ListenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0)
    {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        {
            if (m_AcceptAgainAt == Clock::time_point())
                LogString(std::string("fake game server: a client waits: no connection can be taken (") +
                          std::strerror(errno) + ")");
            m_AcceptAgainAt = Clock::now() + std::chrono::milliseconds(kAcceptPauseMilliseconds);
        }
        return;
    }
    m_AcceptAgainAt = Clock::time_point();
    // Every piece of a split write leaves as its own segment.
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    auto connection = std::make_unique<Connection>();
    connection->Socket = socket;
    for (const std::string& name : m_Script.Own)
        connection->Own[name] = m_Script.Values.at(name);
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        connection->Id = ++m_Accepted;
        ++m_Open;
    }
    m_Changed.notify_all();
    Connection& added = *connection;
    m_Connections.push_back(std::move(connection));
    for (const ScriptRule& rule : m_Script.Rules)
    {
        if (rule.trigger == ScriptRule::Trigger::Connect)
        {
            RunActions(added, rule.Actions, {});
            break;
        }
    }
}

bool FakeGameServer::ReadFrom(Connection& connection)
{
    if (connection.Socket < 0)
        return false;
    uint8_t buffer[4096];
    const ssize_t received = recv(connection.Socket, buffer, sizeof(buffer), 0);
    if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    if (received <= 0)
    {
        CloseConnection(connection);
        return false;
    }
    std::vector<ByteArray> frames;
    const Status added = connection.Reassembly.MsgAdd(buffer, static_cast<size_t>(received), frames);
    for (const ByteArray& frame : frames)
        HandleFrame(connection, frame);
    if (!added)
    {
        ErrorString(
            FormatString("Fake game server closed client %d: %s", connection.Id, added.Error().c_str()));
        CloseConnection(connection);
        return false;
    }
    return true;
}

void FakeGameServer::HandleFrame(Connection& connection, const ByteArray& frame)
{
    const std::string key = m_Script.Encrypt ? SocketClass::SocketCalculate::PayloadKey() : std::string();
    Expected<SocketClass::MessageStruct> decoded =
        SocketClass::SocketCalculate::UnzipMyMessage(frame.data(), frame.size(), m_Script.Encrypt, key);
    if (!decoded)
    {
        ErrorString(FormatString("Fake game server dropped a frame of client %d: %s", connection.Id,
                                 decoded.Error().c_str()));
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            ++m_Dropped;
            ++m_Handled;
        }
        m_Changed.notify_all();
        return;
    }
    const SocketClass::MessageStruct& message = *decoded;
    ReceivedFrame received{connection.Id, message.MainID, message.AssistantID, message.Data};

    const std::map<std::string, std::string> members = JsonMembers(received.Text());
    const std::map<std::string, std::string> values = ValuesNow(&connection);
    const ScriptRule* matched = nullptr;
    // The game writes 25355 into every frame it sends: a frame with another is none of the game's,
    // and a server answers it with nothing.
    const bool fromTheGame = message.AssistantID == SocketClass::SocketCalculate::kClientAssistantID;
    if (!fromTheGame)
        ErrorString(FormatString("Fake game server answers no frame of client %d with AssistantID %d, not %d "
                                 "(MainID %d)",
                                 connection.Id, message.AssistantID,
                                 SocketClass::SocketCalculate::kClientAssistantID, message.MainID));
    for (const ScriptRule& rule : m_Script.Rules)
    {
        if (!fromTheGame)
            break;
        if (rule.trigger != ScriptRule::Trigger::Expect || rule.MainID != message.MainID)
            continue;
        if (std::all_of(rule.Conditions.begin(), rule.Conditions.end(),
                        [&](const ScriptCondition& condition)
                        { return ConditionHolds(condition, members, values); }))
        {
            matched = &rule;
            break;
        }
    }
    received.Answered = matched != nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        received.Recorded = std::chrono::steady_clock::now();
        m_Received.push_back(received);
    }
    m_Changed.notify_all();
    if (matched != nullptr)
        RunActions(connection, matched->Actions, members);
    // Its answers count as pending before it counts as handled.
    CountPending();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        ++m_Handled;
    }
    m_Changed.notify_all();
}

void FakeGameServer::RunActions(Connection& connection, const std::vector<ScriptAction>& actions,
                                const std::map<std::string, std::string>& members)
{
    for (const ScriptAction& action : actions)
    {
        if (action.kind == ScriptAction::Kind::Set || action.kind == ScriptAction::Kind::Add)
            ChangeValue(action, members, &connection);
        else if (action.kind == ScriptAction::Kind::Join)
            connection.Rooms.insert(action.Name);
        else if (action.kind == ScriptAction::Kind::Leave)
            connection.Rooms.erase(action.Name);
        else if (!action.Others.empty())
        {
            const ScriptAction filled = Filled(action, members, &connection);
            for (auto& other : m_Connections)
                if (other.get() != &connection && other->Rooms.count(action.Others) != 0)
                    Execute(*other, filled);
        }
        else
            Execute(connection, Filled(action, members, &connection));
    }
}

void FakeGameServer::RunEvery(const ScriptRule& rule)
{
    // A run whose values do not hold does nothing; the clock goes on.
    const std::map<std::string, std::string> values = ValuesNow();
    if (!std::all_of(rule.Conditions.begin(), rule.Conditions.end(),
                     [&](const ScriptCondition& condition) { return ConditionHolds(condition, {}, values); }))
        return;
    auto reached = [&](const Connection& connection)
    { return connection.Socket >= 0 && (rule.Room.empty() || connection.Rooms.count(rule.Room) != 0); };
    for (const ScriptAction& action : rule.Actions)
    {
        if (action.kind == ScriptAction::Kind::Set || action.kind == ScriptAction::Kind::Add)
        {
            // A value each client keeps for itself changes in the copy of every client the run
            // reaches (each player's stakes settled at a table's draw); any other value once.
            if (m_Script.Own.count(SubstituteValues(action.Name, ValuesNow(), {})) == 0)
            {
                ChangeValue(action, {});
                continue;
            }
            for (auto& connection : m_Connections)
                if (reached(*connection))
                    ChangeValue(action, {}, connection.get());
            continue;
        }
        // Each client's frames hold its own values.
        for (auto& connection : m_Connections)
            if (reached(*connection))
                Execute(*connection, Filled(action, {}, connection.get()));
    }
}

ScriptAction FakeGameServer::Filled(const ScriptAction& action,
                                    const std::map<std::string, std::string>& members,
                                    const Connection* connection) const
{
    ScriptAction filled = action;
    const std::map<std::string, std::string> values = ValuesNow(connection);
    for (FakeFrame& frame : filled.Frames)
    {
        if (!frame.Payload)
            continue;
        const std::string text =
            SubstituteValues(std::string(frame.Payload->begin(), frame.Payload->end()), values, members);
        frame.Payload = ByteArray(text.begin(), text.end());
    }
    return filled;
}

std::map<std::string, std::string> FakeGameServer::ValuesNow(const Connection* connection) const
{
    std::map<std::string, std::string> values = m_Values;
    if (connection != nullptr)
        for (const auto& [name, value] : connection->Own)
            values[name] = value;
    const Clock::time_point now = Clock::now();
    for (const auto& [rule, due] : m_Clocks)
    {
        // Whole seconds, rounded down: a client counting them down reaches 0 no later than the
        // run (whose frames start its next countdown).
        const double seconds = std::chrono::duration<double>(due - now).count();
        values[rule->Name + ".left"] =
            std::to_string(std::max<int64_t>(1, static_cast<int64_t>(std::floor(seconds))));
    }
    return values;
}

void FakeGameServer::ChangeValue(const ScriptAction& action,
                                 const std::map<std::string, std::string>& members, Connection* connection)
{
    const std::map<std::string, std::string> now = ValuesNow(connection);
    const std::string operand = SubstituteValues(action.Operand, now, members);
    const std::string name = SubstituteValues(action.Name, now, members);
    std::map<std::string, std::string>& store =
        connection != nullptr && connection->Own.count(name) != 0 ? connection->Own : m_Values;
    const auto known = store.find(name);
    if (known == store.end())
    {
        ErrorString(
            FormatString("Fake game server has no value %s (from %s)", name.c_str(), action.Name.c_str()));
        return;
    }
    std::string& value = known->second;
    if (action.kind == ScriptAction::Kind::Set)
    {
        value = operand;
        return;
    }
    // The step may be a product of whole numbers ("-100*{in.Account}": a price times a count).
    int64_t current = 0, step = 0;
    const bool numbers = ParseWholeNumber(value, current) && EvaluateProduct(operand, step);
    int64_t sum = 0;
    if (!numbers || __builtin_add_overflow(current, step, &sum))
    {
        ErrorString(FormatString("Fake game server cannot add '%s' to %s ('%s')", operand.c_str(),
                                 name.c_str(), value.c_str()));
        return;
    }
    value = std::to_string(sum);
}

void FakeGameServer::Execute(Connection& connection, const ScriptAction& action)
{
    if (connection.Socket < 0)
        return;
    const Clock::time_point now = Clock::now();
    if (action.DelayMilliseconds > 0)
    {
        ScriptAction later = action;
        later.DelayMilliseconds = 0;
        connection.Delayed.emplace_back(now + std::chrono::milliseconds(action.DelayMilliseconds),
                                        std::move(later));
        return;
    }
    if (action.kind == ScriptAction::Kind::Close)
    {
        connection.Writes.push_back(Connection::Write{now, {}, true});
        return;
    }
    if (action.kind == ScriptAction::Kind::Flood)
    {
        ScheduleFlood(connection, action, now);
        return;
    }
    ByteArray bytes;
    if (action.kind == ScriptAction::Kind::Raw)
        bytes = action.Raw;
    for (const FakeFrame& frame : action.Frames)
    {
        ByteArray encoded;
        if (!EncodeFrame(frame, encoded))
            return;
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    // The pieces of one write leave a gap apart so that each arrives as its own read.
    const auto gap = std::chrono::milliseconds(m_Script.GapMilliseconds);
    Clock::time_point notBefore = now;
    size_t offset = 0;
    for (size_t piece : action.Split)
    {
        if (offset >= bytes.size())
            break;
        const size_t take = std::min(piece, bytes.size() - offset);
        connection.Writes.push_back(Connection::Write{
            notBefore, ByteArray(bytes.begin() + offset, bytes.begin() + offset + take), false, offset > 0});
        offset += take;
        notBefore += gap;
    }
    if (offset < bytes.size())
        connection.Writes.push_back(
            Connection::Write{notBefore, ByteArray(bytes.begin() + offset, bytes.end()), false, offset > 0});
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SentFrames += action.Frames.size();
}

void FakeGameServer::ScheduleFlood(Connection& connection, const ScriptAction& flood, Clock::time_point now)
{
    ByteArray frame;
    if (flood.Frames.empty() || !EncodeFrame(flood.Frames.front(), frame))
        return;
    // One write every 10 ms, each with the frames due by then, so the rate holds on average.
    constexpr int32_t kTickMilliseconds = 10;
    int64_t queued = 0;
    for (int32_t at = kTickMilliseconds;; at += kTickMilliseconds)
    {
        const int32_t until = std::min(at, flood.FloodMilliseconds);
        const int64_t due = int64_t(flood.FloodRate) * until / 1000;
        ByteArray bytes;
        bytes.reserve(frame.size() * size_t(due - queued));
        for (; queued < due; ++queued)
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        if (!bytes.empty())
            connection.Writes.push_back(
                Connection::Write{now + std::chrono::milliseconds(until), std::move(bytes), false});
        if (until == flood.FloodMilliseconds)
            break;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    m_SentFrames += size_t(queued);
}

bool FakeGameServer::FlushDue(Connection& connection, Clock::time_point now)
{
    connection.WaitingToWrite = false;
    while (!connection.Writes.empty() && connection.Writes.front().NotBefore <= now)
    {
        Connection::Write& write = connection.Writes.front();
        if (write.Close)
        {
            CloseConnection(connection);
            return false;
        }
        while (write.Sent < write.Bytes.size())
        {
            const ssize_t written = send(connection.Socket, write.Bytes.data() + write.Sent,
                                         write.Bytes.size() - write.Sent, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                // The client's socket is full: the rest leaves first once it takes more.
                connection.WaitingToWrite = true;
                return true;
            }
            if (written <= 0)
            {
                CloseConnection(connection);
                return false;
            }
            write.Sent += static_cast<size_t>(written);
        }
        connection.Writes.pop_front();
        // The next piece of the same write keeps its gap even when this one left late.
        if (!connection.Writes.empty() && connection.Writes.front().Continuation)
        {
            Connection::Write& next = connection.Writes.front();
            next.NotBefore =
                std::max(next.NotBefore, Clock::now() + std::chrono::milliseconds(m_Script.GapMilliseconds));
        }
    }
    return true;
}

void FakeGameServer::CloseConnection(Connection& connection)
{
    if (connection.Socket < 0)
        return;
    close(connection.Socket);
    connection.Socket = -1;
    connection.Writes.clear();
    connection.Delayed.clear();
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        --m_Open;
    }
    m_Changed.notify_all();
}

std::vector<ReceivedFrame> FakeGameServer::Received(size_t from) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const size_t skip = std::min(from - std::min(from, m_ReceivedForgotten), m_Received.size());
    return {m_Received.begin() + std::ptrdiff_t(skip), m_Received.end()};
}

void FakeGameServer::ForgetReceived(size_t before)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    while (m_ReceivedForgotten < before && !m_Received.empty())
    {
        m_Received.pop_front();
        ++m_ReceivedForgotten;
    }
}

size_t FakeGameServer::ReceivedCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_ReceivedForgotten + m_Received.size();
}

size_t FakeGameServer::DroppedCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Dropped;
}

uint64_t FakeGameServer::ClockRuns(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto runs = m_ClockRuns.find(name);
    return runs != m_ClockRuns.end() ? runs->second : 0;
}

size_t FakeGameServer::HandledCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Handled;
}

size_t FakeGameServer::SentFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_SentFrames;
}

int FakeGameServer::AcceptedCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Accepted;
}

int FakeGameServer::OpenCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Open;
}

bool FakeGameServer::WaitForReceived(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout,
                              [&] { return m_ReceivedForgotten + m_Received.size() >= count; });
}

bool FakeGameServer::WaitForAccepted(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] { return m_Accepted >= count; });
}

bool FakeGameServer::WaitForOpenAtMost(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, timeout, [&] { return m_Open <= count; });
}
} // namespace FakeGameServer
