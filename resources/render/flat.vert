#version 330 core
// Sprites, particles, lines, ribbons, text and the UI: coloured, textured quads.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;

out vec2 vUv;
out vec4 vColor;
out float vDistance;

void main() {
    vUv = aUv;
    vColor = aColor;
    vDistance = distance(aPosition, uCameraPosition);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
