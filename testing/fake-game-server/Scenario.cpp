#include "testing/fake-game-server/Scenario.h"

#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace FakeServers
{
namespace
{
bool ParseScenarioNumber(const std::string& text, long minimum, long maximum, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// "web OPERATION [status=N] [delay=MS] [cut=N] [location=URL] [code=N] [fault|raw|list] [TEXT]"
// without the word "web".
bool ParseWebLine(std::string rest, WebReply& web, std::string& problem)
{
    web.Operation = FakeGameServer::NextWord(rest);
    if (web.Operation.empty())
    {
        problem = "web needs an operation";
        return false;
    }
    // A misspelt operation would never be called: its calls would get the default answer.
    if (!Testing::FakeSoapService::IsOperation(web.Operation))
    {
        problem = "unknown web operation '" + web.Operation + "'";
        return false;
    }
    enum class Form
    {
        Result,
        Fault,
        Raw,
        List,
    };
    Form form = Form::Result;
    for (;;)
    {
        std::string peek = rest;
        const std::string word = FakeGameServer::NextWord(peek);
        if (word.rfind("status=", 0) == 0)
        {
            if (!ParseScenarioNumber(word.substr(7), 100, 599, web.Reply.status))
            {
                problem = "bad status '" + word.substr(7) + "'";
                return false;
            }
        }
        else if (word.rfind("delay=", 0) == 0)
        {
            if (!ParseScenarioNumber(word.substr(6), 0, 600000, web.Reply.delayMs))
            {
                problem = "bad delay '" + word.substr(6) + "'";
                return false;
            }
        }
        else if (word.rfind("cut=", 0) == 0)
        {
            int cut = 0;
            if (!ParseScenarioNumber(word.substr(4), 0, 1 << 20, cut))
            {
                problem = "bad cut '" + word.substr(4) + "'";
                return false;
            }
            web.Reply.cutAfter = size_t(cut);
        }
        else if (word.rfind("location=", 0) == 0)
        {
            web.Reply.location = word.substr(9);
            if (web.Reply.location.empty())
            {
                problem = "location= needs an address";
                return false;
            }
        }
        else if (word.rfind("code=", 0) == 0)
        {
            // The server list's "Code": a refusal of the list is any other code than 200.
            int code = 0;
            if (!ParseScenarioNumber(word.substr(5), 0, 999999, code))
            {
                problem = "bad code '" + word.substr(5) + "'";
                return false;
            }
            web.ServerListCode = word.substr(5);
        }
        else if (word == "fault")
            form = Form::Fault;
        else if (word == "raw")
            form = Form::Raw;
        else if (word == "list")
            form = Form::List;
        else
            break;
        rest = peek;
    }
    if (web.ServerListCode != "200" && form != Form::List)
    {
        problem = "code= goes with list";
        return false;
    }
    switch (form)
    {
    case Form::Fault:
        if (rest.empty())
        {
            problem = "a fault needs its text";
            return false;
        }
        web.Reply.faultString = rest;
        break;
    case Form::Raw:
        web.Reply.rawBody = rest;
        web.Reply.useRawBody = true;
        break;
    case Form::List:
        web.ServerList = true;
        web.Reply.result = rest;
        break;
    case Form::Result:
        web.Reply.result = rest;
        break;
    }
    return true;
}

// "MAINID [frames=N]" of a mark's "after MAINID [frames=N]"; `what` names the mark in the
// problem.
bool ParseMarkMoment(std::string rest, const std::string& what, PlayerMark& mark, std::string& problem)
{
    const std::string mainId = FakeGameServer::NextWord(rest);
    if (!ParseScenarioNumber(mainId, 0, 2147483647, mark.MainID))
    {
        problem = what + " needs 'after MAINID'";
        return false;
    }
    const std::string frames = FakeGameServer::NextWord(rest);
    if (!frames.empty() && (frames.rfind("frames=", 0) != 0 ||
                            !ParseScenarioNumber(frames.substr(7), 0, 100000, mark.Frames) || !rest.empty()))
    {
        problem = "bad " + what.substr(0, what.find(' ')) + " option '" + frames + "'";
        return false;
    }
    return true;
}

// "screenshot NAME after MAINID [frames=N]" without the word "screenshot".
bool ParseScreenshotLine(std::string rest, PlayerMark& mark, std::string& problem)
{
    mark.Name = FakeGameServer::NextWord(rest);
    // The name becomes a file name in the player's screenshot folder.
    const bool nameOk =
        !mark.Name.empty() && mark.Name.size() <= 64 &&
        mark.Name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
            std::string::npos;
    if (!nameOk)
    {
        problem = "a screenshot needs a name of letters, digits, '-' or '_'";
        return false;
    }
    const std::string what = "screenshot " + mark.Name;
    if (FakeGameServer::NextWord(rest) != "after")
    {
        problem = what + " needs 'after MAINID'";
        return false;
    }
    return ParseMarkMoment(rest, what, mark, problem);
}

// "click PATH after MAINID [frames=N]" without the word "click": the path is everything before
// the last word "after" (its names may hold spaces).
bool ParseClickLine(const std::string& rest, PlayerMark& mark, std::string& problem)
{
    mark.Click = true;
    // The last word "after", between blanks (spaces or tabs) or the line's ends.
    const auto blank = [&](size_t at) { return at >= rest.size() || rest[at] == ' ' || rest[at] == '\t'; };
    size_t after = rest.rfind("after");
    while (after != std::string::npos && !((after == 0 || blank(after - 1)) && blank(after + 5)))
        after = after == 0 ? std::string::npos : rest.rfind("after", after - 1);
    mark.Name = after == std::string::npos ? rest : rest.substr(0, after);
    while (!mark.Name.empty() && (mark.Name.back() == ' ' || mark.Name.back() == '\t'))
        mark.Name.pop_back();
    // The player reads one mark a line.
    if (mark.Name.empty() || mark.Name.find_first_of("\r\n") != std::string::npos)
    {
        problem = "a click needs the path of a widget";
        return false;
    }
    const std::string what = "click " + mark.Name;
    if (after == std::string::npos)
    {
        problem = what + " needs 'after MAINID'";
        return false;
    }
    return ParseMarkMoment(rest.substr(after + 5), what, mark, problem);
}

std::string WithGameAddress(std::string text, const std::string& gameAddress)
{
    const std::string mark = "{game}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + gameAddress.size()))
        text.replace(at, mark.size(), gameAddress);
    return text;
}
// A scenario's text read into `scenario`, its game server's statements gathered in `gameText`
// with the name of each of its lines in `lineNames` ("line N", in an included file "FILE line N").
// `files` holds the files being read, the outermost first: `path` is the last of them, empty
// for a text not read from a file (which includes none).
struct ScenarioReader
{
    Scenario& scenario;
    std::string gameText;
    std::vector<std::string> lineNames;
    std::vector<std::filesystem::path> files;

    bool Read(const std::string& text, const std::filesystem::path& path, std::string& error);
};

// The text of the scenario file at `path`; false with the reason in `error`.
bool ScenarioFileText(const std::filesystem::path& path, std::string& text, std::string& error)
{
    std::error_code folderError;
    if (std::filesystem::is_directory(path, folderError))
    {
        error = "cannot read scenario file: it is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = std::string("cannot open scenario file: ") + std::strerror(errno);
        return false;
    }
    std::ostringstream read;
    read << file.rdbuf();
    text = read.str();
    return true;
}

bool ScenarioReader::Read(const std::string& text, const std::filesystem::path& path, std::string& error)
{
    // Each line given to the game server's script (an empty one for a web line) keeps the name
    // of the file's line it came from, where the script reports its faults.
    std::istringstream lines(FakeGameServer::WithoutByteOrderMark(text));
    std::string line;
    int number = 0;
    const std::string file = files.size() > 1 ? path.string() + " " : std::string();
    const auto where = [&] { return file + "line " + std::to_string(number); };
    const auto gameLine = [&](const std::string& statement)
    {
        gameText += statement + "\n";
        lineNames.push_back(where());
    };
    while (std::getline(lines, line))
    {
        ++number;
        std::string rest = line;
        const std::string first = FakeGameServer::NextWord(rest);
        if (first == "include")
        {
            // Read in place: the rules before it come first (the first rule that matches
            // answers), a "let" after it gives a value another first text.
            if (rest.empty())
            {
                error = where() + ": include needs a scenario file";
                return false;
            }
            if (path.empty())
            {
                error = where() + ": include " + rest + ": only a scenario read from a file includes one";
                return false;
            }
            const std::filesystem::path included = (path.parent_path() / rest).lexically_normal();
            std::error_code sameError;
            for (const std::filesystem::path& open : files)
                if (std::filesystem::equivalent(open, included, sameError))
                {
                    error = where() + ": include " + rest + ": " + included.string() +
                            " is being read already (an include loop)";
                    return false;
                }
            std::string includedText;
            if (!ScenarioFileText(included, includedText, error))
            {
                error = where() + ": include " + rest + ": " + error;
                return false;
            }
            files.push_back(included);
            if (!Read(includedText, included, error))
                return false;
            files.pop_back();
            gameLine("");
            continue;
        }
        if (first == "on")
        {
            // "on web OPERATION": the operation is one the service has, as in a web line.
            std::string words = rest;
            const std::string operation =
                FakeGameServer::NextWord(words) == "web" ? FakeGameServer::NextWord(words) : "";
            if (!operation.empty() && !Testing::FakeSoapService::IsOperation(operation))
            {
                error = where() + ": unknown web operation '" + operation + "'";
                return false;
            }
        }
        if (first == "relay")
        {
            std::string problem;
            if (scenario.Relay || !FakeGameServer::ParseRelayRules(rest, scenario.RelayRules, problem))
            {
                error = where() + ": " + (scenario.Relay ? "a second relay line" : problem);
                return false;
            }
            scenario.Relay = true;
            gameLine("");
            continue;
        }
        if (first != "web" && first != "screenshot" && first != "click")
        {
            gameLine(line);
            continue;
        }
        gameLine("");
        std::string problem;
        if (first == "screenshot" || first == "click")
        {
            PlayerMark mark;
            if (!(first == "click" ? ParseClickLine(rest, mark, problem)
                                   : ParseScreenshotLine(rest, mark, problem)))
            {
                error = where() + ": " + problem;
                return false;
            }
            // Both would be saved as NAME.png, the later over the earlier; on a file system that
            // folds letter case, so would Hall.png and hall.png.
            if (!mark.Click &&
                std::any_of(scenario.Marks.begin(), scenario.Marks.end(),
                            [&](const PlayerMark& other)
                            { return !other.Click && StrICmp(other.Name.c_str(), mark.Name.c_str()) == 0; }))
            {
                error = where() + ": a second screenshot named " + mark.Name;
                return false;
            }
            scenario.Marks.push_back(mark);
            continue;
        }
        WebReply web;
        if (!ParseWebLine(rest, web, problem))
        {
            error = where() + ": " + problem;
            return false;
        }
        scenario.Web.push_back(web);
    }
    return true;
}
} // namespace

bool ParseScenario(const std::string& text, Scenario& scenario, std::string& error, const std::string& path)
{
    scenario = Scenario();
    ScenarioReader reader{scenario, {}, {}, {}};
    if (!path.empty())
        reader.files.push_back(path);
    return reader.Read(text, path, error) &&
           FakeGameServer::ParseScript(reader.gameText, scenario.Game, error, reader.lineNames);
}

bool LoadScenarioFile(const std::string& path, Scenario& scenario, std::string& error)
{
    std::string text;
    return ScenarioFileText(path, text, error) && ParseScenario(text, scenario, error, path);
}

std::unique_ptr<FakeGameServer::FakeGameServer> StartScenarioGameServer(const std::string& path,
                                                                        std::string& error)
{
    Scenario scenario;
    if (!LoadScenarioFile(path, scenario, error))
        return nullptr;
    auto server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
    if (!server->Start())
    {
        error = "the fake game server did not start";
        return nullptr;
    }
    return server;
}

std::vector<std::string> DuePlayerMarks(const Scenario& scenario, int mainId, std::vector<bool>& given)
{
    given.resize(scenario.Marks.size(), false);
    std::vector<std::string> lines;
    for (size_t i = 0; i < scenario.Marks.size(); ++i)
    {
        const PlayerMark& mark = scenario.Marks[i];
        if (given[i] || mark.MainID != mainId)
            continue;
        given[i] = true;
        lines.push_back(mark.Click ? "click " + std::to_string(mark.Frames) + " " + mark.Name
                                   : mark.Name + " " + std::to_string(mark.Frames));
    }
    return lines;
}

void ApplyWebReplies(const Scenario& scenario, const std::string& gameAddress, Testing::FakeSoapService& web)
{
    std::map<std::string, size_t> last;
    for (size_t i = 0; i < scenario.Web.size(); ++i)
        last[scenario.Web[i].Operation] = i;
    for (size_t i = 0; i < scenario.Web.size(); ++i)
    {
        const WebReply& step = scenario.Web[i];
        Testing::FakeSoapReply reply = step.Reply;
        reply.result = WithGameAddress(reply.result, gameAddress);
        reply.rawBody = WithGameAddress(reply.rawBody, gameAddress);
        reply.faultString = WithGameAddress(reply.faultString, gameAddress);
        if (step.ServerList)
            reply.result = Testing::FakeSoapService::EncryptedServerList(reply.result, step.ServerListCode);
        if (last[step.Operation] == i)
            web.SetReply(step.Operation, reply);
        else
            web.QueueReply(step.Operation, reply);
    }
}

void RunWebRulesBeforeAnswers(Testing::FakeSoapService& web, FakeGameServer::FakeGameServer& game)
{
    web.OnCall(
        [&game](const Testing::FakeSoapRequest& call, std::string& result)
        {
            const std::map<std::string, std::string> values =
                game.WebCall(call.operation, {call.parameters.begin(), call.parameters.end()}, call.through);
            result = FakeGameServer::SubstituteValues(result, values, {});
        });
}
} // namespace FakeServers
