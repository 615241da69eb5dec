#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
#endif
// Colour shader: saturation (0 grey, 1 unchanged), wash (0 unchanged, 1 white) and vibrance
// (0.5 neutral; above it dull colours gain saturation, below they lose it).
// Texels are premultiplied, so white is washed in up to the texel's alpha.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float saturation;
uniform float wash;
uniform float vibrance;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord) * v_color;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 colour = mix(vec3(grey), texel.rgb, saturation);
    float spread = max(colour.r, max(colour.g, colour.b)) - min(colour.r, min(colour.g, colour.b));
    colour = mix(vec3(grey), colour, 1.0 + (vibrance - 0.5) * 2.0 * (1.0 - spread));
    colour = mix(colour, vec3(texel.a), wash);
    gl_FragColor = vec4(clamp(colour, 0.0, texel.a), texel.a);
}
