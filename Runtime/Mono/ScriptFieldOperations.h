#pragma once
// The operations of script-field commands for each field kind and pass, chosen while a
// list is built (ScriptTransferCommands.h) and called while it runs.

#include "Runtime/Mono/ScriptTransferCommands.h"

// The operation of a single field of the kind, or none (an unsupported enum logs its error).
// `holdsReferences` is set for the kinds that can hold object references. A Boolean field's
// meta flags get 0x100 in the command.
ScriptTransferOperation SelectScriptFieldOperation(uint16_t kind, const ScriptFieldInfo& info,
                                                   ScriptTransferCommand& command, bool& holdsReferences);
// The element operation of an array or list whose elements are described by `elementInfo`.
ScriptArrayElementOperation SelectScriptArrayElementOperation(uint16_t kind,
                                                              const ScriptFieldInfo& elementInfo,
                                                              ScriptTransferCommand& command,
                                                              bool& holdsReferences);

// The operations that every kind has once.
ScriptTransferOperation GetNestedScriptClassOperation(uint16_t kind);
ScriptTransferOperation GetScriptArrayFieldOperation(uint16_t kind);
ScriptArrayElementOperation GetNestedScriptClassArrayOperation(uint16_t kind);
ScriptTransferOperation GetScriptCallbackOperation(uint16_t kind);

// Invokes "InternalOnAfterDeserialize" on a managed style when its class has it.
void InvokeGUIStyleAfterDeserialize(zrt::Object* style);
