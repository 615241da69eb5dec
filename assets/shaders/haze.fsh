#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
#endif
// The lairs' and deserts' heat haze on a sky or skyline: "saturation" carries a hue angle in
// degrees that the scenes move on every frame, turning the tint slowly round the colour wheel;
// "wash" lifts the picture towards its own alpha (a faint glow). Vibrance is declared for the
// shared colour set-up and unused.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float saturation;
uniform float wash;
uniform float vibrance;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord) * v_color;
    float angle = radians(saturation);
    float c = cos(angle);
    float s = sin(angle);
    // Rotation about the grey axis (the YIQ chroma plane), kept weak so the place stays itself.
    float y = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    float i = dot(texel.rgb, vec3(0.596, -0.274, -0.322));
    float q = dot(texel.rgb, vec3(0.211, -0.523, 0.312));
    float i2 = i * c - q * s;
    float q2 = i * s + q * c;
    vec3 turned = vec3(y + 0.956 * i2 + 0.621 * q2, y - 0.272 * i2 - 0.647 * q2, y - 1.106 * i2 + 1.703 * q2);
    vec3 colour = mix(texel.rgb, turned, 0.35);
    colour = mix(colour, vec3(texel.a), wash);
    gl_FragColor = vec4(colour, texel.a);
}
