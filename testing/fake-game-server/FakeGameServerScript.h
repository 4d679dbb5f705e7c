#pragma once
// The script of the fake game server: what it sends when a client connects and when a
// client frame with a given MainID (and optionally a given JSON member) arrives.
//
// Script text, one statement per line, '#' starts a comment line, indentation free:
//
//   encrypt on|off          payloads AES-encrypted in both directions (default on)
//   gap MS                  pause between the writes of a split frame (default 20 ms)
//   let NAME TEXT           a value the server keeps while it runs (one for all its clients),
//                           TEXT its first text; NAME is letters, digits and '_'; the rules may
//                           use it before its line, and a later "let" of NAME gives the first text
//   own NAME [NAME ...]     values each client keeps for itself (a player's session on its
//                           own device): its rules read and change its own copy, which starts
//                           as the value's "let" text; web rules, which have no client, read
//                           and change the one the clients share; an every rule changes and
//                           sends the copy of each client it reaches (a table's draw settling
//                           each player's own stakes); a "tell" fills its frames with the
//                           sender's values
//   on connect              starts a rule run when a client connects
//   block NAME              starts a named block of "set" and "add" lines (up to the next rule
//                           or block) that "use NAME" puts in a rule's place: one list of
//                           changes that several rules make (a session's figures kept as its
//                           account's at a new connection and at a login); a rule may use a
//                           block that stands below it, and the first block of a NAME is the
//                           one used (a scenario's own, before the file it includes)
//   on web OPERATION [KEY[=VALUE] ...] [{NAME}=TEXT ...]
//                           starts a rule run for each call of the web service's OPERATION
//                           that passed its checks, by the first such rule whose conditions
//                           hold (as expect's; "{in.KEY}" and KEY: the call's parameter KEY, or
//                           a member KEY of its decrypted Through object); its statements only
//                           change values ("set", "add"), which the service's answer may read
//   expect MAINID [KEY[=VALUE] ...] [{NAME}=TEXT ...]
//                           starts a rule run for each client frame with that MainID whose
//                           JSON payload has every member KEY (holding the text VALUE; a VALUE
//                           "md5(TEXT)" is the MD5 digest of TEXT in lower-case
//                           hexadecimal digits, as the client sends a password; a condition KEY~REGEX
//                           holds when a part of the member's bytes matches the ECMAScript
//                           expression REGEX) while every value NAME holds TEXT (or, with
//                           {NAME}~REGEX, a part of it matches REGEX; with {NAME}<NUMBER, the
//                           value is a whole number below NUMBER, which may be a product
//                           A*B*... and hold "{in.KEY}": a bet above the points held; digits
//                           alone past 64 bits lie above every value); "{NAME}"
//                           in VALUE, TEXT or NUMBER is the value as it is when the frame arrives
//   every NAME PERIOD_MS [at=MS] [to=ROOM] [{NAME}=TEXT ...]
//                           starts a rule run on the server's own clock: MS milliseconds after
//                           the server started (default 0), then every PERIOD_MS, whether or not
//                           a client is there; its value changes run once a run, its frames go to
//                           every open client that joined ROOM (every open client without to=);
//                           a run at which a value's condition (as expect's) fails does nothing;
//                           rules due at the same moment run in the order of the script;
//                           NAME is its clock, "{NAME.left}" in a payload
//     send [OPTIONS] MAINID [PAYLOAD]   one frame; PAYLOAD is the rest of the line; none
//                                       gives a header-only frame
//     push MS MAINID [PAYLOAD]          the same frame, sent MS milliseconds later
//     tell ROOM MS MAINID [PAYLOAD]     the same frame, MS milliseconds later, to every other
//                                       client that joined ROOM (one player's move pushed to
//                                       the others at its table); not in an every rule
//     raw [OPTIONS] HEX                 these bytes as they stand (broken frames)
//     merge [OPTIONS]                   the frames of the following "frame MAINID [PAYLOAD]"
//       frame MAINID [PAYLOAD]          lines, up to "end", in one write
//     end
//     close [delay=MS]                  closes the connection after what was queued before
//     flood RATE MS MAINID [PAYLOAD]    the same frame RATE times a second for MS milliseconds,
//                                       in writes every 10 ms (a server that floods the client)
//     set NAME TEXT                     the value becomes TEXT
//     add NAME NUMBER                   the value, an integer, grows by NUMBER (shrinks
//                                       when it is negative; a product A*B*... multiplies);
//                                       in "set" and "add" NAME may end in "{in.KEY}", the
//                                       frame's member completing it (total{in.PokerID})
//     use NAME                          the lines of block NAME, here
//     join ROOM / leave ROOM            the client of the frame joins the room (the clients an
//                                       every rule with to=ROOM reaches) or leaves it; not in
//                                       an every rule
//
// In payloads, in TEXT and in NUMBER, "{NAME}" stands for a value as it is when the rule's
// statement runs, "{in.KEY}" for the client frame's member KEY (empty when it has none; always
// empty in an every rule) and "{CLOCK.left}" for the whole seconds until the every rule CLOCK runs
// next, rounded down (a countdown of them ends no later than the run, as a game's does) and at
// least 1 (0 would tell another phase); other braces stay as they are.
//
// OPTIONS: split=A,B,...  cut the write into pieces of A, B, ... bytes (the rest is one
// more piece), each its own write; delay=MS  send later; assist=N  AssistantID of the
// frame (default 0); again=MS  (send and raw) the same bytes once more, MS milliseconds after
// the first write (0: right after it): a reply sent twice.

#include "game/Net/ByteArray.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace FakeGameServer
{
struct FakeFrame
{
    int32_t MainID = 0;
    int32_t AssistantID = 0;
    NullableBytes Payload; // plain text before encryption; null gives a header-only frame
};

struct ScriptAction
{
    enum class Kind
    {
        Send, // Frames, in one write
        Raw,  // Raw bytes as they stand
        Close,
        Set,   // Name becomes Operand
        Add,   // Name grows by Operand
        Join,  // the client joins room Name
        Leave, // the client leaves room Name
        Flood, // Frames[0], FloodRate a second for FloodMilliseconds
    };
    Kind kind = Kind::Send;
    std::string Name;   // Set, Add: the value
    std::string Others; // Send: the room whose other clients get the frames instead of the sender
    std::string Operand;
    std::vector<FakeFrame> Frames;
    ByteArray Raw;
    std::vector<size_t> Split; // piece sizes of the write; the rest is the last piece
    int32_t DelayMilliseconds = 0;
    int32_t FloodRate = 0;
    int32_t FloodMilliseconds = 0;
};

// A member the client frame's JSON payload must have, or ("{KEY}=VALUE") the text a server value
// must hold.
struct ScriptCondition
{
    std::string Key;
    std::optional<std::string> Value; // the member must hold this text
    bool Md5 = false;                 // Value is the text whose MD5 digest the member holds
    bool ServerValue = false;         // Key names a value of the server, not a member
    bool Pattern = false;             // Value is a regular expression some part of the member matches
    bool Below = false;               // the server value is a whole number below the product Value
    bool Differs = false;             // KEY!=VALUE: the member is there and holds another text
};

struct ScriptRule
{
    enum class Trigger
    {
        Connect,
        Expect,
        Every,
        Web,
    };
    Trigger trigger = Trigger::Expect;
    int32_t MainID = 0;
    // Web: the operation. Every: the clock's name, its period and first run after the server's start, and the
    // room whose clients its frames reach (empty: every open client).
    std::string Name;
    int32_t PeriodMilliseconds = 0;
    int32_t OffsetMilliseconds = 0;
    std::string Room;
    std::vector<ScriptCondition> Conditions; // all must hold; none: every frame of the MainID
    std::vector<ScriptAction> Actions;
};

struct Script
{
    bool Encrypt = true;
    int32_t GapMilliseconds = 20;
    std::map<std::string, std::string> Values; // the first texts of the "let" values
    std::set<std::string> Own;                 // the values each client keeps for itself
    std::vector<ScriptRule> Rules;
};

// The text with "{NAME}" of each value in `values` and "{in.KEY}" of each member in `frame`
// (a missing member: empty) put in; other braces stay. Put in inside a JSON string of the text,
// a text is escaped as that string's text (a quote or a backslash the player typed comes back
// as typed); outside one it is put in as it is.
std::string SubstituteValues(const std::string& text, const std::map<std::string, std::string>& values,
                             const std::map<std::string, std::string>& frame);
// Whether the frame's members meet the condition (`frame` holds its string and number members as
// text), or for a server value's condition whether `values` does; the condition's text reads
// "{NAME}" from `values`.
bool ConditionHolds(const ScriptCondition& condition, const std::map<std::string, std::string>& frame,
                    const std::map<std::string, std::string>& values = {});

// A whole number or a product of them ("-100*3"), in `number`; false for other text or an
// overflow.
bool EvaluateProduct(const std::string& text, int64_t& number);

// A sum of such products ("{in.ArenaScore}+2000" once filled in), in `number`; false as above.
bool EvaluateSum(const std::string& text, int64_t& number);

// Answers false with "line N: reason" in `error` on the first bad line (with `lineNames`, the
// name of the text's line N is lineNames[N - 1] instead: a scenario's line of an included file).
bool ParseScript(const std::string& text, Script& script, std::string& error,
                 const std::vector<std::string>& lineNames = {});
bool LoadScriptFile(const std::string& path, Script& script, std::string& error);

// The script's text helpers: the text without the white space around it, and the first white-space
// separated word split off `rest` (which keeps the trimmed remainder).
std::string Trim(const std::string& text);
std::string NextWord(std::string& rest);
// The text without the UTF-8 byte order mark some editors write at a file's start.
std::string WithoutByteOrderMark(const std::string& text);

// Helpers for tests that build scripts in code.
FakeFrame TextFrame(int32_t mainId, const std::string& payload, int32_t assistantId = 0);
FakeFrame HeaderOnlyFrame(int32_t mainId, int32_t assistantId = 0);
ScriptAction SendAction(std::vector<FakeFrame> frames, std::vector<size_t> split = {},
                        int32_t delayMilliseconds = 0);
ScriptAction RawAction(ByteArray bytes, std::vector<size_t> split = {});
ScriptAction CloseAction(int32_t delayMilliseconds = 0);
} // namespace FakeGameServer
