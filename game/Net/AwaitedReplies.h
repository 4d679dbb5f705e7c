#pragma once
// Replies matched to their requests by count. The game servers' replies carry no request id,
// so a screen counts the requests of a kind it has out and takes a reply of that kind only
// while one is: a reply sent twice, or one for a request the screen gave up, is dropped.
#include "base/Utilities/Log.h"

#include <cstdint>
#include <optional>
#include <string>

// Takes one of the `out` requests for a reply. With none out the reply is dropped: false, and
// a warning that `who` dropped `what`.
[[nodiscard]] inline bool TakeAwaitedReply(int32_t& out, const std::string& who, const std::string& what)
{
    if (out > 0)
    {
        --out;
        return true;
    }
    WarningString(who + ": " + what + " that no request waits for; dropped");
    return false;
}

// How long a screen that keeps a control off while its request is out waits for the reply.
// After that the request is given up: the control works again and the player is told, so a
// reply the server never sends cannot leave it off for good. A reply that comes later is
// handled as any other.
constexpr double kReplyWaitSeconds = 15.0;
// What the player is told when a request is given up.
inline constexpr const char* kNoReplyText = "服务器没有回应，请稍后再试";
// And for how long, in seconds, where the tip closes by itself.
constexpr int kNoReplyTipSeconds = 3;

// The time one guarded request has been out, on the frames' clock. It starts at the first
// frame that sees the request out, so the press that sent it needs no clock of its own.
class ReplyWait
{
public:
    // The request is out (again), or answered: the next frame starts a new wait.
    void Restart() { m_Since.reset(); }
    // A frame at `now` seconds while the request is out: true once it has waited
    // kReplyWaitSeconds (and then it starts anew).
    [[nodiscard]] bool Expired(double now)
    {
        if (!m_Since)
        {
            m_Since = now;
            return false;
        }
        if (now - *m_Since < kReplyWaitSeconds)
            return false;
        m_Since.reset();
        return true;
    }
    // A frame at `now` for the request that `asked` marks out: once it has waited
    // kReplyWaitSeconds it is given up, `asked` cleared (true); a request not out waits for nothing.
    [[nodiscard]] bool GiveUp(bool& asked, double now)
    {
        if (!asked || !Expired(now))
            return false;
        asked = false;
        return true;
    }

private:
    std::optional<double> m_Since;
};
