#pragma once
// Replies matched to their requests by count. The game servers' replies carry no request id,
// so a screen counts the requests of a kind it has out and takes a reply of that kind only
// while one is: a reply sent twice, or one for a request the screen gave up, is dropped.
#include "base/Utilities/Log.h"

#include <cstdint>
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
