#include "testing/fake-game-server/FakeGameServerScript.h"

#include "base/Utilities/StringUtilities.h"
#include "game/Net/PayloadCiphers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace FakeGameServer
{
namespace
{
bool ParseInt(const std::string& text, int64_t minimum, int64_t maximum, int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseHex(const std::string& text, ByteArray& bytes)
{
    std::string digits;
    for (char c : text)
    {
        if (c != ' ' && c != '\t')
            digits.push_back(c);
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < digits.size(); i += 2)
    {
        int64_t value;
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        value = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0' || pair.find_first_of("+- x") != std::string::npos)
            return false;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

struct Options
{
    std::vector<size_t> split;
    int32_t delay = 0;
    int32_t assist = 0;
    int32_t again = -1; // none: the write goes once
};

// Reads leading name=value options off `rest`.
bool ParseOptions(std::string& rest, Options& options, std::string& reason)
{
    for (;;)
    {
        std::string probe = rest;
        const std::string word = NextWord(probe);
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
            return true;
        const std::string name = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        int64_t number;
        if (name == "split")
        {
            for (const std::string& piece : SplitString(value, ','))
            {
                if (!ParseInt(piece, 1, INT32_MAX, number))
                {
                    reason = "split needs positive byte counts";
                    return false;
                }
                options.split.push_back(static_cast<size_t>(number));
            }
        }
        else if (name == "delay")
        {
            if (!ParseInt(value, 0, INT32_MAX, number))
            {
                reason = "delay needs milliseconds";
                return false;
            }
            options.delay = static_cast<int32_t>(number);
        }
        else if (name == "assist")
        {
            if (!ParseInt(value, INT32_MIN, INT32_MAX, number))
            {
                reason = "assist needs an integer";
                return false;
            }
            options.assist = static_cast<int32_t>(number);
        }
        else if (name == "again")
        {
            if (!ParseInt(value, 0, INT32_MAX, number))
            {
                reason = "again needs milliseconds";
                return false;
            }
            options.again = static_cast<int32_t>(number);
        }
        else
        {
            reason = "unknown option '" + name + "'";
            return false;
        }
        rest = probe;
    }
}

// "MAINID [PAYLOAD]"
bool ParseFrame(std::string rest, int32_t assist, FakeFrame& frame, std::string& reason)
{
    int64_t mainId;
    const std::string word = NextWord(rest);
    if (!ParseInt(word, INT32_MIN, INT32_MAX, mainId))
    {
        reason = word.empty() ? "expected a MainID" : "expected a MainID, not '" + word + "'";
        return false;
    }
    frame.MainID = static_cast<int32_t>(mainId);
    frame.AssistantID = assist;
    if (!rest.empty())
        frame.Payload = ByteArray(rest.begin(), rest.end());
    return true;
}
bool IsValueName(const std::string& name)
{
    return !name.empty() &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The expression reader reads the digits of a back-reference or a repeat count into a long
// with no bound (past its range the behaviour is undefined), so a pattern whose such number
// has more digits than an int holds is refused before it is compiled.
bool PatternNumbersFit(const std::string& pattern)
{
    constexpr size_t kMostDigits = 9;
    const auto digit = [&](size_t at)
    { return at < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[at])); };
    bool inBraces = false;
    for (size_t i = 0; i < pattern.size(); ++i)
    {
        size_t from = std::string::npos;
        if (pattern[i] == '\\')
        {
            if (!digit(i + 1))
            {
                ++i; // an escaped character
                continue;
            }
            from = i + 1;
        }
        else if (pattern[i] == '{')
        {
            inBraces = true;
            from = i + 1;
        }
        else if (pattern[i] == ',' && inBraces)
            from = i + 1;
        else if (pattern[i] == '}')
            inBraces = false;
        if (from == std::string::npos)
            continue;
        size_t end = from;
        while (digit(end))
            ++end;
        if (end - from > kMostDigits)
            return false;
    }
    return true;
}

// A key "{NAME}" names a server value: true, with the braces taken off.
bool TakeValueName(std::string& key)
{
    if (key.size() <= 2 || key.front() != '{' || key.back() != '}')
        return false;
    key = key.substr(1, key.size() - 2);
    return true;
}

// "KEY", "KEY=VALUE", "KEY!=VALUE", "KEY=md5(TEXT)", "KEY~REGEX", "{NAME}=TEXT", "{NAME}!=TEXT",
// "{NAME}~REGEX" or "{NAME}<NUMBER".
bool ParseCondition(const std::string& word, ScriptCondition& condition, std::string& reason)
{
    const size_t equals = word.find('=');
    // "!=" before any pattern's '~': a member or value that differs (a regular expression may
    // hold "!=" of its own).
    if (equals != std::string::npos && equals > 0 && word[equals - 1] == '!' && word.find('~') > equals)
    {
        std::string same = word;
        same.erase(equals - 1, 1);
        if (!ParseCondition(same, condition, reason))
            return false;
        if (!condition.Value || condition.Pattern || condition.Below)
        {
            reason = "a difference is KEY!=VALUE or {NAME}!=TEXT";
            return false;
        }
        condition.Differs = true;
        return true;
    }
    if (const size_t below = word.find("}<"); word.front() == '{' && below < equals)
    {
        condition.Key = word.substr(0, below + 1);
        condition.Value = word.substr(below + 2);
        condition.ServerValue = condition.Below = true;
        if (TakeValueName(condition.Key) && IsValueName(condition.Key) && !condition.Value->empty())
            return true;
        reason = "a value's bound is {NAME}<NUMBER";
        return false;
    }
    condition.Key = word.substr(0, equals);
    if (condition.Key.empty())
    {
        reason = "expect needs a key before '='";
        return false;
    }
    const bool valuePattern = word.front() == '{' && word.find("}~") < equals;
    if (!valuePattern && TakeValueName(condition.Key))
    {
        condition.ServerValue = true;
        if (!IsValueName(condition.Key) || equals == std::string::npos)
        {
            reason = "a value's condition is {NAME}=TEXT";
            return false;
        }
        condition.Value = word.substr(equals + 1);
        return true;
    }
    if (const size_t tilde = condition.Key.find('~'); tilde != std::string::npos)
    {
        condition.Pattern = true;
        condition.Value = word.substr(tilde + 1);
        condition.Key = word.substr(0, tilde);
        // "{NAME}~REGEX": a pattern some part of the server's value matches.
        if (TakeValueName(condition.Key))
        {
            condition.ServerValue = true;
            if (!IsValueName(condition.Key))
                condition.Key.clear(); // refused below
        }
        try
        {
            if (PatternNumbersFit(*condition.Value))
                (void)std::regex(*condition.Value);
            else
                condition.Key.clear(); // refused below
        }
        catch (const std::regex_error&)
        {
            condition.Key.clear(); // refused below
        }
        if (condition.Key.empty())
            reason = "a pattern condition is KEY~REGEX, with an expression that compiles";
        return !condition.Key.empty();
    }
    if (equals == std::string::npos)
        return true;
    std::string value = word.substr(equals + 1);
    if (value.size() > 5 && value.rfind("md5(", 0) == 0 && value.back() == ')')
    {
        condition.Md5 = true;
        value = value.substr(4, value.size() - 5);
    }
    condition.Value = value;
    return true;
}
// Whether a JSON string of the text is open at `end`, reading from `from` on with `open` there.
bool StringOpenAt(const std::string& text, size_t from, size_t end, bool open)
{
    for (size_t i = from; i < end; ++i)
    {
        if (open && text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            open = !open;
    }
    return open;
}

// The text as the inside of a JSON string: its quotes, backslashes and control characters
// escaped, every other byte as it is.
std::string JsonStringInside(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            (out += '\\') += c;
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += FormatString("\\u%04x", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}
} // namespace

std::string SubstituteValues(const std::string& text, const std::map<std::string, std::string>& values,
                             const std::map<std::string, std::string>& frame)
{
    std::string out;
    size_t at = 0;
    // Whether the text read so far has left a JSON string open: a text put in there is the
    // string's text (a name the player typed), one put in outside is a piece of JSON.
    bool inString = false;
    while (at < text.size())
    {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
        if (close == std::string::npos)
            break;
        const std::string name = text.substr(open + 1, close - open - 1);
        const bool member = name.rfind("in.", 0) == 0 && name.size() > 3;
        const auto value = values.find(name);
        out.append(text, at, open - at);
        inString = StringOpenAt(text, at, open, inString);
        const auto put = [&](const std::string& inserted)
        { out += inString ? JsonStringInside(inserted) : inserted; };
        if (member)
        {
            const auto found = frame.find(name.substr(3));
            put(found != frame.end() ? found->second : std::string());
        }
        else if (value != values.end())
            put(value->second);
        else
        {
            // Not ours (JSON's own braces): the brace stays and the search goes on after it.
            out += '{';
            at = open + 1;
            continue;
        }
        at = close + 1;
    }
    out.append(text, std::min(at, text.size()), std::string::npos);
    return out;
}

bool EvaluateProduct(const std::string& text, int64_t& number)
{
    int64_t product = 1;
    for (size_t from = 0; from <= text.size();)
    {
        const size_t times = std::min(text.find('*', from), text.size());
        int64_t factor = 0;
        if (!ParseInt(text.substr(from, times - from), INT64_MIN, INT64_MAX, factor) ||
            std::isspace(static_cast<unsigned char>(text[from])) ||
            __builtin_mul_overflow(product, factor, &product))
            return false;
        from = times + 1;
    }
    number = product;
    return true;
}

bool EvaluateSum(const std::string& text, int64_t& number)
{
    int64_t sum = 0;
    for (size_t from = 0; from <= text.size();)
    {
        const size_t plus = std::min(text.find('+', from), text.size());
        int64_t term = 0;
        if (!EvaluateProduct(text.substr(from, plus - from), term) || __builtin_add_overflow(sum, term, &sum))
            return false;
        from = plus + 1;
    }
    number = sum;
    return true;
}

bool ConditionHolds(const ScriptCondition& condition, const std::map<std::string, std::string>& frame,
                    const std::map<std::string, std::string>& values)
{
    const auto& from = condition.ServerValue ? values : frame;
    const auto found = from.find(condition.Key);
    if (found == from.end())
        return false;
    if (!condition.Value)
        return true;
    if (condition.Pattern)
        return std::regex_search(found->second, std::regex(*condition.Value));
    if (condition.Below)
    {
        int64_t value = 0, bound = 0;
        if (!EvaluateProduct(found->second, value))
            return false;
        const std::string boundText = SubstituteValues(*condition.Value, values, frame);
        if (EvaluateSum(boundText, bound))
            return value < bound;
        // Digits alone past 64 bits (an amount typed beyond any balance) lie above every value.
        return boundText.size() > 18 &&
               std::all_of(boundText.begin(), boundText.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    const std::string wanted = SubstituteValues(*condition.Value, values, {});
    if (!condition.Md5)
        return (found->second == wanted) != condition.Differs;
    // The digest as the client writes it: lower-case hexadecimal digits. A server compares the
    // texts, so the same digest in capitals is another password.
    return (found->second == ToMD5::Encrypt(wanted)) != condition.Differs;
}

std::string Trim(const std::string& text)
{
    const char* spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::string NextWord(std::string& rest)
{
    rest = Trim(rest);
    const size_t end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : Trim(rest.substr(end));
    return word;
}

std::string WithoutByteOrderMark(const std::string& text)
{
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

bool ParseScript(const std::string& text, Script& script, std::string& error,
                 const std::vector<std::string>& lineNames)
{
    script = Script();
    std::istringstream lines(WithoutByteOrderMark(text));
    std::string line;
    int lineNumber = 0;
    ScriptAction* merge = nullptr;
    auto fail = [&](const std::string& reason)
    {
        error = size_t(lineNumber - 1) < lineNames.size()
                    ? lineNames[size_t(lineNumber - 1)] + ": " + reason
                    : FormatString("line %d: %s", lineNumber, reason.c_str());
        return false;
    };
    // The values a "set" or an "add" changes, with its line: a "let" anywhere in the script makes
    // them (a scenario's own rules may come before the file it includes, which lets them).
    std::vector<std::pair<int, std::string>> changed;
    std::vector<std::pair<int, std::string>> owned; // each kept value with its line
    // The named blocks of value changes and each "use" of one, put in its rule's place once the
    // whole script is read: a scenario's own rules may use a block of the file it includes after
    // them. The first block of a name is the one used (a scenario's own before the included one).
    std::map<std::string, std::vector<ScriptAction>> blocks;
    std::vector<ScriptAction> unusedBlock;
    std::vector<ScriptAction>* block = nullptr; // the block being read
    struct BlockUse
    {
        size_t Rule;
        size_t At;
        std::string Name;
        int Line;
    };
    std::vector<BlockUse> uses;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        std::string rest = Trim(line);
        if (rest.empty() || rest[0] == '#')
            continue;
        const std::string verb = NextWord(rest);
        std::string reason;
        int64_t number;

        if (merge != nullptr)
        {
            if (verb == "end")
            {
                if (merge->Frames.empty())
                    return fail("merge needs at least one frame");
                merge = nullptr;
                continue;
            }
            if (verb != "frame")
                return fail("expected 'frame' or 'end' inside merge");
            Options options;
            FakeFrame frame;
            if (!ParseOptions(rest, options, reason) || !ParseFrame(rest, options.assist, frame, reason))
                return fail(reason);
            merge->Frames.push_back(std::move(frame));
            continue;
        }

        if (verb == "encrypt")
        {
            if (rest != "on" && rest != "off")
                return fail("encrypt needs 'on' or 'off'");
            script.Encrypt = rest == "on";
            continue;
        }
        if (verb == "gap")
        {
            if (!ParseInt(rest, 0, 60000, number))
                return fail("gap needs milliseconds");
            script.GapMilliseconds = static_cast<int32_t>(number);
            continue;
        }
        if (verb == "let")
        {
            const std::string name = NextWord(rest);
            if (!IsValueName(name))
                return fail("let needs a NAME of letters, digits and '_'");
            script.Values[name] = rest;
            continue;
        }
        if (verb == "own")
        {
            if (rest.empty())
                return fail("own needs the NAME of at least one value");
            while (!rest.empty())
            {
                const std::string name = NextWord(rest);
                if (!IsValueName(name))
                    return fail("own needs NAMEs of letters, digits and '_'");
                script.Own.insert(name);
                owned.emplace_back(lineNumber, name);
            }
            continue;
        }
        if (verb == "block")
        {
            const std::string name = NextWord(rest);
            if (!IsValueName(name) || !rest.empty())
                return fail("block needs one NAME of letters, digits and '_'");
            unusedBlock.clear();
            block = blocks.count(name) != 0 ? &unusedBlock : &blocks[name];
            continue;
        }
        if (verb == "on" || verb == "expect" || verb == "every")
            block = nullptr;
        if (verb == "on")
        {
            ScriptRule rule;
            const std::string what = NextWord(rest);
            if (what == "connect" && rest.empty())
                rule.trigger = ScriptRule::Trigger::Connect;
            else if (what == "web" && IsValueName(rule.Name = NextWord(rest)))
            {
                rule.trigger = ScriptRule::Trigger::Web;
                while (!rest.empty())
                {
                    ScriptCondition condition;
                    if (!ParseCondition(NextWord(rest), condition, reason))
                        return fail(reason);
                    rule.Conditions.push_back(std::move(condition));
                }
            }
            else
                return fail("expected 'on connect' or 'on web OPERATION'");
            script.Rules.push_back(std::move(rule));
            continue;
        }
        if (verb == "expect")
        {
            ScriptRule rule;
            const std::string mainId = NextWord(rest);
            if (!ParseInt(mainId, INT32_MIN, INT32_MAX, number))
                return fail(mainId.empty() ? "expect needs a MainID"
                                           : "expect needs a MainID, not '" + mainId + "'");
            rule.MainID = static_cast<int32_t>(number);
            while (!rest.empty())
            {
                ScriptCondition condition;
                if (!ParseCondition(NextWord(rest), condition, reason))
                    return fail(reason);
                rule.Conditions.push_back(std::move(condition));
            }
            script.Rules.push_back(std::move(rule));
            continue;
        }
        if (verb == "every")
        {
            ScriptRule rule;
            rule.trigger = ScriptRule::Trigger::Every;
            rule.Name = NextWord(rest);
            if (!IsValueName(rule.Name))
                return fail("every needs a NAME of letters, digits and '_'");
            if (!ParseInt(NextWord(rest), 1, INT32_MAX, number))
                return fail("every needs a period in milliseconds");
            rule.PeriodMilliseconds = static_cast<int32_t>(number);
            while (!rest.empty())
            {
                const std::string word = NextWord(rest);
                if (word.rfind("at=", 0) == 0 && ParseInt(word.substr(3), 0, INT32_MAX, number))
                    rule.OffsetMilliseconds = static_cast<int32_t>(number);
                else if (word.rfind("to=", 0) == 0 && word.size() > 3)
                    rule.Room = word.substr(3);
                else if (ScriptCondition condition; word.front() == '{' &&
                                                    ParseCondition(word, condition, reason) &&
                                                    condition.ServerValue)
                    rule.Conditions.push_back(std::move(condition));
                else
                    return fail(
                        "every takes only at=MS, to=ROOM and {NAME}=TEXT, {NAME}~REGEX or {NAME}<NUMBER");
            }
            for (const ScriptRule& other : script.Rules)
                if (other.trigger == ScriptRule::Trigger::Every && other.Name == rule.Name)
                    return fail("a second every rule named " + rule.Name);
            script.Rules.push_back(std::move(rule));
            continue;
        }

        if (block != nullptr && verb != "set" && verb != "add")
            return fail("a block holds only 'set' and 'add' lines");
        if (script.Rules.empty() && block == nullptr)
        {
            static const char* const kActions[] = {"set",  "add", "join",  "leave", "flood", "push",
                                                   "send", "raw", "merge", "close", "use"};
            if (std::find(std::begin(kActions), std::end(kActions), verb) == std::end(kActions))
                return fail("unknown statement '" + verb + "'");
            return fail("'" + verb + "' before any 'on connect' or 'expect'");
        }
        std::vector<ScriptAction>& actions = block != nullptr ? *block : script.Rules.back().Actions;
        if (verb == "use")
        {
            const std::string name = NextWord(rest);
            if (!IsValueName(name) || !rest.empty())
                return fail("use needs the NAME of one block");
            uses.push_back({script.Rules.size() - 1, actions.size(), name, lineNumber});
            continue;
        }
        if (verb == "set" || verb == "add")
        {
            ScriptAction change;
            change.kind = verb == "set" ? ScriptAction::Kind::Set : ScriptAction::Kind::Add;
            change.Name = NextWord(rest);
            change.Operand = rest;
            changed.emplace_back(lineNumber, verb + " " + change.Name);
            if (verb == "add" && change.Operand.empty())
                return fail("add needs a NUMBER");
            actions.push_back(std::move(change));
            continue;
        }
        if (script.Rules.back().trigger == ScriptRule::Trigger::Web)
            return fail("an 'on web' rule only changes values ('set', 'add')");
        if (verb == "join" || verb == "leave")
        {
            if (script.Rules.back().trigger == ScriptRule::Trigger::Every)
                return fail(verb + " needs a client: not in an every rule");
            ScriptAction room;
            room.kind = verb == "join" ? ScriptAction::Kind::Join : ScriptAction::Kind::Leave;
            room.Name = NextWord(rest);
            if (room.Name.empty() || !rest.empty())
                return fail(verb + " needs one ROOM");
            actions.push_back(std::move(room));
            continue;
        }
        if (verb == "tell")
        {
            if (script.Rules.back().trigger == ScriptRule::Trigger::Every)
                return fail("tell needs a client: not in an every rule");
            ScriptAction tell;
            tell.Others = NextWord(rest);
            FakeFrame frame;
            if (tell.Others.empty() || !ParseInt(NextWord(rest), 0, INT32_MAX, number))
                return fail("tell needs a ROOM and a delay in milliseconds");
            if (!ParseFrame(rest, 0, frame, reason))
                return fail(reason);
            tell.DelayMilliseconds = static_cast<int32_t>(number);
            tell.Frames.push_back(std::move(frame));
            actions.push_back(std::move(tell));
            continue;
        }
        if (verb == "flood")
        {
            ScriptAction flood;
            flood.kind = ScriptAction::Kind::Flood;
            FakeFrame frame;
            int64_t rate = 0;
            if (!ParseInt(NextWord(rest), 1, 1000000, rate) || !ParseInt(NextWord(rest), 1, 3600000, number))
                return fail("flood needs frames a second and milliseconds");
            if (!ParseFrame(rest, 0, frame, reason))
                return fail(reason);
            flood.FloodRate = static_cast<int32_t>(rate);
            flood.FloodMilliseconds = static_cast<int32_t>(number);
            flood.Frames.push_back(std::move(frame));
            actions.push_back(std::move(flood));
            continue;
        }
        Options options;
        ScriptAction action;
        if (verb == "push")
        {
            if (!ParseInt(NextWord(rest), 0, INT32_MAX, number))
                return fail("push needs a delay in milliseconds");
            options.delay = static_cast<int32_t>(number);
        }
        else if (!ParseOptions(rest, options, reason))
            return fail(reason);
        if (options.again >= 0 && verb != "send" && verb != "raw")
            return fail("again=MS is an option of send and raw");
        action.Split = options.split;
        action.DelayMilliseconds = options.delay;

        if (verb == "send" || verb == "push")
        {
            FakeFrame frame;
            if (!ParseFrame(rest, options.assist, frame, reason))
                return fail(reason);
            action.Frames.push_back(std::move(frame));
        }
        else if (verb == "raw")
        {
            action.kind = ScriptAction::Kind::Raw;
            if (!ParseHex(rest, action.Raw))
                return fail("raw needs pairs of hexadecimal digits");
        }
        else if (verb == "merge")
        {
            if (!rest.empty())
                return fail("merge takes only options");
            actions.push_back(std::move(action));
            merge = &actions.back();
            continue;
        }
        else if (verb == "close")
        {
            action.kind = ScriptAction::Kind::Close;
            if (!rest.empty() || !options.split.empty())
                return fail("close takes only delay=MS");
        }
        else
            return fail("unknown statement '" + verb + "'");
        if (options.again >= 0)
        {
            // A server or a proxy that sends the same reply once more.
            ScriptAction repeat = action;
            if (__builtin_add_overflow(action.DelayMilliseconds, options.again, &repeat.DelayMilliseconds))
                return fail("again=MS after delay=MS is too late");
            actions.push_back(std::move(action));
            actions.push_back(std::move(repeat));
            continue;
        }
        actions.push_back(std::move(action));
    }
    if (merge != nullptr)
        return fail("merge without 'end'");
    // Later uses first, so that the places of the earlier ones in the same rule stay as read.
    for (auto use = uses.rbegin(); use != uses.rend(); ++use)
    {
        const auto found = blocks.find(use->Name);
        if (found == blocks.end())
        {
            lineNumber = use->Line;
            return fail("use " + use->Name + ": no block of that name");
        }
        std::vector<ScriptAction>& actions = script.Rules[use->Rule].Actions;
        actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(use->At), found->second.begin(),
                       found->second.end());
    }
    for (const auto& [at, change] : changed)
    {
        // A name may end in braces that the frame completes ("total{in.PokerID}"): some value
        // must then begin with the text before them.
        const std::string_view name = std::string_view(change).substr(change.find(' ') + 1);
        const size_t brace = name.find('{');
        const bool known =
            brace == std::string::npos
                ? script.Values.count(std::string(name)) != 0
                : brace > 0 && std::any_of(script.Values.begin(), script.Values.end(),
                                           [&](const auto& value)
                                           { return value.first.starts_with(name.substr(0, brace)); });
        if (!known)
        {
            lineNumber = at;
            return fail(change.substr(0, change.find(' ')) + " needs a value made by 'let'");
        }
    }
    for (const auto& [at, name] : owned)
        if (script.Values.count(name) == 0)
        {
            lineNumber = at;
            return fail("own " + name + ": no 'let' gives that value");
        }
    return true;
}

bool LoadScriptFile(const std::string& path, Script& script, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open script file '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseScript(text.str(), script, error);
}

FakeFrame TextFrame(int32_t mainId, const std::string& payload, int32_t assistantId)
{
    return FakeFrame{mainId, assistantId, ByteArray(payload.begin(), payload.end())};
}

FakeFrame HeaderOnlyFrame(int32_t mainId, int32_t assistantId)
{
    return FakeFrame{mainId, assistantId, std::nullopt};
}

ScriptAction SendAction(std::vector<FakeFrame> frames, std::vector<size_t> split, int32_t delayMilliseconds)
{
    ScriptAction action;
    action.Frames = std::move(frames);
    action.Split = std::move(split);
    action.DelayMilliseconds = delayMilliseconds;
    return action;
}

ScriptAction RawAction(ByteArray bytes, std::vector<size_t> split)
{
    ScriptAction action;
    action.kind = ScriptAction::Kind::Raw;
    action.Raw = std::move(bytes);
    action.Split = std::move(split);
    return action;
}

ScriptAction CloseAction(int32_t delayMilliseconds)
{
    ScriptAction action;
    action.kind = ScriptAction::Kind::Close;
    action.DelayMilliseconds = delayMilliseconds;
    return action;
}
} // namespace FakeGameServer
