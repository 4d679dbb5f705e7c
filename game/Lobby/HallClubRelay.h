#pragma once
// The guild screen lives beside the hall in "2_Hall" but in a library above the lobby: it
// sets itself here when it wakes, and the hall hands it every guild reply (MainID 1001 to
// 1015), and the guild's panels lend it the writers of their points labels, which the hall
// fills with every points update. What is set here is part of the running lobby's state
// (LobbyState.h): outside a run nothing is kept. Main thread only.

#include "game/Net/Response.h"

#include <functional>
#include <string>

namespace HallClubRelay
{
void Set(IExtensionResponse* club);
// Only if `club` is still the one set.
void Remove(IExtensionResponse* club);
// Null while no guild screen lives.
IExtensionResponse* Get();

// The guild's points labels, written in this order: the relief panel's, then the guild
// panel's.
enum class PointsLabel
{
    ClubDole,
    Club,
    Count
};
// `write` shows a points text in the panel's label; an empty one takes the label back.
void SetPointsWriter(PointsLabel label, std::function<void(const std::string&)> write);
// The player's points in every lent label, or in one of them.
void ShowPoints(const std::string& points);
void ShowPoints(PointsLabel label, const std::string& points);
} // namespace HallClubRelay
