// Scene data names toolkit classes by name: after the toolkit's start-up every class the toolkit
// describes (class, struct, interface or enum record in its sources, test classes aside) is found
// by its name, whether or not any code has touched it yet. Run alone (as CTest runs each test), so
// no earlier test made a record on first use.

#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct DescribedClass
{
    std::string nameSpace;
    std::string name;
    std::string source;
};

// The records the toolkit's sources describe, with the script name each registers under (the
// C++ name without its enclosing class unless the record names itself). The delegate records
// made by macros are left out; the classes list them where they declare them.
std::vector<DescribedClass> DescribedToolkitClasses()
{
    static const std::regex kBegin(
        R"re(ZRT_BEGIN_(?:CLASS|STRUCT|INTERFACE|ENUM)(_NAMED)?\(\s*([\w:]+)\s*,\s*[\w:]+\s*,\s*"([^"]*)"(?:\s*,\s*"([^"]*)")?)re");
    std::vector<DescribedClass> described;
    for (const char* folder : {"Core", "Interaction"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(TOOLKIT_SOURCE_DIR) + "/" + folder))
        {
            const std::filesystem::path& path = entry.path();
            if (path.extension() != ".cpp" || path.parent_path().filename() == "Tests")
                continue;
            std::ifstream file(path);
            std::stringstream text;
            text << file.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), kBegin), end; it != end; ++it)
            {
                const std::smatch& match = *it;
                // A record inside a macro's body names the macro's parameter, not a class.
                const size_t lineEnd = source.find('\n', size_t(match.position(0)));
                if (lineEnd != std::string::npos && lineEnd > 0 && source[lineEnd - 1] == '\\')
                    continue;
                std::string name = match[1].matched ? match[4].str() : match[2].str();
                if (const size_t scope = name.rfind("::"); scope != std::string::npos)
                    name = name.substr(scope + 2);
                described.push_back({match[3].str(), name, path.filename().string()});
            }
        }
    return described;
}

class ToolkitClassRecordTest : public ControlTest
{
};

TEST_F(ToolkitClassRecordTest, EveryToolkitClassIsFoundByNameAfterTheStartUp)
{
    const std::vector<DescribedClass> described = DescribedToolkitClasses();
    // The scan itself found the toolkit: widgets, layout and the examples' classes among them.
    ASSERT_GT(described.size(), 200u);
    for (const char* known : {"UIWidget", "UIGrid", "UIItemSlot", "ExampleDragDropSurface", "Pivot"})
        EXPECT_TRUE(std::any_of(described.begin(), described.end(),
                                [&](const DescribedClass& c) { return c.name == known; }))
            << known << " is not among the scanned records";
    for (const DescribedClass& c : described)
        EXPECT_NE(zrt::FindClass(c.nameSpace.c_str(), c.name.c_str()), nullptr)
            << (c.nameSpace.empty() ? "" : c.nameSpace + ".") << c.name << " (" << c.source
            << ") has no class record after the start-up";
}
} // namespace
