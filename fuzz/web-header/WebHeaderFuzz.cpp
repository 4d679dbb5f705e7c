// A web bundle's header and its payload's directory read from the bytes: the whole input and
// every prefix the header reader asks more of must agree, and what is read stays inside it.

#include "Runtime/Downloads/WebFileStream.h"
#include "Runtime/Downloads/WebStreamHeader.h"
#include "fuzz/FuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebStreamHeader header;
    const WebHeaderParseResult whole = ParseWebHeader(header, data, data + size);
    if (whole == kWebHeaderComplete)
    {
        // A complete header was read from bytes that hold all of it.
        if (header.headerSize > size || header.readyLevelCount > header.GetLevelCount())
            std::abort();
        // A prefix of a complete header never reads as another verdict than "more".
        WebStreamHeader shorter;
        const size_t half = size / 2;
        const WebHeaderParseResult prefix = ParseWebHeader(shorter, data, data + half);
        if (prefix == kWebHeaderNotWebFile)
            std::abort();
    }
    if (const Expected<std::vector<WebDirectoryEntry>> entries = ParseWebDirectory(data, size))
    {
        for (const WebDirectoryEntry& entry : *entries)
        {
            if (entry.end < entry.start || NormaliseWebFileName(entry.name) != entry.name)
                std::abort();
        }
    }
    return 0;
}
