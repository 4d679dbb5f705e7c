#include "Runtime/Files/PathNameUtility.h"

#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <vector>

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aHasSlash = a.back() == '/';
    const bool bHasSlash = b.front() == '/';
    if (aHasSlash && bHasSlash)
        return a + b.substr(1);
    if (!aHasSlash && !bHasSlash)
        return a + "/" + b;
    return a + b;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

std::string GetPathNameExtension(const std::string& path)
{
    for (size_t i = path.size(); i > 0; --i)
    {
        const char c = path[i - 1];
        if (c == '.')
            return path.substr(i);
        if (c == '/')
            break;
    }
    return std::string();
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

namespace
{
// Searches '/' from index start on, up to count of them, and cuts the text so it begins
// with the last one found. With none found, the text begins at index start (or is
// emptied when it is shorter).
void SkipSlashes(std::string& text, size_t start, int count)
{
    size_t lastFound = std::string::npos;
    size_t from = start;
    for (int found = 0; found < count; ++found)
    {
        const size_t slash = text.find('/', from);
        if (slash == std::string::npos)
            break;
        lastFound = slash;
        from = slash + 1;
    }
    if (lastFound != std::string::npos)
        text.erase(0, lastFound);
    else
        text.erase(0, std::min(start, text.size()));
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
} // namespace

std::string StripPathPrefix(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');

    if (StartsWith(text, "//?/"))
    {
        const size_t start = text.compare(4, 4, "UNC/") == 0 ? 8 : 4;
        const int slashes = text.find(':', 3) != std::string::npos ? 1 : 2;
        SkipSlashes(text, start, slashes);
    }
    if (StartsWith(text, "//./"))
        SkipSlashes(text, 4, 1);
    if (StartsWith(text, "//"))
        SkipSlashes(text, 2, 2);
    const size_t colon = text.find(':');
    if (colon != std::string::npos)
        text.erase(0, colon + 1);
    return text;
}

std::string ResolveDotsInPath(const std::string& path, bool relative)
{
    std::string text = StripPathPrefix(path);
    for (size_t doubled = text.find("//"); doubled != std::string::npos; doubled = text.find("//"))
        text.erase(doubled, 1);
    if (text.empty())
        return std::string();

    const bool leadingSlash = text.front() == '/';
    const bool trailingSlash = text.back() == '/';

    std::vector<std::string> kept;
    for (std::string& component : SplitString(text, '/'))
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            if (kept.empty())
            {
                if (!relative)
                    kept.push_back(component);
            }
            else if (kept.back() == "..")
                kept.push_back(component);
            else
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(component));
    }
    if (kept.empty())
        return std::string();

    std::string result;
    if (leadingSlash && !relative)
        result += '/';
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i != 0)
            result += '/';
        result += kept[i];
    }
    if (trailingSlash)
        result += '/';
    return result;
}

std::string AppendPathNameFromData(const std::string& folder, const std::string& nameFromData)
{
    const std::string resolved = ResolveDotsInPath(nameFromData, true);
    if (resolved.empty())
        return std::string();
    return AppendPathName(folder, resolved);
}
