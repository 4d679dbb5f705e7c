#version 300 es
in lowp vec4 v_color;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    _glesFragColor = color;
}
