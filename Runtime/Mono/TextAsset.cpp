#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Serialize/Transfers.h"

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

bool TextAsset::AssignScript(const std::string& text)
{
    m_Script = text;
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string* const s_Empty = new std::string();
    return *s_Empty;
}

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kHideInEditorMask);
    transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(TextAsset)
