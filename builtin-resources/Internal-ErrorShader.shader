// Drawn in place of any shader that cannot run on this device: flat magenta.
Shader "Hidden/InternalErrorShader" {
  SubShader {
    Pass {
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;

uniform mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;

void main()
{
    gl_FragData[0] = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;

uniform mat4 glstate_matrix_mvp;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out mediump vec4 _glesFragColor;

void main()
{
    _glesFragColor = vec4(1.0, 0.0, 1.0, 1.0);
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
