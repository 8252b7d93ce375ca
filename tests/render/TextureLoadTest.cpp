// Pictures through the resource loader: a PNG in the data folder's "files" folder becomes a
// texture; bytes that are no picture leave the record empty with the reader's warning.
#include <gtest/gtest.h>

#include "delivery/Ruvo_Resources.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/net/Http.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/FreshRuntime.h"

namespace {

// Runs the real loader on files the test writes itself: each record names a file under the data
// folder, the loader's task reads it, and the engine's frames carry the task forward until a
// texture or a warning appears. The HTTP update is hooked into those frames during set-up and
// unhooked before the base fixture tears down.
class TextureLoad : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        http = engine::Engine::AddSystem(engine::FramePhase::Early, [] { engine::Http::Update(); });
        loader = engine::GameObject::Create("resources")->AddComponent<Ruvo_Resources>();
    }
    void TearDown() override {
        engine::Engine::RemoveSystem(http);
        FreshRuntime::TearDown();
    }
    std::shared_ptr<Res> Record(const std::string& name) {
        auto res = std::make_shared<Res>();
        res->name = name;
        res->version = 1;
        return res;
    }
    std::filesystem::path FileOf(Res& res) { return dataDir / "files" / res.id(); }

    engine::SystemHandle http;
    Ruvo_Resources* loader = nullptr;
};

TEST_F(TextureLoad, APngInTheFilesFolderBecomesATextureAndOtherBytesDoNot) {
    auto picture = Record("cover");
    // Two RGBA pixels in one row, opaque red then blue at alpha 128, so the byte comparison below
    // also catches alpha that is dropped or multiplied into the colour.
    engine::FramePixels pixels{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
    ASSERT_TRUE(engine::Renderer::WritePng(FileOf(*picture), pixels));
    std::shared_ptr<engine::Texture> texture;
    loader->StartTask(
        loader->TryLoadLocalWWW<engine::Texture>(picture, [&](auto loaded) { texture = loaded; }));
    // Stops the test here if no texture arrives, before the pointer is dereferenced.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return texture != nullptr; }, 600));
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 1);
    EXPECT_EQ(texture->pixels, pixels.rgba);
    // Compares pointers: the record must hold the very object the callback received.
    EXPECT_EQ(picture->TryGet<engine::Texture>(), texture);

    engine::LogCapture capture;
    auto broken = Record("broken");
    ASSERT_TRUE(engine::Files::WriteAtomic(FileOf(*broken), "not a picture"));
    loader->StartTask(loader->TryLoadLocalWWW<engine::Texture>(broken));
    // With no callback passed, the warning is the sign that the load has ended.
    ASSERT_TRUE(engine::Engine::RunUntil(
        [&] { return capture.Contains(engine::LogLevel::Warning, "Picture could not be read: broken.1"); },
        600));
    EXPECT_FALSE(broken->IsAlive());
}

} // namespace
