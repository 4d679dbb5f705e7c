#include "Runtime/Serialize/TypeTree.h"

#include "base/Utilities/StringUtilities.h"

TypeTree& TypeTree::AddChild()
{
    m_Children.push_back(std::make_unique<TypeTree>());
    TypeTree& child = *m_Children.back();
    child.m_Father = this;
    return child;
}

const TypeTree* TypeTree::FindChild(const char* name) const
{
    for (const auto& child : m_Children)
    {
        if (child->m_Name == name)
            return child.get();
    }
    return nullptr;
}

namespace
{
void DumpNode(const TypeTree& node, int depth, std::string& out)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += FormatString("%s %s size:%d index:%d array:%d version:%d flags:0x%x\n", node.m_Name.c_str(),
                        node.m_Type.c_str(), node.m_ByteSize, node.m_Index, node.m_IsArray, node.m_Version,
                        static_cast<unsigned>(node.m_MetaFlag));
    for (const auto& child : node.m_Children)
        DumpNode(*child, depth + 1, out);
}
} // namespace

std::string TypeTree::Dump() const
{
    std::string out;
    DumpNode(*this, 0, out);
    return out;
}
