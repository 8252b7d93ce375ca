#version 330 core
// Meshes: colour times vertex colour times texture, lit by the sun and the ambient light,
// shadowed through the shadow map, then fogged by distance.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPosition;

uniform vec4 uColor;
uniform vec4 uEmission;
uniform bool uVertexColors;
uniform bool uLit;
uniform bool uTextured;
uniform bool uFog;
uniform bool uShadows;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

out vec4 fragColor;

float Lightness() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 0.5, p.z - 0.002));
    return lit * 0.25;
}

void main() {
    vec4 base = uColor;
    if (uVertexColors) base *= vColor;
    if (uTextured) base *= texture(uTexture, vUv);
    vec3 color = base.rgb;
    if (uLit) {
        vec3 n = normalize(vNormal);
        // Both sides of a surface are lit as the side facing the camera.
        if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
        float sun = max(dot(n, -uLightDirection), 0.0);
        if (uShadows && sun > 0.0) sun *= Lightness();
        color = base.rgb * (uAmbient + uLightColor * sun);
    }
    color += uEmission.rgb;
    if (uFog) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
