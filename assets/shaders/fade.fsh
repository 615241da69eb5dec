#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
#endif
// The pulse of the power hint arrows: the saturation value grows every frame, and its sine sets
// how brightly the arrow glows; wash lifts it towards white.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float saturation;
uniform float wash;
uniform float vibrance;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord) * v_color;
    float glow = 0.5 + 0.5 * sin(saturation * 6.2831853);
    vec3 colour = mix(texel.rgb, vec3(texel.a), clamp(wash + glow * 0.35, 0.0, 1.0));
    gl_FragColor = vec4(colour, texel.a * (0.7 + 0.3 * glow));
}
