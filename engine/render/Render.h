#pragma once
// The 3D scene as the renderer sees it. Attach these components to scene objects; the
// installed renderer (the OpenGL one in the window, none headless) draws every enabled one
// each frame. Headless nothing is installed: the components keep their data and cost nothing
// per frame (particles and ribbons are computed at draw time, not in Update).
//
//   auto* cam = GameObject::Create("Main Camera");
//   cam->tag = "MainCamera";
//   cam->AddComponent<engine::Camera>()->fieldOfView = 55.0f;   // follows its Transform
//
//   auto* ball = GameObject::Create("Ball");
//   ball->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Sphere(0.5f);
//   ball->AddComponent<engine::MeshRenderer>()->sharedMaterial =
//       engine::Material::Lit({1.0f, 0.8f, 0.2f, 1.0f});
//
//   auto* sun = GameObject::Create("Sun");
//   sun->AddComponent<engine::Light>();                          // shines along its forward
//   sun->transform().localEulerAngles({50.0f, -30.0f, 0.0f});
//
//   engine::RenderSettings::Current().fogEnd = 60.0f;            // quality presets set these
//   platform->AddComponent<engine::ParticleBurst>()->Play();     // a burst at its position
//   note->AddComponent<engine::TrailRibbon>()->points = {...};   // flat ribbon on the ground
//
// Coordinates are those the game is authored in: x right, y up, z forward (into the screen
// for a camera with no rotation), left-handed; a Transform's forward is +z. Colours are linear
// RGBA in 0..1. Meshes are drawn from both sides, so winding order does not matter.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel3D.h"
