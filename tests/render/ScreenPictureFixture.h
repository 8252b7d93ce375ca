#pragma once
// A 540 x 960 OpenGL window with the asset registry, the UI and headless input installed, for
// tests that draw screens and read the pictures back. ORBALO_SCREENS_DIR keeps the pictures
// (docs/screens), otherwise they go to the test's data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "assets/AssetRegistry.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"
#include "tests/render/TestDisplay.h"
#include "tests/support/FreshRuntime.h"

namespace testsupport {

class ScreenPictureFixture : public FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        if (!display.Ensure()) GTEST_SKIP() << "No display can be made: " << display.error();
        engine::WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.vsync = false;
        if (!window.Open(options)) GTEST_SKIP() << "No OpenGL 3.3 window: " << window.error();
        auto renderer = engine::GlRenderer::Create(window);
        ASSERT_TRUE(renderer);
        engine::Renderer::Install(std::move(renderer));
        AssetRegistry::Load();
        engine::Application::SetPlaying(true);
        input.SetScreen(540, 960, 96.0f);
        engine::Input::SetSource(&input);
        engine::Ui::Install();
    }
    void TearDown() override {
        engine::Ui::Uninstall();
        engine::Input::SetSource(nullptr);
        engine::Application::SetPlaying(false);
        engine::Renderer::Uninstall();
        window.Close();
        FreshRuntime::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Engine::Step();
    }
    // Draws the present screens into `name`.png and reads the picture back.
    std::shared_ptr<engine::Texture> Picture(const std::string& name) {
        const char* keep = std::getenv("ORBALO_SCREENS_DIR");
        const std::filesystem::path file =
            (keep != nullptr ? std::filesystem::path(keep) : dataDir) / (name + ".png");
        engine::Renderer::RequestScreenshot(file);
        Frames(2);
        return engine::Texture::LoadPng(file);
    }
    // Pixels of the picture close to `colour` (0..255 each).
    static int Near(const engine::Texture& shot, int r, int g, int b) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4)
            count += std::abs(shot.pixels[i] - r) < 30 && std::abs(shot.pixels[i + 1] - g) < 30 &&
                     std::abs(shot.pixels[i + 2] - b) < 40;
        return count;
    }
    engine::VirtualDisplay& display = TestDisplay();
    engine::Window window;
    engine::HeadlessInput input;
};

} // namespace testsupport
