#include "game/Framework/DebugLog.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"
#include "game/Framework/FrameworkState.h"
#include "game/Framework/GlobalUpdate.h"
#include "toolkit/Core/Text/UITextList.h"

#include <array>
#include <cctype>
#include <string_view>

namespace
{
constexpr int kInformation = LogModeScriptLog | LogModeNoLocationInTrace;
constexpr int kError = LogModeScriptError | LogModeNoLocationInTrace;

void WriteEngineLog(const std::string& text, int mode)
{
    LogMessage(text.c_str(), 0, "", 0, mode, 0, 0);
}

// Parts of key names whose values are secrets (lower case): also the device's identifiers
// and the installation's serial, which stands for the login token.
constexpr std::array<std::string_view, 11> kSecretKeyParts = {
    "pass", "pwd", "receipt", "code", "token", "secret", "sign", "key", "device", "serial", "openid"};

bool IsKeyChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool IsSecretKey(std::string_view key)
{
    std::string lower(key);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view part : kSecretKeyParts)
        if (lower.find(part) != std::string::npos)
            return true;
    return false;
}

// Where a plain value ends.
bool EndsPlainValue(char c)
{
    return c == ',' || c == '&' || c == ';' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' ||
           c == '\n' || c == '"' || c == '\'';
}
} // namespace

namespace
{
// The prefab's text list, held while its object lives.
class PrefabScreenList : public DebugScreenList
{
public:
    explicit PrefabScreenList(UITextList* list) : m_List(list) {}
    void Add(const std::string& entry) override
    {
        if (!IsGone())
            m_List.Get()->Add(zrt::String::New(entry));
    }
    bool IsGone() override { return !ZemraEngine::Object::Alive(m_List.Get()); }

private:
    zrt::Handle<UITextList> m_List;
};

// The first game object named `name` at or below `root`, depth first.
ZemraEngine::GameObject* FindInHierarchy(ZemraEngine::Transform* root, const std::string& name)
{
    if (root->gameObject()->name() == name)
        return root->gameObject();
    for (int32_t i = 0; i < root->childCount(); ++i)
        if (ZemraEngine::GameObject* found = FindInHierarchy(root->GetChild(i), name))
            return found;
    return nullptr;
}

void ReportMissingScreenList(const std::string& what)
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr || state->m_MissingPrefabReported)
        return;
    state->m_MissingPrefabReported = true;
    WriteEngineLog("debug: " + what + "; log lines are not shown on screen", kError);
}
} // namespace

std::unique_ptr<DebugScreenList> debug::MakePrefabScreenList()
{
    ZemraEngine::Object* prefab = ZemraEngine::Resources::Load(zrt::String::New("showDebugForWin"));
    if (!ZemraEngine::Object::Alive(prefab))
    {
        ReportMissingScreenList("no resources prefab \"showDebugForWin\"");
        return nullptr;
    }
    auto* copy = zrt::Cast<ZemraEngine::GameObject>(ZemraEngine::Object::Instantiate(prefab));
    if (copy == nullptr)
    {
        ReportMissingScreenList("the resources object \"showDebugForWin\" is no game object");
        return nullptr;
    }
    ZemraEngine::Object::DontDestroyOnLoad(copy);
    // Looked for in the copy only, so a second copy elsewhere in the scene is never taken.
    ZemraEngine::GameObject* area = FindInHierarchy(copy->transform(), "Chat Area");
    UITextList* list = area != nullptr ? area->GetComponent<UITextList>() : nullptr;
    if (list == nullptr)
    {
        ReportMissingScreenList("\"showDebugForWin\" has no text list on \"Chat Area\"");
        return nullptr;
    }
    return std::make_unique<PrefabScreenList>(list);
}

std::string debug::Redact(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (!IsKeyChar(text[i]))
        {
            out += text[i++];
            continue;
        }
        size_t keyEnd = i;
        while (keyEnd < text.size() && IsKeyChar(text[keyEnd]))
            ++keyEnd;
        out.append(text, i, keyEnd - i);
        const bool secret = IsSecretKey(std::string_view(text).substr(i, keyEnd - i));
        i = keyEnd;
        if (!secret)
            continue;
        // An optional closing quote of the key, blanks, then ':' or '=' (once or twice).
        size_t p = i;
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
            ++p;
        while (p < text.size() && text[p] == ' ')
            ++p;
        if (p >= text.size() || (text[p] != ':' && text[p] != '='))
            continue;
        while (p < text.size() && (text[p] == ':' || text[p] == '='))
            ++p;
        while (p < text.size() && text[p] == ' ')
            ++p;
        out.append(text, i, p - i);
        size_t valueEnd = p;
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
        {
            const char quote = text[p];
            out += quote;
            valueEnd = p + 1;
            while (valueEnd < text.size() && text[valueEnd] != quote)
                valueEnd += text[valueEnd] == '\\' && valueEnd + 1 < text.size() ? 2 : 1;
            out += "***";
            i = valueEnd;
            continue;
        }
        while (valueEnd < text.size() && !EndsPlainValue(text[valueEnd]))
            ++valueEnd;
        if (valueEnd > p)
            out += "***";
        i = valueEnd;
    }
    return out;
}

namespace
{
// Debug mode; outside a run of the framework nothing is written.
bool ShowsLog()
{
    const FrameworkFields* fields = GetFrameworkFields();
    return fields != nullptr && fields->ShowLog.load();
}
} // namespace

ZEMRA_STATE_FIELD(debug, ShowLog, GetFrameworkFields())

void debug::Log(const std::string& _str)
{
    if (!ShowsLog())
        return;
    const std::string text = Redact(_str);
    WriteEngineLog("Log__:" + text, kInformation);
    ShowLogForWindows(text, "000000");
}

void debug::LogWarning(const std::string& _str)
{
    if (!ShowsLog())
        return;
    const std::string text = Redact(_str);
    WriteEngineLog("LogWarning___:" + text, kInformation);
    ShowLogForWindows(text, "FFFF00");
}

void debug::LogError(const std::string& _str)
{
    if (!ShowsLog())
        return;
    const std::string text = Redact(_str);
    WriteEngineLog("LogErro___:" + text, kError);
    ShowLogForWindows(text, "FF0000");
}

void debug::LogShellEvent(int32_t eventId, const std::string& payload)
{
    Log("shell event " + std::to_string(eventId) + " (" + std::to_string(payload.size()) + " bytes)");
}

void debug::ShowLogForWindows(const std::string& _str, const std::string& color)
{
    std::string entry = "[" + color + "]" + Redact(_str) + "[-]\n";
    GlobalUpdate::AddLogLine(
        [entry = std::move(entry)]
        {
            FrameworkState* state = GetFrameworkState();
            if (state == nullptr)
                return;
            std::unique_ptr<DebugScreenList>& list = state->s_Instance;
            if (!list || list->IsGone())
                list = state->m_ScreenListFactory != nullptr ? state->m_ScreenListFactory()
                                                             : MakePrefabScreenList();
            if (list)
                list->Add(entry);
        });
}

void debug::SetScreenListFactory(ScreenListFactory factory)
{
    if (FrameworkState* state = GetFrameworkState())
        state->m_ScreenListFactory = factory;
}

bool debug::HasScreenListFactory()
{
    const FrameworkState* state = GetFrameworkState();
    return state != nullptr && state->m_ScreenListFactory != nullptr;
}
