// Localization texts: any bytes read as rows, as key = value lines (the short values also filled
// in as format texts) and line by line, then loaded as the table. The toolkit core, whose run
// keeps the table, starts once per process with the script runtime, the engine API and the device
// state (the table logs duplicate keys through the API; the chosen language is kept in the
// device's preferences); each input's table replaces the one before.

#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "testing/scripting-api/ScriptingApiFixture.h"
#include "toolkit/Core/Text/ByteReader.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

#include <cstdlib>
#include <vector>

namespace
{
void StartToolkitOnce()
{
    static const bool s_Started = []
    {
        RegisterDeviceStateStartup();
        RegisterScriptedEngineStartup();
        RegisterToolkitCoreStartup();
        return StartupDriver::Run(StartupLevel::Scripting);
    }();
    if (!s_Started)
        std::abort();
}

// Text without control bytes reads back as itself: what the reader hands out is well-formed UTF-8.
void CheckWellFormed(const std::string& text)
{
    for (const char c : text)
        if (uint8_t(c) < 32)
            return;
    ByteReader reader(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string line;
    if (!text.empty() && (!reader.ReadLine(line, false) || line != text))
        __builtin_trap();
}

bool HasEscapedLineFeed(const std::string& text)
{
    return text.find("\\n") != std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartToolkitOnce();
    const std::vector<uint8_t> bytes(data, data + size);

    ByteReader rows(bytes);
    while (const std::vector<std::string>* row = rows.ReadCSV())
        for (const std::string& field : *row)
        {
            CheckWellFormed(field);
            if (HasEscapedLineFeed(field))
                __builtin_trap();
        }
    if (rows.canRead())
        __builtin_trap();

    ByteReader pairs(bytes);
    Localization::TextDictionary formats;
    for (const auto& [key, value] : pairs.ReadDictionary())
    {
        CheckWellFormed(key);
        CheckWellFormed(value);
        if (HasEscapedLineFeed(value) || (!key.empty() && (key.front() == ' ' || key.back() == ' ')))
            __builtin_trap();
        // Short values are filled in as format texts too (a width pads up to a million characters).
        if (value.size() <= 64 && formats.size() < 8)
            formats.emplace(key, value);
    }
    if (!formats.empty())
    {
        Localization::Set("English", formats);
        for (const auto& entry : formats)
            static_cast<void>(Localization::Format(entry.first, "text", 5));
    }

    ByteReader lines(bytes);
    std::string line;
    size_t count = 0;
    while (lines.ReadLine(line, (count & 1) != 0))
        if (++count > size + 1)
            __builtin_trap(); // every line consumes at least its terminator

    // Either answer is right for some input: the target looks for crashes and leaks.
    static_cast<void>(Localization::LoadCSV(bytes.data(), bytes.size()));
    return 0;
}
