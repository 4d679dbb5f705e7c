#pragma once
// The shop's tables as every scene reads them from the game server: the player's own props
// (151) and his VIP state (158). Main thread only.

#include "base/Utilities/Expected.h"

#include <string>
#include <vector>

namespace ShopTables
{
// Reply 151 as its '%' fields: with exactly two fields the player owns nothing (both counts
// "0"); else field 2 lists "<id>,<count>" entries joined by ';' into GameClass::str_PropsId and
// str_PropsAmount (each count as OwnedCount reads it). Fails, saying what is missing, when the
// reply lacks its list or an entry lacks its count; the tables keep the entries read before it.
Status ReadOwnProps(const std::vector<std::string>& fields);
// A count of props the player holds, as the server sent it: a whole decimal number of 0 or more
// stays as it came; anything else (below 0, a fraction, not a number, empty) reads "0", so no
// screen shows a count he cannot hold nor offers a prop he has none of. Every scene's reader of
// reply 151 keeps its counts through this.
std::string OwnedCount(const std::string& count);
// Reply 158 as its '%' fields: field 2 "1" makes the player a VIP (TaskClass::str_VIPStatus
// "1") with field 3 his days left, another value not. Whether the player is a VIP (whose days
// were read); fails, saying what is missing, for a reply without field 2 or a VIP's without his
// days.
Expected<bool> ReadVipStatus(const std::vector<std::string>& fields);
} // namespace ShopTables
