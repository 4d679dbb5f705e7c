// The player's screenshot marks file, line by line as another program appends it: a line that
// is taken must name a file that stays in the screenshot folder, due within the frame limit; a
// click line taken names a path on one line, due within the frame limit; a locate or describe
// line a path on one line.

#include "Classes/App/PlayerGraphics.h"
#include "fuzz/FuzzTarget.h"

#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string name;
        int64_t frames = -1;
        if (ParseScreenshotMark(text.substr(start, end - start), name, frames))
        {
            if (name.empty() || name.size() > 64 || frames < 0 || frames > 100000)
                __builtin_trap();
            for (char c : name)
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
                    __builtin_trap();
        }
        std::string path;
        frames = -1;
        if (ParseClickMark(text.substr(start, end - start), path, frames) &&
            (path.empty() || path.find('\n') != std::string::npos || frames < 0 || frames > 100000))
            __builtin_trap();
        path.clear();
        if (ParseLocateMark(text.substr(start, end - start), path) &&
            (path.empty() || path.find('\n') != std::string::npos))
            __builtin_trap();
        path.clear();
        if (ParseDescribeMark(text.substr(start, end - start), path) &&
            (path.empty() || path.find('\n') != std::string::npos))
            __builtin_trap();
        start = end + 1;
    }
    return 0;
}
