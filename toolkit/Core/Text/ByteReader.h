#pragma once
// Splits the bytes of a text asset into lines, key = value pairs and comma-separated rows, as
// the localization texts are written.
//
// Lines end at a line feed or a carriage return (one byte: a CR LF pair leaves the LF to the
// next read); skipping empty lines skips every byte below 32 where a line starts. Lines are
// UTF-8, ill-formed sequences read as U+FFFD. No byte-order mark is removed.
//
// Rows: fields separated by commas; a double quote opens a quoted field (commas are text in it,
// two double quotes are one), which may run on over the following lines (joined with a line
// feed). The two characters backslash and n become a line feed in every row and value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : mBuffer(data, data + size) {}
    explicit ByteReader(std::vector<uint8_t> bytes) : mBuffer(std::move(bytes)) {}

    // The whole file at the path; none when it cannot be opened.
    static std::optional<ByteReader> Open(const std::string& path);

    [[nodiscard]] bool canRead() const { return mOffset < mBuffer.size(); }

    // The next line into `line`; false at the end of the data.
    [[nodiscard]] bool ReadLine(std::string& line, bool skipEmptyLines = true);

    // Every remaining line of the key = value form: "//" starts a comment; a line is split at
    // its first '=' with empty parts dropped and kept only when two parts remain; key and value
    // are trimmed of white space (a byte-order mark before the key goes too); a later key
    // replaces an earlier one.
    std::unordered_map<std::string, std::string> ReadDictionary();

    // The next row, or null at the end of the data (also when the data ends inside a quoted
    // field). The row is this reader's buffer, overwritten by the next call.
    const std::vector<std::string>* ReadCSV();

private:
    std::vector<uint8_t> mBuffer;
    size_t mOffset = 0;
    // The one row ReadCSV fills and answers (this reader's own, not shared between readers).
    std::vector<std::string> mTemp;
};
