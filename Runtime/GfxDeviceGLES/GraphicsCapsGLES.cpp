#include "Runtime/GfxDeviceGLES/GraphicsCapsGLES.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* Text(GLApi& gl, GLenum name)
{
    const GLubyte* text = gl.GetString(name);
    return text ? reinterpret_cast<const char*>(text) : nullptr;
}

// Trusted only when the feature it belongs to is present.
void* Lookup(GLApi& gl, const char* name, bool present)
{
    return present ? gl.GetProcAddress(name) : nullptr;
}

int PhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024))
               : 0;
}

// Step 3 of the entry-point lookup, shared by both devices.
void LookupSharedEntryPoints(GLApi& gl, GLESEntryPoints& ep)
{
    const bool markers = QueryGLExtension(gl, "GL_EXT_debug_marker");
    ep.pushGroupMarker = Lookup(gl, "glPushGroupMarkerEXT", markers);
    ep.popGroupMarker = Lookup(gl, "glPopGroupMarkerEXT", markers);
    ep.alphaFuncQCOM = Lookup(gl, "glAlphaFuncQCOM", QueryGLExtension(gl, "GL_QCOM_alpha_test"));
    const bool timerExt = QueryGLExtension(gl, "GL_EXT_disjoint_timer_query");
    const bool timerNV = QueryGLExtension(gl, "GL_NV_timer_query");
    ep.queryCounter = Lookup(gl, "glQueryCounterEXT", timerExt);
    if (!ep.queryCounter)
        ep.queryCounter = Lookup(gl, "glQueryCounterNV", timerNV);
    ep.getQueryObjectui64v = Lookup(gl, "glGetQueryObjectui64vEXT", timerExt);
    if (!ep.getQueryObjectui64v)
        ep.getQueryObjectui64v = Lookup(gl, "glGetQueryObjectui64vNV", timerNV);
    const bool debug = QueryGLExtension(gl, "GL_KHR_debug");
    ep.debugMessageControl = Lookup(gl, "glDebugMessageControlKHR", debug);
    ep.debugMessageCallback = Lookup(gl, "glDebugMessageCallbackKHR", debug);
    if (!ep.debugMessageControl && !ep.debugMessageCallback)
    {
        ep.debugMessageControl = Lookup(gl, "glDebugMessageControl", debug);
        ep.debugMessageCallback = Lookup(gl, "glDebugMessageCallback", debug);
    }
}

void LookupGLES20EntryPoints(GLApi& gl, GLESEntryPoints& ep)
{
    ep = GLESEntryPoints{};
    const bool queries = QueryGLExtension(gl, "GL_EXT_occlusion_query_boolean") ||
                         QueryGLExtension(gl, "GL_EXT_disjoint_timer_query");
    const bool mapRange = QueryGLExtension(gl, "GL_EXT_map_buffer_range");
    const bool mapBuffer = QueryGLExtension(gl, "GL_OES_mapbuffer");
    void** queryEntries[] = {&ep.genQueries, &ep.deleteQueries, &ep.beginQuery, &ep.endQuery,
                             &ep.getQueryObjectuiv};
    const char* queryNames[] = {"glGenQueries", "glDeleteQueries", "glBeginQuery", "glEndQuery",
                                "glGetQueryObjectuiv"};
    for (int i = 0; i < 5; ++i)
        *queryEntries[i] = queries ? LookupGLEntryPointWithSuffixes(gl, queryNames[i]) : nullptr;
    ep.mapBufferRange = mapRange ? LookupGLEntryPointWithSuffixes(gl, "glMapBufferRange") : nullptr;
    ep.flushMappedBufferRange =
        mapRange ? LookupGLEntryPointWithSuffixes(gl, "glFlushMappedBufferRange") : nullptr;
    ep.unmapBuffer = mapRange || mapBuffer ? LookupGLEntryPointWithSuffixes(gl, "glUnmapBuffer") : nullptr;
    const bool binary = QueryGLExtension(gl, "GL_OES_get_program_binary");
    ep.getProgramBinary = Lookup(gl, "glGetProgramBinaryOES", binary);
    ep.programBinary = Lookup(gl, "glProgramBinaryOES", binary);
    ep.discardFramebuffer = QueryGLExtension(gl, "GL_EXT_discard_framebuffer")
                                ? LookupGLEntryPointWithSuffixes(gl, "glDiscardFramebufferEXT")
                                : nullptr;
    ep.mapBuffer = mapBuffer ? LookupGLEntryPointWithSuffixes(gl, "glMapBufferOES") : nullptr;
    ep.drawBuffers = QueryGLExtension(gl, "GL_NV_draw_buffers")
                         ? LookupGLEntryPointWithSuffixes(gl, "glDrawBuffersNV")
                         : nullptr;
    LookupSharedEntryPoints(gl, ep);
}

void LookupGLES30EntryPoints(GLApi& gl, GLESEntryPoints& ep)
{
    ep = GLESEntryPoints{};
    LookupSharedEntryPoints(gl, ep);
    // Core OpenGL ES 3.0 functions: present with the version.
    ep.genQueries = gl.GetProcAddress("glGenQueries");
    ep.deleteQueries = gl.GetProcAddress("glDeleteQueries");
    ep.beginQuery = gl.GetProcAddress("glBeginQuery");
    ep.endQuery = gl.GetProcAddress("glEndQuery");
    ep.getQueryObjectuiv = gl.GetProcAddress("glGetQueryObjectuiv");
    ep.getProgramBinary = gl.GetProcAddress("glGetProgramBinary");
    ep.programBinary = gl.GetProcAddress("glProgramBinary");
    ep.getActiveUniformBlockiv = gl.GetProcAddress("glGetActiveUniformBlockiv");
    ep.getActiveUniformBlockName = gl.GetProcAddress("glGetActiveUniformBlockName");
    ep.uniformBlockBinding = gl.GetProcAddress("glUniformBlockBinding");
    ep.getActiveUniformsiv = gl.GetProcAddress("glGetActiveUniformsiv");
    ep.bindBufferBase = gl.GetProcAddress("glBindBufferBase");
    ep.mapBufferRange = gl.GetProcAddress("glMapBufferRange");
    ep.flushMappedBufferRange = gl.GetProcAddress("glFlushMappedBufferRange");
    ep.unmapBuffer = gl.GetProcAddress("glUnmapBuffer");
    ep.renderbufferStorageMultisample = gl.GetProcAddress("glRenderbufferStorageMultisample");
}

// Multisample paths of OpenGL ES 2.0.
void DetectGLES20Multisampling(GLApi& gl, GraphicsCapsGLES& caps)
{
    GLESEntryPoints& ep = caps.entryPoints;
    if (QueryGLExtension(gl, "GL_APPLE_framebuffer_multisample"))
    {
        ep.renderbufferStorageMultisample = gl.GetProcAddress("glRenderbufferStorageMultisampleAPPLE");
        ep.resolveMultisampleFramebuffer = gl.GetProcAddress("glResolveMultisampleFramebufferAPPLE");
        caps.hasAppleMSAA = ep.renderbufferStorageMultisample && ep.resolveMultisampleFramebuffer;
        if (caps.hasAppleMSAA)
            caps.maxSamplesEnum = 0x8D57;
        else
            ep.renderbufferStorageMultisample = ep.resolveMultisampleFramebuffer = nullptr;
    }
    const bool img = QueryGLExtension(gl, "GL_IMG_multisampled_render_to_texture");
    if (img || QueryGLExtension(gl, "GL_EXT_multisampled_render_to_texture"))
    {
        ep.renderbufferStorageMultisample = gl.GetProcAddress(img ? "glRenderbufferStorageMultisampleIMG"
                                                                  : "glRenderbufferStorageMultisampleEXT");
        ep.framebufferTexture2DMultisample = gl.GetProcAddress(img ? "glFramebufferTexture2DMultisampleIMG"
                                                                   : "glFramebufferTexture2DMultisampleEXT");
        caps.hasImgMSAA = ep.renderbufferStorageMultisample && ep.framebufferTexture2DMultisample;
        if (caps.hasImgMSAA)
            caps.maxSamplesEnum = img ? 0x9135 : 0x8D57;
        else
            ep.renderbufferStorageMultisample = ep.framebufferTexture2DMultisample = nullptr;
    }
}

void DetectRenderer(GLApi& gl, GraphicsCapsGLES& caps)
{
    const char* renderer = Text(gl, GL_RENDERER);
    const char* vendor = Text(gl, GL_VENDOR);
    const char* version = Text(gl, GL_VERSION);
    caps.rendererString = renderer ? renderer : "<unknown>";
    caps.vendorString = vendor ? vendor : "<unknown>";
    caps.versionString = version ? version : "<unknown>";
    caps.driverVersionString = DriverVersionFromVersionText(caps.versionString);
    caps.fixedVersionString = caps.versionString;
    caps.videoMemoryMB = VideoMemoryMBForPhysical(PhysicalMemoryMB());
    gl.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &caps.maxVertexAttributes);
    gl.GetIntegerv(GL_MAX_VARYING_VECTORS, &caps.maxVaryingVectors);
    if (caps.hasMultiSample)
        gl.GetIntegerv(caps.maxSamplesEnum, &caps.maxSamples);
    gl.GetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &caps.maxVertexTextureUnits);
    const std::string& r = caps.rendererString;
    caps.isMaliGpu = r.find("Mali") != std::string::npos;
    caps.isAdrenoGpu = r.find("Adreno") != std::string::npos;
    caps.isTegraGpu = r.find("Tegra") != std::string::npos;
    caps.isIntelGpu = r.find("Intel") != std::string::npos;
    // The PowerVR paths are the ones this platform always takes.
    caps.isPvrGpu = true;
    caps.clearHint = true;
    caps.hasDebugMarkers = QueryGLExtension(gl, "GL_EXT_debug_marker") && caps.entryPoints.pushGroupMarker &&
                           caps.entryPoints.popGroupMarker;
    caps.hasAlphaTestQCOM = QueryGLExtension(gl, "GL_QCOM_alpha_test") && caps.entryPoints.alphaFuncQCOM;
    caps.hasDebugOutput = QueryGLExtension(gl, "GL_KHR_debug") && caps.entryPoints.debugMessageControl &&
                          caps.entryPoints.debugMessageCallback;
    caps.hasMapBuffer = false;
    caps.hasMapBufferRange = false;
    PrintConsole("Renderer: %s\n", caps.rendererString.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorString.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    if (const char* extensions = Text(gl, GL_EXTENSIONS))
    {
        std::string lines(extensions);
        std::replace(lines.begin(), lines.end(), ' ', '\n');
        PrintConsoleLines(lines.c_str(), -1);
    }
    else
        PrintConsole("glGetString(GL_EXTENSIONS) - failure\n");
}

// Texture unit limits shared by both devices.
void DetectSharedLimits(GLApi& gl, GraphicsCapsGLES& caps)
{
    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = QueryGLExtension(gl, "GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = 1;
    if (caps.hasAnisoFilter)
        gl.GetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &caps.maxAnisoLevel);
    GLint units = 32;
    gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    units = std::clamp(units, 1, 32);
    caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = units;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    gl.GetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &caps.maxCubeMapSize);
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &caps.maxRenderTextureSize);
    caps.hasRenderToTexture = true;
    const bool bgra = QueryGLExtension(gl, "GL_APPLE_texture_format_BGRA8888") ||
                      QueryGLExtension(gl, "GL_EXT_texture_format_BGRA8888") ||
                      QueryGLExtension(gl, "GL_IMG_texture_format_BGRA8888");
    caps.supportsTextureFormat[14] = bgra;
    const bool s3tc = QueryGLExtension(gl, "GL_EXT_texture_compression_s3tc");
    caps.supportsTextureFormat[10] = s3tc || QueryGLExtension(gl, "GL_EXT_texture_compression_dxt1");
    caps.supportsTextureFormat[11] = s3tc || QueryGLExtension(gl, "GL_CHROMIUM_texture_compression_dxt3") ||
                                     QueryGLExtension(gl, "GL_ANGLE_texture_compression_dxt3");
    caps.supportsTextureFormat[12] = s3tc || QueryGLExtension(gl, "GL_CHROMIUM_texture_compression_dxt5") ||
                                     QueryGLExtension(gl, "GL_ANGLE_texture_compression_dxt5");
    const bool pvrtc = QueryGLExtension(gl, "GL_IMG_texture_compression_pvrtc");
    for (int format = 30; format <= 33; ++format)
        caps.supportsTextureFormat[format] = pvrtc;
    const bool atc = QueryGLExtension(gl, "GL_AMD_compressed_ATC_texture") ||
                     QueryGLExtension(gl, "GL_ATI_texture_compression_atitc");
    caps.supportsTextureFormat[35] = caps.supportsTextureFormat[36] = atc;
    caps.supportsRenderTextureFormat[0] = true;
}

// Saves the framebuffer and render-buffer bindings, probes render formats on an 8x8
// scratch framebuffer and restores everything afterwards.
class FramebufferProbe
{
public:
    explicit FramebufferProbe(GLApi& gl) : m_GL(gl)
    {
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &m_SavedFramebuffer);
        gl.GetIntegerv(GL_RENDERBUFFER_BINDING, &m_SavedRenderbuffer);
        gl.GenFramebuffers(1, &m_Framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        gl.GenRenderbuffers(1, &m_Depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
        gl.GenTextures(1, &m_Texture);
    }
    ~FramebufferProbe()
    {
        m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_GL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_SavedFramebuffer));
        m_GL.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(m_SavedRenderbuffer));
        m_GL.DeleteFramebuffers(1, &m_Framebuffer);
        m_GL.DeleteRenderbuffers(1, &m_Depth);
        m_GL.DeleteTextures(1, &m_Texture);
    }
    bool Probe(GLenum internalFormat, GLenum format, GLenum type)
    {
        m_GL.BindTexture(GL_TEXTURE_2D, m_Texture);
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_GL.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 8, 8, format, type, nullptr);
        m_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
        m_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
        const bool complete = m_GL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        m_GL.BindTexture(GL_TEXTURE_2D, 0);
        return complete;
    }

private:
    GLApi& m_GL;
    GLint m_SavedFramebuffer = 0, m_SavedRenderbuffer = 0;
    GLuint m_Framebuffer = 0, m_Depth = 0, m_Texture = 0;
};

void DetectGLES20Table(GLApi& gl, GraphicsCapsGLES& caps)
{
    DetectSharedLimits(gl, caps);
    // GLSL ES 1.00 has no shader-model 3 features (no derivatives or texture LOD in the
    // fragment stage without extensions), so the 2.0 device reports level 20.
    caps.shaderLevel = 20;
    const GLESEntryPoints& ep = caps.entryPoints;
    if (QueryGLExtension(gl, "GL_NV_draw_buffers") && QueryGLExtension(gl, "GL_NV_fbo_color_attachments") &&
        ep.drawBuffers)
    {
        GLint targets = 0;
        gl.GetIntegerv(GL_MAX_DRAW_BUFFERS_NV, &targets);
        caps.maxMRTs = std::clamp(targets, 1, 4);
        caps.hasNVMRT = true;
    }
    else
        caps.hasNVMRT = false;
    caps.hasMipLevelBias = QueryGLExtension(gl, "GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = QueryGLExtension(gl, "GL_APPLE_texture_max_level");
    caps.hasBlendMinMax = QueryGLExtension(gl, "GL_EXT_blend_minmax");
    caps.npot =
        QueryGLExtension(gl, "GL_OES_texture_npot") || QueryGLExtension(gl, "GL_ARB_texture_non_power_of_two")
            ? 2
            : 1;
    caps.npotRT = caps.npot;
    caps.supportsTextureFormat[2] = caps.supportsTextureFormat[5] = false;
    caps.supportsTextureFormat[8] = caps.supportsTextureFormat[9] = false;
    caps.supportsTextureFormat[34] = QueryGLExtension(gl, "GL_OES_compressed_ETC1_RGB8_texture");
    const bool rg = QueryGLExtension(gl, "GL_EXT_texture_rg");
    caps.supportsRenderTextureFormat[16] = rg;
    {
        FramebufferProbe probe(gl);
        caps.supportsRenderTextureFormat[4] = probe.Probe(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        caps.supportsRenderTextureFormat[5] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        caps.supportsRenderTextureFormat[6] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
        if (QueryGLExtension(gl, "GL_OES_texture_float") && QueryGLExtension(gl, "GL_EXT_color_buffer_float"))
        {
            caps.supportsRenderTextureFormat[11] = probe.Probe(GL_RGBA, GL_RGBA, GL_FLOAT);
            if (rg)
            {
                caps.supportsRenderTextureFormat[14] = probe.Probe(GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
                caps.supportsRenderTextureFormat[12] = probe.Probe(GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
            }
        }
        if (QueryGLExtension(gl, "GL_OES_texture_half_float") &&
            QueryGLExtension(gl, "GL_EXT_color_buffer_half_float"))
        {
            caps.supportsRenderTextureFormat[2] = probe.Probe(GL_RGBA, GL_RGBA, GL_HALF_FLOAT_OES);
            if (rg)
            {
                caps.supportsRenderTextureFormat[15] = probe.Probe(GL_RED_EXT, GL_RED_EXT, GL_HALF_FLOAT_OES);
                caps.supportsRenderTextureFormat[13] = probe.Probe(GL_RG_EXT, GL_RG_EXT, GL_HALF_FLOAT_OES);
            }
        }
    }
    caps.hasNativeDepthTexture =
        QueryGLExtension(gl, "GL_OES_depth_texture") || QueryGLExtension(gl, "GL_GOOGLE_depth_texture");
    caps.hasNativeShadowMap = QueryGLExtension(gl, "GL_EXT_shadow_samplers");
    caps.supportsRenderTextureFormat[1] = caps.hasNativeDepthTexture;
    caps.supportsRenderTextureFormat[3] = caps.hasNativeShadowMap;
    caps.supportsRenderTextureFormat[8] = caps.supportsRenderTextureFormat[10] = false;
    caps.hasPackedDepthStencil = QueryGLExtension(gl, "GL_OES_packed_depth_stencil");
    caps.hasPackedDepthStencilTextures =
        caps.hasPackedDepthStencil &&
        (!caps.isAdrenoGpu || QueryGLExtension(gl, "GL_OES_depth_texture_cube_map"));
    caps.hasTwoSidedStencil = caps.hasPackedDepthStencil;
    caps.hasDepthStencilTexture = caps.hasPackedDepthStencilTextures && caps.hasNativeDepthTexture;
    caps.has24DepthForFBO = QueryGLExtension(gl, "GL_OES_depth24");
    caps.hasHalfFloatVertex = QueryGLExtension(gl, "GL_OES_vertex_half_float");
    caps.hasSRGB = QueryGLExtension(gl, "GL_EXT_sRGB") && QueryGLExtension(gl, "GL_NV_sRGB_formats");
    caps.hasNonLinearDepth = QueryGLExtension(gl, "GL_NV_depth_nonlinear");
    caps.hasMapBuffer = QueryGLExtension(gl, "GL_OES_mapbuffer") && ep.mapBuffer && ep.unmapBuffer;
    caps.hasMapBufferRange =
        QueryGLExtension(gl, "GL_EXT_map_buffer_range") && ep.mapBufferRange && ep.unmapBuffer;
    caps.hasDiscardFramebuffer = QueryGLExtension(gl, "GL_EXT_discard_framebuffer") && ep.discardFramebuffer;
    caps.hasHalfLinearFilter = QueryGLExtension(gl, "GL_OES_texture_half_float_linear");
    // The colour-mask workaround concerns one device generation of another platform.
    caps.colorMaskWorkaround = false;
    caps.pvrOrAdreno = caps.isPvrGpu || caps.isAdrenoGpu;
    caps.zeroMaskByBlending = false;
    caps.clientSideDynamicVertices = caps.pvrOrAdreno ? true : caps.isMaliGpu;
    caps.clientSideDynamicIndices = true;
    caps.isGLES2OnAdreno = caps.isAdrenoGpu && caps.versionString.find("OpenGL ES 2") != std::string::npos;
    caps.maliCopy = caps.isMaliGpu;
}

void DetectGLES30Table(GLApi& gl, GraphicsCapsGLES& caps)
{
    DetectSharedLimits(gl, caps);
    GLint attachments = 0;
    gl.GetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    caps.maxMRTs = std::min(attachments, 4);
    caps.hasMipLevelBias = caps.hasMipMaxLevel = caps.hasBlendMinMax = true;
    caps.npot = caps.npotRT = 2;
    caps.supportsTextureFormat[2] = false;
    caps.supportsTextureFormat[34] = true;
    for (int format = 41; format <= 47; ++format)
        caps.supportsTextureFormat[format] = true;
    const bool astc = QueryGLExtension(gl, "GL_KHR_texture_compression_astc_ldr");
    for (int format = 48; format <= 59; ++format)
        caps.supportsTextureFormat[format] = astc;
    for (int format : {16, 17, 18, 19, 4, 5, 6, 9, 1, 3, 7, 8})
        caps.supportsRenderTextureFormat[format] = true;
    caps.supportsRenderTextureFormat[10] = false;
    const bool floatColor = QueryGLExtension(gl, "GL_EXT_color_buffer_float");
    const bool halfColor = floatColor || QueryGLExtension(gl, "GL_EXT_color_buffer_half_float");
    for (int format : {11, 14, 12})
        caps.supportsRenderTextureFormat[format] = floatColor;
    for (int format : {2, 13, 15})
        caps.supportsRenderTextureFormat[format] = halfColor;
    caps.hasPackedDepthStencil = caps.hasPackedDepthStencilTextures = caps.hasTwoSidedStencil = true;
    caps.hasNativeDepthTexture = caps.hasDepthStencilTexture = caps.hasNativeShadowMap = true;
    caps.hasHalfFloatVertex = true;
    caps.hasSRGB = false;
    gl.GetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &caps.maxUniformBlockSize);
    gl.GetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &caps.maxVertexUniformComponents);
    caps.isMaliEmulator = caps.rendererString.find("Mali OpenGL ES Emulator") != std::string::npos;
    caps.mapVertexBuffers = caps.isAdrenoGpu ? caps.hasMapBuffer : true;
    caps.hasGPUSkinning = true;
    caps.uniformBuffersForSkinning = !caps.isAdrenoGpu;
}
} // namespace

GraphicsCapsGLES::GraphicsCapsGLES()
{
    // Formats a detection step does not mention keep "supported".
    std::fill(std::begin(supportsTextureFormat), std::end(supportsTextureFormat), true);
    std::fill(std::begin(supportsRenderTextureFormat), std::end(supportsRenderTextureFormat), false);
    supportsRenderTextureFormat[7] = supportsRenderTextureFormat[9] = true;
    for (int format : {10, 11, 12, 14, 30, 31, 32, 33, 34, 35, 36})
        supportsTextureFormat[format] = false;
    for (int format = 41; format < kTextureFormatCount; ++format)
        supportsTextureFormat[format] = false;
}

bool QueryGLExtension(GLApi& gl, const char* name)
{
    return HasExtensionWord(Text(gl, GL_EXTENSIONS), name);
}

std::string DriverVersionFromVersionText(const std::string& version)
{
    // "OpenGL" SP "ES" SP word-starting-with-a-digit SP driver...
    const std::string prefix = "OpenGL ES ";
    if (version.compare(0, prefix.size(), prefix) != 0)
        return "n/a";
    const size_t third = prefix.size();
    if (third >= version.size() || version[third] < '0' || version[third] > '9')
        return "n/a";
    const size_t space = version.find(' ', third);
    if (space == std::string::npos)
        return "n/a";
    return version.substr(space + 1);
}

float VideoMemoryMBForPhysical(int physicalMB)
{
    long long power = 1;
    while (power < physicalMB)
        power *= 2;
    return static_cast<float>(power) / 4.0f;
}

void* LookupGLEntryPointWithSuffixes(GLApi& gl, const char* name)
{
    if (void* found = gl.GetProcAddress(name))
        return found;
    for (const char* suffix : {"KHR", "OES", "EXT", "NV"})
        if (void* found = gl.GetProcAddress((std::string(name) + suffix).c_str()))
            return found;
    return nullptr;
}

void InitGLES20Caps(GLApi& gl, GraphicsCapsGLES& caps)
{
    caps = GraphicsCapsGLES{};
    LookupGLES20EntryPoints(gl, caps.entryPoints);
    DetectGLES20Multisampling(gl, caps);
    caps.hasMultiSampleRenderToTexture = caps.hasImgMSAA;
    caps.hasMultiSample = caps.hasAppleMSAA || caps.hasImgMSAA;
    DetectRenderer(gl, caps);
    caps.halfFloatVertexType = GL_HALF_FLOAT_OES;
    // A cache that cannot be had is simply off: its reason is no error of the device's.
    caps.hasBinaryShader =
        QueryGLExtension(gl, "GL_OES_get_program_binary") && InitProgramBinaryCache(gl, caps).HasValue();
    caps.hasUniformBuffers = false;
    caps.fragmentHighPrecision = caps.isTegraGpu || caps.isAdrenoGpu;
    DetectGLES20Table(gl, caps);
}

void InitGLES30Caps(GLApi& gl, GraphicsCapsGLES& caps)
{
    caps = GraphicsCapsGLES{};
    LookupGLES30EntryPoints(gl, caps.entryPoints);
    caps.hasMultiSample = true;
    DetectRenderer(gl, caps);
    caps.maxVertexAttributes = std::min(caps.maxVertexAttributes, 11);
    caps.halfFloatVertexType = GL_HALF_FLOAT;
    caps.hasBinaryShader = InitProgramBinaryCache(gl, caps).HasValue(); // off when it cannot be had
    caps.hasUniformBuffers = true;
    caps.fragmentHighPrecision = true;
    DetectGLES30Table(gl, caps);
}

Status InitProgramBinaryCache(GLApi& gl, GraphicsCapsGLES& caps)
{
    caps.programBinaryCacheFolder.clear();
    const std::string& renderer = caps.rendererString;
    if (renderer.find("Immersion") != std::string::npos || renderer.find("GC1000") != std::string::npos)
        return Failure("program binaries are not kept for the renderer " + renderer);
    if (!caps.entryPoints.getProgramBinary || !caps.entryPoints.programBinary)
        return Failure("the driver has no program binary entry points");
    GLint formats = 0;
    gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats < 1)
        return Failure("the driver lists no program binary format");
    const std::string base = GetTemporaryCachePath();
    if (base.empty())
        return Failure("there is no folder for temporary caches");
    // The folder holds compiled programs that are loaded back into the driver: only the
    // user may write (or read) it. A folder that exists with wider rights is narrowed; one
    // that cannot be made private leaves the cache off.
    const std::string folder = base + "/ZemraShaderCache/";
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0)
    {
        if (mkdir(folder.c_str(), 0700) != 0 || lstat(folder.c_str(), &info) != 0)
            return Failure(folder + ": the folder could not be made");
    }
    if (!S_ISDIR(info.st_mode))
        return Failure(folder + ": not a folder");
    if (info.st_uid != geteuid())
        return Failure(folder + ": the folder belongs to another user");
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return Failure(folder + ": the folder could not be made private to the user");
    caps.programBinaryCacheFolder = folder;
    RemoveAbandonedProgramBinaryFiles(folder);
    return Done{};
}
