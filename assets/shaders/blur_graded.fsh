#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
#endif
// The battle's blur and its slow-motion colour treatment in one pass, for taps at most one texel
// apart. Sampled at texel centres, the 3 x 3 tent of blur_slow.fsh with taps d apart (d up to a
// texel) weighs each row and column d/4, 1 - d/2, d/4, which is what the mean of two linear
// samples d/2 either side gives: four linear samples make the whole tent. The result is then
// what the two passes made of it: blended (source alpha, one minus source alpha) into a cleared
// texture, times the vertex colour, and treated as slomo_c.fsh treats it.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 blurSize;
uniform vec4 substract;
uniform float saturation;
uniform float wash;

void main() {
    vec2 offset = blurSize * 0.5;
    vec4 blurred = (texture2D(u_texture, v_texCoord - offset) + texture2D(u_texture, v_texCoord + offset) +
                    texture2D(u_texture, v_texCoord + vec2(offset.x, -offset.y)) +
                    texture2D(u_texture, v_texCoord + vec2(-offset.x, offset.y))) * 0.25 - substract;
    blurred = clamp(blurred, 0.0, 1.0);
    vec4 texel = vec4(blurred.rgb * blurred.a, blurred.a * blurred.a) * v_color;
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 colour = mix(vec3(grey), texel.rgb, saturation);
    colour = mix(colour, vec3(texel.a), wash);
    gl_FragColor = vec4(colour, texel.a);
}
