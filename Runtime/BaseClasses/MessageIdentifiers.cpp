#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "Runtime/BaseClasses/ObjectModelState.h"

void RegisterBuiltinMessages()
{
    ObjectModelState* state = FindObjectModelState();
    if (state == nullptr || state->builtinMessagesRegistered)
        return;
    state->builtinMessagesRegistered = true;
    for (const MessageIdentifier* record : kBuiltinMessages)
        RegisterFixedMessage(*record);
}
