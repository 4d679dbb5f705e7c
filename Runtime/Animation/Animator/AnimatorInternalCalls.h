#pragma once
// The internal calls of the scripting API's Animator: name hashes, triggers by name, Play, the
// current state's info, the controller and a manual update. Conventions as the other engine
// calls; a dead Animator raises NullReferenceException, a failed trigger or state request is
// handled as the Animator handles it (nothing reported, or the Animator's own log).

namespace Zemra
{
// Hands the list to AddEngineInternalCallList (before the script runtime starts).
void AddAnimatorInternalCalls();
} // namespace Zemra
