#include "toolkit/Core/Text/ByteReader.h"

#include <fstream>
#include <iterator>

namespace
{
// Appends the UTF-8 bytes, each ill-formed sequence (stray or missing continuation bytes,
// overlong forms, surrogates, values past U+10FFFF) replaced by U+FFFD.
void AppendDecodedUtf8(std::string& out, const uint8_t* bytes, size_t size)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    size_t i = 0;
    while (i < size)
    {
        const uint8_t lead = bytes[i];
        size_t length = 0;
        uint32_t low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool valid = length != 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k)
        {
            const uint8_t c = bytes[i + k];
            valid = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        }
        if (valid)
        {
            out.append(reinterpret_cast<const char*>(bytes + i), length);
            i += length;
        }
        else
        {
            out += kReplacement;
            ++i;
        }
    }
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

void ReplaceEscapedLineFeeds(std::string& text)
{
    ReplaceAll(text, "\\n", "\n");
}

// A stored field: pairs of double quotes become one.
std::string FieldText(const std::string& line, size_t start, size_t end)
{
    std::string field = line.substr(start, end - start);
    ReplaceAll(field, "\"\"", "\"");
    return field;
}

std::string Trimmed(const std::string& text)
{
    static const char kSpace[] = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return std::string();
    // A byte-order mark in front of the first key of a file.
    if (text.compare(first, 3, "\xEF\xBB\xBF") == 0)
        return Trimmed(text.substr(first + 3));
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}
} // namespace

std::optional<ByteReader> ByteReader::Open(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return ByteReader(
        std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

bool ByteReader::ReadLine(std::string& line, bool skipEmptyLines)
{
    const size_t max = mBuffer.size();
    if (skipEmptyLines)
        while (mOffset < max && mBuffer[mOffset] < 32)
            ++mOffset;
    if (mOffset >= max)
    {
        mOffset = max;
        return false;
    }
    size_t end = mOffset;
    while (end < max && mBuffer[end] != '\n' && mBuffer[end] != '\r')
        ++end;
    line.clear();
    AppendDecodedUtf8(line, mBuffer.data() + mOffset, end - mOffset);
    mOffset = end < max ? end + 1 : max;
    return true;
}

std::unordered_map<std::string, std::string> ByteReader::ReadDictionary()
{
    std::unordered_map<std::string, std::string> dictionary;
    std::string line;
    while (canRead() && ReadLine(line))
    {
        if (line.rfind("//", 0) == 0)
            continue;
        // Split in two at '=', empty parts dropped: the key is the first non-empty run before
        // an '='; the '=' signs right after it are skipped and the rest is the value.
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t at = line.find('='); at != std::string::npos; at = line.find('=', start))
        {
            if (at > start)
                parts.push_back(line.substr(start, at - start));
            start = at + 1;
            if (parts.size() == 1)
            {
                while (start < line.size() && line[start] == '=')
                    ++start;
                break;
            }
        }
        if (start < line.size())
            parts.push_back(line.substr(start));
        if (parts.size() != 2)
            continue;
        std::string value = Trimmed(parts[1]);
        ReplaceEscapedLineFeeds(value);
        dictionary[Trimmed(parts[0])] = std::move(value);
    }
    return dictionary;
}

const std::vector<std::string>* ByteReader::ReadCSV()
{
    mTemp.clear();
    std::string line, next;
    bool insideQuotes = false;
    size_t wordStart = 0;
    while (canRead())
    {
        if (insideQuotes)
        {
            if (!ReadLine(next, false))
                return nullptr;
            ReplaceEscapedLineFeeds(next);
            line += '\n';
            line += next;
        }
        else
        {
            if (!ReadLine(line, true))
                return nullptr;
            ReplaceEscapedLineFeeds(line);
            wordStart = 0;
        }
        const size_t length = line.size();
        for (size_t i = wordStart; i < length; ++i)
        {
            const char ch = line[i];
            if (ch == ',')
            {
                if (!insideQuotes)
                {
                    mTemp.push_back(line.substr(wordStart, i - wordStart));
                    wordStart = i + 1;
                }
            }
            else if (ch == '"')
            {
                if (!insideQuotes)
                {
                    wordStart = i + 1;
                    insideQuotes = true;
                }
                else if (i + 1 >= length)
                {
                    mTemp.push_back(FieldText(line, wordStart, i));
                    return &mTemp;
                }
                else if (line[i + 1] != '"')
                {
                    mTemp.push_back(FieldText(line, wordStart, i));
                    insideQuotes = false;
                    if (line[i + 1] == ',')
                    {
                        ++i;
                        wordStart = i + 1;
                    }
                }
                else
                    ++i;
            }
        }
        if (wordStart < length)
        {
            if (insideQuotes)
                continue;
            mTemp.push_back(line.substr(wordStart));
        }
        return &mTemp;
    }
    return nullptr;
}
