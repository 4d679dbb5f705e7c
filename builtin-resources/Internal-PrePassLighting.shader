// The deferred lights: one light at a time drawn into the light buffer over its volume (or a
// screen quad), reading the base pass's normals ("_CameraNormalsTexture": world normal x 0.5
// + 0.5, specular power / 128) and depth ("_CameraDepthTexture"). A pixel's world position is
// its depth along the view ray: the vertex's view-space position, or for a quad the corner
// ray the engine passes as its normal ("_LightAsQuad" 1), scaled to the far plane
// (perspective cameras). Lambert diffuse times the attenuation ramp ("_LightTextureB0"), the
// spot cookie ("_LightTexture0", projected; "POINT_COOKIE": a cube, "DIRECTIONAL_COOKIE": in
// the light's plane), the collected screen shadow ("SHADOWS_SCREEN": "_ShadowMapTexture") and
// the lightmap fade ("zemra_LightmapFade"); Blinn specular in alpha, weighted by the light
// colour's luminance. Pass 0 (LDR) multiplies the buffer, which starts white, by 2^-light;
// pass 1 (HDR) adds the light to a buffer that starts black. The variants differ only in
// their defines.
Shader "Hidden/Internal-PrePassLighting" {
  Properties {
    _LightTexture0 ("", any) = "" {}
    _LightTextureB0 ("", 2D) = "" {}
    _ShadowMapTexture ("", any) = "" {}
  }
  SubShader {
  Pass {
    ZWrite Off Fog { Mode Off }
    Blend DstColor Zero
    Program "vp" {
      SubProgram "gles " {
        Keywords { "POINT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define POINT 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define POINT 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SPOT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define SPOT 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SPOT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define SPOT 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "POINT_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define POINT_COOKIE 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define POINT_COOKIE 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL_COOKIE 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL_COOKIE 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL_COOKIE 1
#define SHADOWS_SCREEN 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL_COOKIE 1
#define SHADOWS_SCREEN 1
#define LIGHT_BUFFER_LDR 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
        "!!GLES"
      }
      SubProgram "gles3 " {
        "!!GLES3"
      }
    }
  }
  Pass {
    ZWrite Off Fog { Mode Off }
    Blend One One
    Program "vp" {
      SubProgram "gles " {
        Keywords { "POINT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define POINT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define POINT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SPOT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define SPOT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SPOT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define SPOT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "POINT_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define POINT_COOKIE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define POINT_COOKIE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL_COOKIE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL_COOKIE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL_COOKIE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES
#define DIRECTIONAL_COOKIE 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SCREEN;
varying highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture2D(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture2D(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture2D(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture2D(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= textureCube(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture2D(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    gl_FragData[0] = exp2(-light);
#else
    gl_FragData[0] = light;
#endif
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL_COOKIE" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        "!!GLES3
#version 300 es
#define DIRECTIONAL_COOKIE 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform float _LightAsQuad;
out highp vec4 xlv_SCREEN;
out highp vec3 xlv_RAY;
void main()
{
    highp vec4 position = glstate_matrix_mvp * _glesVertex;
    gl_Position = position;
    xlv_SCREEN = vec4((position.x + position.w) * 0.5, (position.y * _ProjectionParams.x + position.w) * 0.5,
                      position.z, position.w);
    xlv_RAY = mix((glstate_matrix_modelview0 * _glesVertex).xyz, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
#if defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform sampler2D _LightTexture0;
#endif
#ifdef POINT_COOKIE
uniform samplerCube _LightTexture0;
#endif
#ifdef SHADOWS_SCREEN
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ProjectionParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform mat4 _CameraToWorld;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform vec4 _LightShadowData;
uniform vec4 zemra_LightmapFade;
uniform vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SCREEN;
in highp vec3 xlv_RAY;
void main()
{
    vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w;
    vec3 ray = xlv_RAY * (_ProjectionParams.z / -xlv_RAY.z);
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y);
    vec3 view = ray * depth;
    vec3 world = (_CameraToWorld * vec4(view.xy, -view.z, 1.0)).xyz;
    vec4 normalAndPower = texture(_CameraNormalsTexture, uv);
    vec3 normal = normalize(normalAndPower.xyz * 2.0 - 1.0);
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    vec3 lightDir = -_LightDir.xyz;
    float atten = 1.0;
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xy).w;
#endif
#else
    vec3 toLight = world - _LightPos.xyz;
    vec3 lightDir = -normalize(toLight);
    float reach = dot(toLight, toLight) * _LightPos.w;
    float atten = texture(_LightTextureB0, vec2(reach, reach)).w;
#ifdef SPOT
    vec4 cookie = _LightMatrix0 * vec4(world, 1.0);
    atten *= texture(_LightTexture0, cookie.xy / cookie.w + 0.5).w * (cookie.z > 0.0 ? 1.0 : 0.0);
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, (_LightMatrix0 * vec4(world, 1.0)).xyz).w;
#endif
#endif
    // Shadows and the lightmap fade by the distance from the shadow range's centre when its
    // sphere is used (type 1), else by the view depth.
    float fadeDistance = mix(-view.z, distance(world, zemra_ShadowFadeCenterAndType.xyz),
                             zemra_ShadowFadeCenterAndType.w);
#ifdef SHADOWS_SCREEN
    float shadow = texture(_ShadowMapTexture, uv).x;
    atten *= clamp(shadow + clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0), 0.0, 1.0);
#endif
    atten *= 1.0 - clamp(fadeDistance * zemra_LightmapFade.z + zemra_LightmapFade.w, 0.0, 1.0);
    float diffuse = max(0.0, dot(lightDir, normal));
    vec3 halfway = normalize(lightDir - normalize(world - _WorldSpaceCameraPos.xyz));
    float specular = pow(max(0.0, dot(halfway, normal)), normalAndPower.w * 128.0) * clamp(atten, 0.0, 1.0);
    vec4 light = vec4(_LightColor.rgb * (diffuse * atten),
                      specular * dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071)));
#ifdef LIGHT_BUFFER_LDR
    _glesFragColor = exp2(-light);
#else
    _glesFragColor = light;
#endif
}
#endif
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
        "!!GLES"
      }
      SubProgram "gles3 " {
        "!!GLES3"
      }
    }
  }
  }
  Fallback Off
}
