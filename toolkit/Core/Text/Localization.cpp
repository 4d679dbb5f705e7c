#include "toolkit/Core/Text/Localization.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "toolkit/Core/Text/ByteReader.h"
#include "toolkit/Core/Text/ScriptText.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Widgets/UIRoot.h"

#include <algorithm>

namespace
{
const char kLanguageKey[] = "Language";
const char kTableAsset[] = "Localization";

LocalizationState& State()
{
    return GetToolkitCoreState().localization;
}

std::string SavedLanguage(const std::string& fallback)
{
    return zrt::String::ToUTF8(
        ZemraEngine::PlayerPrefs::GetString(zrt::String::New(kLanguageKey), zrt::String::New(fallback)));
}

void SaveLanguage(const std::string& language)
{
    ZemraEngine::PlayerPrefs::SetString(zrt::String::New(kLanguageKey), zrt::String::New(language));
}

// The bytes of the asset, through the hook when there is one; null when there is none.
zrt::Array<uint8_t>* LoadAsset(const std::string& path)
{
    if (const Localization::LoadFunction load = Localization::loadFunction())
        return load(path);
    auto* asset = ZemraEngine::Resources::Load<ZemraEngine::TextAsset>(zrt::String::New(path));
    return ZemraEngine::Object::Alive(asset) ? asset->bytes() : nullptr;
}

const uint8_t* BytesOf(zrt::Array<uint8_t>* bytes)
{
    return bytes != nullptr && bytes->Length() > 0 ? bytes->begin() : nullptr;
}

size_t SizeOf(zrt::Array<uint8_t>* bytes)
{
    return bytes != nullptr ? size_t(bytes->Length()) : 0;
}

// Composite formatting: "{index[,width][:format]}" (the format text is not used) with "{{" and "}}"
// for braces; false when malformed.
bool FillPlaceholders(const std::string& format, const std::vector<std::string>& arguments, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        if (c == '}')
        {
            if (i + 1 >= format.size() || format[i + 1] != '}')
                return false;
            out += '}';
            ++i;
            continue;
        }
        if (c != '{')
        {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        const size_t close = format.find('}', i);
        if (close == std::string::npos)
            return false;
        const std::string item = format.substr(i + 1, close - i - 1);
        // The width's comma comes before the format text's colon; a comma after it is the format's.
        const size_t colon = item.find(':');
        const size_t comma = item.substr(0, colon).find(',');
        const std::string indexText = item.substr(0, std::min(comma, colon));
        if (indexText.empty() || indexText.size() > 6 ||
            indexText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const size_t index = size_t(std::stoi(indexText));
        if (index >= arguments.size())
            return false;
        std::string text = arguments[index];
        if (comma != std::string::npos)
        {
            const std::string widthText =
                item.substr(comma + 1, colon == std::string::npos ? colon : colon - comma - 1);
            const bool left = !widthText.empty() && widthText[0] == '-';
            const std::string digits = left ? widthText.substr(1) : widthText;
            if (digits.empty() || digits.size() > 6 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                return false;
            const size_t width = size_t(std::stoi(digits));
            if (text.size() < width)
                text = left ? text + std::string(width - text.size(), ' ')
                            : std::string(width - text.size(), ' ') + text;
        }
        out += text;
        i = close;
    }
    return true;
}
} // namespace

Localization::LoadFunction& Localization::loadFunction()
{
    return GetToolkitCoreState("Localization::loadFunction").localization.loadFunction;
}

const Localization::TableDictionary& Localization::dictionary()
{
    if (!State().localizationHasBeenSet)
        set_language(SavedLanguage("English"));
    return State().mDictionary;
}

void Localization::set_dictionary(const TableDictionary* value)
{
    LocalizationState& state = State();
    state.localizationHasBeenSet = value != nullptr;
    state.mDictionary = value != nullptr ? *value : TableDictionary();
}

const std::vector<std::string>& Localization::knownLanguages()
{
    // A saved language without a dictionary leaves the list as it is.
    if (!State().localizationHasBeenSet)
        (void)LoadDictionary(SavedLanguage("English"));
    return State().mLanguages;
}

std::string Localization::language()
{
    LocalizationState& state = State();
    if (state.mLanguage.empty())
    {
        state.mLanguage =
            SavedLanguage(state.mLanguages.empty() ? std::string("English") : state.mLanguages[0]);
        (void)LoadAndSelect(state.mLanguage);
    }
    return state.mLanguage;
}

void Localization::set_language(const std::string& value)
{
    LocalizationState& state = State();
    if (value == state.mLanguage)
        return;
    if (!value.empty() && TableLacks(value))
    {
        ZemraEngine::Debug::LogWarning("Localization: the table has no language '" + value + "'; keeping '" +
                                       state.mLanguage + "'");
        return;
    }
    state.mLanguage = value;
    (void)LoadAndSelect(value);
}

bool Localization::localizationHasBeenSet()
{
    return State().localizationHasBeenSet;
}

void Localization::LoadSavedLanguage()
{
    if (!State().localizationHasBeenSet)
        set_language(SavedLanguage("English"));
}

std::string Localization::Get(const std::string& key)
{
    LoadSavedLanguage();
    const LocalizationState& state = State();
    const std::string mobileKey = key + " Mobile";
    const size_t column = size_t(state.mLanguageIndex);
    if (const auto row = state.mDictionary.find(mobileKey);
        state.mLanguageIndex != -1 && row != state.mDictionary.end())
    {
        if (column < row->second.size())
            return row->second[column];
    }
    else if (const auto text = state.mOldDictionary.find(mobileKey); text != state.mOldDictionary.end())
        return text->second;

    if (const auto row = state.mDictionary.find(key);
        state.mLanguageIndex != -1 && row != state.mDictionary.end())
        return column < row->second.size() ? row->second[column] : key;
    if (const auto text = state.mOldDictionary.find(key); text != state.mOldDictionary.end())
        return text->second;
    return key;
}

std::string Localization::Format(const std::string& key, const std::vector<std::string>& parameters)
{
    const std::string format = Get(key);
    std::string text;
    if (FillPlaceholders(format, parameters, text))
        return text;
    ZemraEngine::Debug::LogError("Localization: the text of '" + key + "' is not a valid format for " +
                                 std::to_string(parameters.size()) + " argument(s): " + format);
    return format;
}

bool Localization::Exists(const std::string& key)
{
    LoadSavedLanguage();
    const LocalizationState& state = State();
    for (const std::string& candidate : {key + " Mobile", key})
        if (state.mDictionary.count(candidate) != 0 || state.mOldDictionary.count(candidate) != 0)
            return true;
    return false;
}

void Localization::Load(ZemraEngine::TextAsset* asset)
{
    zrt::RaiseIfNull(asset);
    zrt::Array<uint8_t>* bytes = asset->bytes();
    Set(asset->name(), BytesOf(bytes), SizeOf(bytes));
}

void Localization::Set(const std::string& languageName, const uint8_t* bytes, size_t size)
{
    ByteReader reader(bytes, bytes != nullptr ? size : 0);
    Set(languageName, reader.ReadDictionary());
}

void Localization::Set(const std::string& languageName, const TextDictionary& dictionary)
{
    LocalizationState& state = State();
    state.mLanguage = languageName;
    SaveLanguage(languageName);
    state.mOldDictionary = dictionary;
    state.localizationHasBeenSet = false;
    state.mLanguageIndex = -1;
    state.mLanguages = {languageName};
    UIRoot::Broadcast("OnLocalize");
}

bool Localization::LoadCSV(ZemraEngine::TextAsset* asset)
{
    zrt::RaiseIfNull(asset);
    zrt::Array<uint8_t>* bytes = asset->bytes();
    return LoadCSV(BytesOf(bytes), SizeOf(bytes));
}

bool Localization::LoadCSV(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr)
        return false;
    ByteReader reader(bytes, size);
    const std::vector<std::string>* header = reader.ReadCSV();
    if (header == nullptr || header->size() < 2)
        return false;
    std::vector<std::string> row = *header;
    row[0] = "KEY";
    LocalizationState& state = State();
    state.mLanguages.assign(row.begin() + 1, row.end());
    state.mDictionary.clear();
    AddCSV(row);
    while (const std::vector<std::string>* next = reader.ReadCSV())
        AddCSV(*next);
    return true;
}

void Localization::AddCSV(const std::vector<std::string>& row)
{
    if (row.size() < 2)
        return;
    const bool added =
        State().mDictionary.emplace(row[0], std::vector<std::string>(row.begin() + 1, row.end())).second;
    if (!added)
        ZemraEngine::Debug::LogError("Unable to add '" + row[0] + "' to the Localization dictionary.\n" +
                                     "An element with the same key already exists in the dictionary.");
}

bool Localization::LoadDictionary(const std::string& name)
{
    LocalizationState& state = State();
    zrt::Array<uint8_t>* bytes = nullptr;
    if (!state.localizationHasBeenSet)
    {
        bytes = LoadAsset(kTableAsset);
        state.localizationHasBeenSet = true;
    }
    if (LoadCSV(BytesOf(bytes), SizeOf(bytes)))
        return true;
    if (name.empty())
        return false;
    bytes = LoadAsset(name);
    if (bytes == nullptr)
        return false;
    Set(name, BytesOf(bytes), SizeOf(bytes));
    return true;
}

bool Localization::LoadAndSelect(const std::string& name)
{
    LocalizationState& state = State();
    if (!name.empty())
    {
        if (state.mDictionary.empty() && !LoadDictionary(name))
            return false;
        if (SelectLanguage(name))
            return true;
        // A table without this language stays loaded, so that a later selection finds it.
        if (state.mDictionary.count("KEY") != 0)
        {
            ZemraEngine::Debug::LogWarning("Localization: the table has no language '" + name + "'");
            return false;
        }
    }
    if (!state.mOldDictionary.empty())
        return true;
    state.mOldDictionary.clear();
    state.mDictionary.clear();
    if (name.empty())
        ZemraEngine::PlayerPrefs::DeleteKey(zrt::String::New(kLanguageKey));
    return false;
}

bool Localization::SelectLanguage(const std::string& name)
{
    LocalizationState& state = State();
    state.mLanguageIndex = -1;
    if (state.mDictionary.empty())
        return false;
    const auto header = state.mDictionary.find("KEY");
    if (header == state.mDictionary.end())
        return false;
    const auto column = std::find(header->second.begin(), header->second.end(), name);
    if (column == header->second.end())
        return false;
    state.mOldDictionary.clear();
    state.mLanguageIndex = int32_t(column - header->second.begin());
    state.mLanguage = name;
    SaveLanguage(name);
    UIRoot::Broadcast("OnLocalize");
    return true;
}

bool Localization::TableLacks(const std::string& name)
{
    const LocalizationState& state = State();
    const auto header = state.mDictionary.find("KEY");
    return header != state.mDictionary.end() &&
           std::find(header->second.begin(), header->second.end(), name) == header->second.end();
}

std::string Localization::NumberText(double value, bool single)
{
    return ScriptText::FloatText(value, single ? 7 : 15);
}
