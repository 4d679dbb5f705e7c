#include "platform/gles/GLApi.h"

#include "base/Utilities/Seams.h"

void DeclareGLApiSeams()
{
    ZEMRA_DECLARE_SEAM(
        SetGLApi, SeamKind::Required, StartupLevel::Graphics, [] { return GetGLApi() != nullptr; },
        "the OpenGL ES context step (the real GL function table)");
}
