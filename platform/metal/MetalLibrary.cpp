// The stand-in's Metal compiler: it translates nothing, but reads the source far enough to
// list the library's functions and to refuse source that no compiler would take (unpaired
// brackets, a "#error" line, a function declared twice).

#include "platform/metal/MetalApi.h"

#include <cctype>
#include <vector>

namespace
{
struct MetalSourceScan
{
    const std::string& text;
    size_t at = 0;
    int line = 1;
    size_t lineStart = 0;
    std::string error;
    int errorLine = 0;
    int errorColumn = 0;
    bool lineHasCode = false; // a "#" opens a directive only at the start of a line

    explicit MetalSourceScan(const std::string& source) : text(source) {}

    bool AtEnd() const { return at >= text.size(); }
    char Peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    void Advance()
    {
        if (text[at] == '\n')
        {
            ++line;
            lineStart = at + 1;
            lineHasCode = false;
        }
        else if (!std::isspace(static_cast<unsigned char>(text[at])))
            lineHasCode = true;
        ++at;
    }
    void Fail(const std::string& message, int atLine, int atColumn)
    {
        if (!error.empty())
            return;
        error = message;
        errorLine = atLine;
        errorColumn = atColumn;
    }
    int Column() const { return static_cast<int>(at - lineStart) + 1; }

    // Skips white space, comments and preprocessor lines; a "#error" line fails the scan.
    void SkipSpace()
    {
        while (!AtEnd())
        {
            const char c = Peek();
            if (std::isspace(static_cast<unsigned char>(c)))
                Advance();
            else if (c == '/' && Peek(1) == '/')
                SkipToLineEnd();
            else if (c == '/' && Peek(1) == '*')
            {
                const int startLine = line;
                const int startColumn = Column();
                Advance();
                Advance();
                while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/'))
                    Advance();
                if (AtEnd())
                {
                    Fail("unterminated /* comment", startLine, startColumn);
                    return;
                }
                Advance();
                Advance();
            }
            else if (c == '#' && !lineHasCode)
                SkipDirective();
            else
                return;
        }
    }

    void SkipToLineEnd()
    {
        while (!AtEnd() && Peek() != '\n')
            Advance();
    }

    void SkipDirective()
    {
        const int directiveLine = line;
        const int column = Column();
        const size_t start = at;
        SkipToLineEnd();
        std::string directive = text.substr(start + 1, at - start - 1);
        const size_t word = directive.find_first_not_of(" \t");
        if (word != std::string::npos && directive.compare(word, 5, "error") == 0 &&
            (directive.size() == word + 5 || std::isspace(static_cast<unsigned char>(directive[word + 5]))))
        {
            std::string message = directive.substr(word + 5);
            const size_t first = message.find_first_not_of(" \t");
            message = first == std::string::npos ? "" : message.substr(first);
            while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
                message.pop_back();
            Fail(message.empty() ? "#error" : message, directiveLine, column);
        }
    }

    static bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string Identifier()
    {
        const size_t start = at;
        while (!AtEnd() && IsIdentifierPart(Peek()))
            Advance();
        return text.substr(start, at - start);
    }

    void SkipLiteral(char quote)
    {
        const int startLine = line;
        const int startColumn = Column();
        Advance();
        while (!AtEnd() && Peek() != quote && Peek() != '\n')
        {
            if (Peek() == '\\' && at + 1 < text.size())
                Advance();
            Advance();
        }
        if (AtEnd() || Peek() == '\n')
        {
            Fail(std::string("missing terminating ") + quote + " character", startLine, startColumn);
            return;
        }
        Advance();
    }
};

struct OpenBracket
{
    char closer;
    int line;
    int column;
};

char CloserOf(char opener)
{
    return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}

// After a function qualifier at namespace scope: the return type (a name, possibly
// qualified or with template arguments), the function's name and its "(". Leaves the scan
// after the name when it finds them.
bool ReadFunctionHeader(MetalSourceScan& scan, std::string& name)
{
    scan.SkipSpace();
    if (!MetalSourceScan::IsIdentifierStart(scan.Peek()))
        return false;
    scan.Identifier();
    for (;;)
    {
        scan.SkipSpace();
        if (scan.Peek() == ':' && scan.Peek(1) == ':')
        {
            scan.Advance();
            scan.Advance();
            scan.SkipSpace();
            if (!MetalSourceScan::IsIdentifierStart(scan.Peek()))
                return false;
            scan.Identifier();
            continue;
        }
        if (scan.Peek() == '<')
        {
            int depth = 0;
            while (!scan.AtEnd())
            {
                const char c = scan.Peek();
                if (c == '<')
                    ++depth;
                else if (c == '>' && --depth == 0)
                    break;
                else if (c == ';' || c == '{' || c == '}' || c == '(')
                    return false;
                scan.Advance();
            }
            if (scan.AtEnd())
                return false;
            scan.Advance();
            continue;
        }
        break;
    }
    if (!MetalSourceScan::IsIdentifierStart(scan.Peek()))
        return false;
    name = scan.Identifier();
    scan.SkipSpace();
    return scan.Peek() == '(';
}
} // namespace

MetalFunction::MetalFunction(MetalLibrary* owner, std::string functionName, int type)
    : library(owner), name(std::move(functionName)), functionType(type)
{
    MetalRetain(library);
}

MetalFunction::~MetalFunction()
{
    MetalRelease(library);
}

MetalFunction* MetalLibrary::NewFunctionWithName(const std::string& name)
{
    for (const Entry& entry : functions)
    {
        if (entry.name == name)
            return new MetalFunction(this, entry.name, entry.functionType);
    }
    return nullptr;
}

MetalLibrary* MetalDevice::NewLibraryWithSource(const std::string& source, std::string* description,
                                                std::string* failureReason)
{
    ++librariesCompiled;
    MetalSourceScan scan(source);
    std::vector<OpenBracket> open;
    std::vector<MetalLibrary::Entry> functions;
    while (scan.error.empty())
    {
        scan.SkipSpace();
        if (scan.AtEnd() || !scan.error.empty())
            break;
        const char c = scan.Peek();
        if (MetalSourceScan::IsIdentifierStart(c))
        {
            const int line = scan.line;
            const int column = scan.Column();
            const std::string word = scan.Identifier();
            const int type = word == "vertex"     ? kMetalFunctionVertex
                             : word == "fragment" ? kMetalFunctionFragment
                             : word == "kernel"   ? kMetalFunctionKernel
                                                  : 0;
            std::string name;
            if (type == 0 || !open.empty() || !ReadFunctionHeader(scan, name))
                continue;
            for (const MetalLibrary::Entry& known : functions)
            {
                if (known.name == name)
                    scan.Fail("redefinition of '" + name + "'", line, column);
            }
            functions.push_back({name, type});
        }
        else if (c == '"' || c == '\'')
            scan.SkipLiteral(c);
        else if (c == '(' || c == '[' || c == '{')
        {
            open.push_back({CloserOf(c), scan.line, scan.Column()});
            scan.Advance();
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            if (open.empty())
                scan.Fail(std::string("extraneous closing '") + c + "'", scan.line, scan.Column());
            else if (open.back().closer != c)
                scan.Fail(std::string("expected '") + open.back().closer + "'", scan.line, scan.Column());
            else
                open.pop_back();
            scan.Advance();
        }
        else
            scan.Advance();
    }
    if (scan.error.empty() && !open.empty())
        scan.Fail(std::string("expected '") + open.back().closer + "' to match this", open.back().line,
                  open.back().column);
    if (!scan.error.empty())
    {
        if (description != nullptr)
            *description = "Compilation failed";
        if (failureReason != nullptr)
            *failureReason = "program_source:" + std::to_string(scan.errorLine) + ":" +
                             std::to_string(scan.errorColumn) + ": error: " + scan.error;
        return nullptr;
    }
    auto* library = new MetalLibrary();
    library->source = source;
    library->functions = std::move(functions);
    return library;
}
