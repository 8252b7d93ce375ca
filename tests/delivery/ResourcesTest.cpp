// Resource records: ids and paths, loading from the "files" folder directly, through the web
// loader and from the built-in resources, and the weak hold on what was loaded.
#include <gtest/gtest.h>

#include "delivery/Ruvo_Resources.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "tests/delivery/DeliveryFixture.h"

namespace {
using Bytes = Ruvo_Resources::Bytes;

class Resources : public DeliveryFixture {
protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        loader = engine::GameObject::Create("resources")->AddComponent<Ruvo_Resources>();
    }
    // Writes the content where the loaders look for it, under the record's id. Asking for the id
    // forms it for good, so name and version must be set before that line: "song" and 3 give
    // "song.3".
    std::shared_ptr<Res> Record(const std::string& name, int version, const std::string& content) {
        auto res = std::make_shared<Res>();
        res->name = name;
        res->version = version;
        EXPECT_TRUE(engine::Files::WriteAtomic(dataDir / "files" / res->id(), content));
        return res;
    }
    Ruvo_Resources* loader = nullptr;
};

TEST_F(Resources, IdAndAddresses) {
    Res res;
    res.name = "song";
    res.version = 3;
    EXPECT_EQ(res.id(), "song.3");
    EXPECT_EQ(P::LocalFileIO(res.id()), (dataDir / "files" / "song.3").string());
    EXPECT_TRUE(P::LocalWWW(res.id()).starts_with("file://"));
    EXPECT_TRUE(P::LocalWWW(res.id()).ends_with("files/song.3"));
    EXPECT_EQ(res.GetURL("http://host/"), "http://host/song.3");
    // The id was already formed by the first id() call, so a later change of name must not move
    // the record to another file.
    res.name = "renamed";
    EXPECT_EQ(res.id(), "song.3") << "the id is formed once";
}

// The record keeps no object alive: whoever received it owns it, and the record can hand it out
// again only while an owner remains.
TEST_F(Resources, LoadedObjectIsHeldWeaklyAndNotLoadedTwice) {
    auto res = Record("song", 3, "music bytes");
    std::shared_ptr<Bytes> held;
    loader->StartTask(loader->TryLoadLocalFileIO(res, [&](std::shared_ptr<Bytes> bytes) { held = bytes; }));
    // No frame has run since StartTask, so the direct file load must finish inside that call.
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, Bytes({'m', 'u', 's', 'i', 'c', ' ', 'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(res->TryGet<Bytes>(), held);
    // Asking for another type than the one loaded gives null, not a reinterpretation of the bytes.
    EXPECT_EQ(res->TryGet<std::string>(), nullptr);

    engine::LogCapture capture;
    std::shared_ptr<Bytes> second;
    loader->StartTask(loader->TryLoadLocalFileIO(res, [&](std::shared_ptr<Bytes> bytes) { second = bytes; }));
    // While the first object is alive a second load is refused with a warning and its callback
    // gets no object, so callers should ask TryGet first.
    EXPECT_FALSE(second);
    EXPECT_TRUE(capture.HasWarning("Res has been loaded & existed in cache! song.3"));
    EXPECT_EQ(res->TryGet<Bytes>(), held);

    // Drops the last owner. The record then reports nothing, and the same load succeeds again.
    held.reset();
    EXPECT_EQ(res->TryGet<Bytes>(), nullptr);
    loader->StartTask(loader->TryLoadLocalFileIO(res, [&](std::shared_ptr<Bytes> bytes) { second = bytes; }));
    EXPECT_TRUE(second);

    EXPECT_FALSE(Ruvo_Resources::ValidateRes(nullptr));
    EXPECT_TRUE(capture.HasWarning("res to load should not be null!"));
}

TEST_F(Resources, EmptyOrMissingLocalFileLeavesTheRecordEmpty) {
    auto empty = Record("empty", 1, "");
    // No file is written for this record, while the other has a file of zero bytes. Both must end
    // alike, with nothing held.
    auto missing = std::make_shared<Res>();
    missing->name = "missing";
    for (const std::shared_ptr<Res>& res : {empty, missing}) {
        loader->StartTask(loader->TryLoadLocalFileIO(res));
        loader->StartTask(loader->TryLoadLocalWWW<std::string>(res));
        // The direct load ends within StartTask, but the web loader needs frames to finish, so a
        // few are run before the record is checked.
        engine::Engine::RunFrames(5);
        EXPECT_FALSE(res->IsAlive());
    }
}

TEST_F(Resources, ThroughTheWebLoaderAndFromBuiltInResources) {
    auto res = Record("table", 2, "a\tb");
    std::shared_ptr<std::string> text;
    loader->StartTask(loader->TryLoadLocalWWW<std::string>(res, [&](auto loaded) { text = loaded; }));
    // Unlike the direct load, this one goes through a request, so frames must run before the
    // callback comes.
    ASSERT_TRUE(RunUntil([&] { return text != nullptr; }));
    EXPECT_EQ(*text, "a\tb");
    EXPECT_EQ(res->TryGet<std::string>(), text);

    engine::LogCapture capture;
    auto other = Record("number", 1, "42");
    // The file itself is readable; the load fails because the web loader has no conversion to int.
    // It warns and leaves the record empty.
    loader->StartTask(loader->TryLoadLocalWWW<int>(other));
    ASSERT_TRUE(RunUntil([&] { return capture.Contains(engine::LogLevel::Warning, "Unsupported type: "); }));
    EXPECT_FALSE(other->IsAlive());

    auto builtIn = std::make_shared<Res>();
    // Sets the id directly, so no version is appended and the id is the resource path itself.
    builtIn->id("assets/delivery.json");
    std::shared_ptr<std::string> catalogue;
    loader->StartTask(loader->TryLoadEmbed<std::string>(builtIn, [&](auto loaded) { catalogue = loaded; }));
    // Built-in resources load without a frame, as the direct file load does.
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(*catalogue, engine::Resources::Text("assets/delivery.json"));
    EXPECT_EQ(Ruvo_Resources::Load<std::string>("assets/no-such-file"), nullptr);
}

} // namespace
