#pragma once
// The dictionary that turns a text key into the text of the current language. Texts come from
// text assets: preferably one comma-separated table "Localization" (a header row "KEY" and one
// column per language), otherwise one key = value asset per language, named after it (formats:
// ByteReader.h). The chosen language is kept in the preference "Language" (default "English").
// Selecting or installing a language sends "OnLocalize" to every UI root's hierarchy.
//
// Nothing loads until the first Get, Exists, dictionary, knownLanguages or language. A key
// with a " Mobile" variant answers the variant. A missing key answers the key itself.
// Selecting a language the loaded table lacks keeps the current language and the table (with
// a warning). What is loaded and selected belongs to the toolkit's run (ToolkitCoreState.h): its
// clean-up drops it, with the load hook. Static only; main thread only.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ZemraEngine
{
class TextAsset;
}

class Localization
{
public:
    using TableDictionary = std::unordered_map<std::string, std::vector<std::string>>;
    using TextDictionary = std::unordered_map<std::string, std::string>;
    // The bytes of the asset at `path`, or null when there is none.
    using LoadFunction = zrt::Array<uint8_t>* (*)(const std::string& path);

    // Supplies the assets' bytes in place of the engine's resources when set (the running
    // toolkit's; empty at each start).
    static LoadFunction& loadFunction();

    // The table: per key, one text per language column (the header under "KEY"). Setting it
    // (null: none) marks the localization as set.
    static const TableDictionary& dictionary();
    static void set_dictionary(const TableDictionary* value);
    // The table's languages, or the one of a key = value dictionary.
    static const std::vector<std::string>& knownLanguages();
    static std::string language();
    static void set_language(const std::string& value);
    [[nodiscard]] static bool localizationHasBeenSet();

    static std::string Get(const std::string& key);
    static std::string Localize(const std::string& key) { return Get(key); }
    // Get(key) with its placeholders {0}, {1} ... ({{ and }} for braces; {n,width} pads) filled
    // by the arguments' texts. A malformed text logs an error and comes back as it is.
    static std::string Format(const std::string& key, const std::vector<std::string>& parameters);
    template <class... A> static std::string Format(const std::string& key, const A&... parameters)
    {
        return Format(key, std::vector<std::string>{ArgumentText(parameters)...});
    }
    [[nodiscard]] static bool Exists(const std::string& key);
    [[nodiscard]] static bool isActive() { return true; }

    // A key = value asset named after its language.
    static void Load(ZemraEngine::TextAsset* asset);
    static void Set(const std::string& languageName, const uint8_t* bytes, size_t size);
    static void Set(const std::string& languageName, const TextDictionary& dictionary);
    // A table; false (and nothing changes) without bytes or a header of two fields or more.
    [[nodiscard]] static bool LoadCSV(ZemraEngine::TextAsset* asset);
    [[nodiscard]] static bool LoadCSV(const uint8_t* bytes, size_t size);

private:
    [[nodiscard]] static bool LoadDictionary(const std::string& name);
    [[nodiscard]] static bool LoadAndSelect(const std::string& name);
    [[nodiscard]] static bool SelectLanguage(const std::string& name);
    static void AddCSV(const std::vector<std::string>& row);
    [[nodiscard]] static bool TableLacks(const std::string& name);
    static void LoadSavedLanguage();

    static std::string ArgumentText(const std::string& text) { return text; }
    static std::string ArgumentText(const char* text) { return text; }
    static std::string NumberText(double value, bool single);
    template <class T> static std::string ArgumentText(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>, "Format takes texts and numbers");
        if constexpr (std::is_same_v<T, bool>)
            return value ? "True" : "False";
        else if constexpr (std::is_integral_v<T>)
            return std::to_string(value);
        else
            return NumberText(double(value), std::is_same_v<T, float>);
    }
};
