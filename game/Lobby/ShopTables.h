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
// str_PropsAmount. Fails, saying what is missing, when the reply lacks its list or an entry
// lacks its count; the tables keep the entries read before it.
Status ReadOwnProps(const std::vector<std::string>& fields);
// Reply 158 as its '%' fields: field 2 "1" makes the player a VIP (TaskClass::str_VIPStatus
// "1") with field 3 his days left, another value not. Whether the player is a VIP (whose days
// were read); fails, saying what is missing, for a reply without field 2 or a VIP's without his
// days.
Expected<bool> ReadVipStatus(const std::vector<std::string>& fields);
} // namespace ShopTables
