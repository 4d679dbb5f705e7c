#pragma once

namespace Zemra
{
// Registers the animator area: the avatar and controller assets, the stored-field renames of the runtime
// constants and the human name lists (with the animation clips area it builds on).
void RegisterAnimatorStartup();
} // namespace Zemra
