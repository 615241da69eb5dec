#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
#endif
// The colour wash of an enemy's hit flash: saturation and vibrance pull towards grey (vibrance
// 0.5 in a flash, 1 at rest), wash towards white. At rest (1, 0, 1) the sprite shows unchanged.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float saturation;
uniform float wash;
uniform float vibrance;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord) * v_color;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 colour = mix(vec3(grey), texel.rgb, saturation * clamp(2.0 * vibrance - 1.0, 0.0, 1.0));
    colour = mix(colour, vec3(texel.a), wash);
    gl_FragColor = vec4(colour, texel.a);
}
