#pragma once
// The dice game's entry and relink replies (MainID 401, a JSON object {"code", "ret", "info"}):
// an entry (code 401) lets the player in or refuses with a reason; a relink (code 410) carries
// the whole room of a player who left it running, stored into DiceGameClass and the player's
// record (UserInfo) so that the dice scene continues from there. Main thread only.

#include <cstddef>
#include <optional>
#include <string>

struct DiceReply
{
    enum class Kind
    {
        None,          // not a reply to act on (another code or result, or a broken reply)
        Entered,       // the entry's points are stored: load the dice scene
        EntryRefused,  // `reason` holds the server's reasonType
        Relinked,      // the room is restored: load the dice scene
        RelinkRefused, // the room cannot be resumed; `reason` holds the server's "desc"
    };
    Kind kind = Kind::None;
    std::string reason;
};

// Reads a 401 reply and stores what it carries; with `relinkOnly` (the login scenes) an entry
// reply is not read and the relink sets the room's owner and turn flags whether true or false
// (the hall's relink only sets them true). Members are read in the reply's order; one missing, or a number
// that does not parse, ends the reading there (what was stored before stays) and gives Kind::None.
DiceReply ReadDiceReply(const std::string& text, bool relinkOnly = false);
// A 401 reply as the log may show it: a relink's room number (the room's password) masked,
// everything else as it came.
std::string DiceReplyForLog(const std::string& text);

// The clipboard's room number as the dice game's join-room screen may take it: the white space
// around it dropped, digits only, at most kMaxRoomNumberDigits of them (as many as the screen
// takes typed); none for anything else.
constexpr size_t kMaxRoomNumberDigits = 16;
std::optional<std::string> ClipboardRoomNumber(const std::string& text);
// Hands the clipboard's text to the dice game's join-room screen, which joins a room number and
// refuses anything else on its error line without showing it; the log has only its length.
void PassClipboardRoomNumber(const std::string& text);
// The dice game's join-room screen, which takes the number (its area sets it).
using RoomNumberSink = void (*)(const std::string& roomNumber);
void SetRoomNumberSink(RoomNumberSink sink);
[[nodiscard]] bool HasRoomNumberSink();
