// Real frames through the OpenGL renderer on a display made for the test (Xvfb) when the
// machine has none; skipped with the reason where no window can be opened at all.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "tests/render/TestDisplay.h"
#include "tests/support/FreshRuntime.h"

namespace {

using namespace engine;

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const FramePixels& f, int x, int yFromTop) {
    const std::size_t i = (static_cast<std::size_t>(yFromTop) * f.width + x) * 4;
    return {f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]};
}

// The window and the renderer for one test, on a fresh runtime.
class GlRendererTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        if (!display.Ensure()) GTEST_SKIP() << "No display can be made: " << display.error();
        WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.vsync = false;
        if (!window.Open(options)) GTEST_SKIP() << "No OpenGL 3.3 window: " << window.error();
        std::string why;
        auto renderer = GlRenderer::Create(window, &why);
        ASSERT_TRUE(renderer) << why;
        Renderer::Install(std::move(renderer));
        Input::SetSource(&window);
    }
    void TearDown() override {
        Renderer::Uninstall();
        Input::SetSource(nullptr);
        window.Close();
        FreshRuntime::TearDown();
    }
    // A red ball in front of the camera over a gradient from blue (top) to green (bottom).
    void BallScene() {
        RenderSettings& look = RenderSettings::Current();
        look.backgroundTop = {0.0f, 0.0f, 1.0f, 1.0f};
        look.backgroundBottom = {0.0f, 1.0f, 0.0f, 1.0f};
        look.fog = false;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->fieldOfView = 40.0f;
        GameObject* sun = GameObject::Create("Sun");
        sun->AddComponent<Light>();
        sun->transform().localEulerAngles({30.0f, 0.0f, 0.0f});
        GameObject* ball = GameObject::Create("Ball");
        ball->transform().position({0.0f, 0.0f, 6.0f});
        ball->AddComponent<MeshFilter>()->mesh = Mesh::Sphere(1.0f);
        ball->AddComponent<MeshRenderer>()->sharedMaterial = Material::Lit({1.0f, 0.1f, 0.1f, 1.0f});
    }
    // The next frame, as the screenshot of it (read before the buffers are swapped).
    FramePixels Frame() {
        const auto file = dataDir / "frame.png";
        std::filesystem::remove(file);
        Renderer::RequestScreenshot(file);
        Engine::Step();
        FramePixels out;
        if (std::shared_ptr<Texture> shot = Texture::LoadPng(file)) {
            out.width = shot->width;
            out.height = shot->height;
            out.rgba = shot->pixels;
        }
        return out;
    }

    VirtualDisplay& display = TestDisplay();
    Window window;
};

TEST_F(GlRendererTest, DrawsTheSceneLitOverTheBackgroundWithTheUiOnTop) {
    BallScene();
    // A white square in the UI's bottom left corner, a label in the top half.
    Ui::Install();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    GameObject* square = GameObject::Create("Square", canvas);
    RectTransform* rect = square->AddComponent<RectTransform>();
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({0.0f, 0.0f});
    rect->pivot({0.0f, 0.0f});
    rect->sizeDelta({40.0f, 40.0f});
    square->AddComponent<Image>()->color = {1.0f, 1.0f, 1.0f, 1.0f};
    GameObject* text = GameObject::Create("Text", canvas);
    RectTransform* textRect = text->AddComponent<RectTransform>();
    textRect->anchorMin({0.0f, 0.75f});
    textRect->anchorMax({1.0f, 1.0f});
    Label* label = text->AddComponent<Label>();
    label->text("ORBALO");
    label->fontSize = 60.0f;
    label->color = {1.0f, 1.0f, 0.0f, 1.0f};

    FramePixels f = Frame();
    ASSERT_GT(f.width, 0);
    const int w = f.width, h = f.height;
    // The ball in the middle: red, lit (not the flat ambient colour alone).
    Rgb middle = PixelAt(f, w / 2, h / 2);
    EXPECT_GT(middle.r, 120);
    EXPECT_LT(middle.g, 60);
    EXPECT_LT(middle.b, 60);
    // The gradient: blue at the top edge, green at the bottom edge, beside the ball.
    Rgb top = PixelAt(f, w - 4, 2), bottom = PixelAt(f, w - 4, h - 3);
    EXPECT_GT(top.b, 200);
    EXPECT_LT(top.g, 40);
    EXPECT_GT(bottom.g, 200);
    EXPECT_LT(bottom.b, 40);
    // The UI square over the bottom left corner.
    Rgb corner = PixelAt(f, 5, h - 5);
    EXPECT_GT(corner.r, 240);
    EXPECT_GT(corner.g, 240);
    EXPECT_GT(corner.b, 240);
    // The label: yellow glyph pixels in the top quarter.
    int yellow = 0;
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb p = PixelAt(f, x, y);
            yellow += p.r > 200 && p.g > 200 && p.b < 80;
        }
    EXPECT_GT(yellow, 100);

    // The picture is the window's size.
    EXPECT_EQ(w, window.drawableSize().x);
    EXPECT_EQ(h, window.drawableSize().y);
}

TEST_F(GlRendererTest, AScaledDownSceneStillFillsTheWindow) {
    BallScene();
    RenderSettings::Current().resolutionScale = 0.5f;
    FramePixels f = Frame();
    ASSERT_GT(f.width, 0);
    Rgb middle = PixelAt(f, f.width / 2, f.height / 2);
    EXPECT_GT(middle.r, 120);
    EXPECT_LT(middle.g, 60);
    EXPECT_GT(PixelAt(f, f.width - 4, 2).b, 200);
    EXPECT_GT(PixelAt(f, f.width - 4, f.height - 3).g, 200);
}

TEST_F(GlRendererTest, ARibbonShowsOnlyItsVisiblePartAndSpritesFaceTheCamera) {
    RenderSettings::Current().backgroundTop = {0, 0, 0, 1};
    RenderSettings::Current().backgroundBottom = {0, 0, 0, 1};
    RenderSettings::Current().fog = false;
    // Looking straight down on the ground from above: x to the right, z up the screen.
    GameObject* cam = GameObject::Create("Main Camera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->projection = Camera::Projection::Orthographic;
    camera->orthographicSize = 5.0f;
    cam->transform().position({0.0f, 10.0f, 0.0f});
    cam->transform().localEulerAngles({90.0f, 0.0f, 0.0f});
    // A green ribbon along z from -4 to 4, its first half eaten.
    GameObject* trail = GameObject::Create("Trail");
    TrailRibbon* ribbon = trail->AddComponent<TrailRibbon>();
    ribbon->points = {{0.0f, 0.0f, -4.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}};
    ribbon->startWidth = ribbon->endWidth = 1.0f;
    ribbon->startColor = ribbon->endColor = {0.0f, 1.0f, 0.0f, 1.0f};
    ribbon->visibleFrom = 0.5f;
    // A red billboard sprite to the right, seen face on from above.
    GameObject* marker = GameObject::Create("Marker");
    marker->transform().position({2.0f, 0.0f, 0.0f});
    SpriteRenderer* sprite = marker->AddComponent<SpriteRenderer>();
    sprite->color = {1.0f, 0.0f, 0.0f, 1.0f};
    sprite->billboard = true;

    FramePixels f = Frame();
    ASSERT_GT(f.width, 0);
    const int w = f.width, h = f.height;
    const float unit = static_cast<float>(h) / 10.0f; // pixels per world unit
    auto at = [&](float x, float z) {
        return PixelAt(f, static_cast<int>(w / 2 + x * unit), static_cast<int>(h / 2 - z * unit));
    };
    EXPECT_GT(at(0.0f, 2.0f).g, 200) << "the visible half";
    EXPECT_LT(at(0.0f, -2.0f).g, 20) << "the eaten half";
    EXPECT_LT(at(1.0f, 2.0f).g, 20) << "beside the ribbon";
    EXPECT_GT(at(2.0f, 0.0f).r, 200) << "the sprite";
}

TEST_F(GlRendererTest, FillsPartOfAnImageAndFadesItsGroup) {
    RenderSettings::Current().backgroundTop = {0, 0, 0, 1};
    RenderSettings::Current().backgroundBottom = {0, 0, 0, 1};
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    Ui::Install();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    // A bar filled to a quarter from the left across the whole width, at the bottom.
    GameObject* bar = GameObject::Create("Bar", canvas);
    RectTransform* barRect = bar->AddComponent<RectTransform>();
    barRect->anchorMin({0.0f, 0.0f});
    barRect->anchorMax({1.0f, 0.0f});
    barRect->pivot({0.5f, 0.0f});
    barRect->sizeDelta({0.0f, 20.0f});
    Image* fill = bar->AddComponent<Image>();
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount(0.25f);
    // A white square at the top left under a group at half opacity.
    GameObject* group = GameObject::Create("Group", canvas);
    RectTransform* groupRect = group->AddComponent<RectTransform>();
    groupRect->anchorMin({0.0f, 0.0f});
    groupRect->anchorMax({1.0f, 1.0f});
    groupRect->sizeDelta({0.0f, 0.0f});
    group->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* faded = GameObject::Create("Faded", group);
    RectTransform* fadedRect = faded->AddComponent<RectTransform>();
    fadedRect->anchorMin({0.0f, 1.0f});
    fadedRect->anchorMax({0.0f, 1.0f});
    fadedRect->pivot({0.0f, 1.0f});
    fadedRect->sizeDelta({40.0f, 40.0f});
    faded->AddComponent<Image>();

    FramePixels f = Frame();
    ASSERT_GT(f.width, 0);
    const int w = f.width, h = f.height;
    EXPECT_GT(PixelAt(f, w / 8, h - 5).r, 240); // inside the filled quarter
    EXPECT_LT(PixelAt(f, w / 2, h - 5).r, 20);  // past it
    EXPECT_NEAR(PixelAt(f, 10, 10).r, 128, 8);  // half of white over black
}

// Events as the window's event queue would get them from the desktop.
void PushMouse(Uint32 type, int x, int yFromTop) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = yFromTop;
    SDL_PushEvent(&e);
}
void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST_F(GlRendererTest, LosingFocusOrBeingMinimisedPausesOnceEach) {
    std::vector<bool> reported;
    window.onPause = [&reported](bool paused) { reported.push_back(paused); };
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
        PushWindowEvent(event);
        Engine::Step();
    }
    // Away from the first loss until both focus and the window are back; then once more.
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GlRendererTest, TheMouseIsTheFirstFingerAndEscapeTheBackKey) {
    Ui::Install();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    GameObject* play = GameObject::Create("Play", canvas);
    RectTransform* rect = play->AddComponent<RectTransform>();
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({0.5f, 0.5f});
    rect->sizeDelta({0.0f, 0.0f});
    play->AddComponent<Image>();
    int clicks = 0;
    play->AddComponent<Button>()->onClick.Add(EventKey(&clicks), [&clicks] { ++clicks; });
    Engine::Step();
    // The screen is the window's drawable, the origin at the bottom left.
    EXPECT_EQ(Input::screenWidth(), window.drawableSize().x);
    EXPECT_EQ(Input::screenHeight(), window.drawableSize().y);
    const float scale = static_cast<float>(window.drawableSize().x) / 270.0f;

    PushMouse(SDL_MOUSEBUTTONDOWN, 20, 480 - 30);
    Engine::Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::pointerPosition().x, 20.0f * scale, 1.0f);
    EXPECT_NEAR(Input::pointerPosition().y, 30.0f * scale, 1.0f);
    PushMouse(SDL_MOUSEBUTTONUP, 20, 480 - 30);
    Engine::Step();
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    EXPECT_EQ(clicks, 1);

    // A quick tap, down and up before the next frame: pressed in that frame, released in the next.
    PushMouse(SDL_MOUSEBUTTONDOWN, 20, 480 - 30);
    PushMouse(SDL_MOUSEBUTTONUP, 20, 480 - 30);
    Engine::Step();
    EXPECT_TRUE(Input::pointerPressedThisFrame());
    Engine::Step();
    EXPECT_TRUE(Input::pointerReleasedThisFrame());
    EXPECT_EQ(clicks, 2);
    Engine::Step();
    EXPECT_EQ(Input::touchCount(), 0);

    PushKey(SDLK_ESCAPE);
    Engine::Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

} // namespace
