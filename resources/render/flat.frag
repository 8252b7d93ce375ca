#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vDistance;

uniform sampler2D uTexture;
uniform bool uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

out vec4 fragColor;

void main() {
    vec4 color = vColor * texture(uTexture, vUv);
    if (uFog) {
        float f = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
        color.rgb = mix(color.rgb, uFogColor, f);
    }
    fragColor = color;
}
