#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
precision highp sampler2D;
#else
precision mediump float;
#endif
#endif
// Blur shader: a 3 x 3 tent filter whose taps lie blurSize apart (in texture coordinates);
// substract is taken off the result before the vertex colour applies.
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 blurSize;
uniform vec4 substract;

void main() {
    vec2 dx = vec2(blurSize.x, 0.0);
    vec2 dy = vec2(0.0, blurSize.y);
    vec4 sum = texture2D(u_texture, v_texCoord) * 4.0;
    sum += (texture2D(u_texture, v_texCoord - dx) + texture2D(u_texture, v_texCoord + dx) +
            texture2D(u_texture, v_texCoord - dy) + texture2D(u_texture, v_texCoord + dy)) * 2.0;
    sum += texture2D(u_texture, v_texCoord - dx - dy) + texture2D(u_texture, v_texCoord + dx - dy) +
           texture2D(u_texture, v_texCoord - dx + dy) + texture2D(u_texture, v_texCoord + dx + dy);
    gl_FragColor = (sum / 16.0 - substract) * v_color;
}
