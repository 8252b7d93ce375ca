#pragma once
// Shared by the local-song tests: a fresh runtime that plays, the file browser service on a
// device the test controls (its drives, its permission answers, folders that refuse to open),
// and a folder tree made on disk.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "localsongs/DesktopFileBrowserHelper.h"
#include "localsongs/ListFileAsset.h"
#include "localsongs/Ruvo_FileBrowser.h"
#include "tests/support/FreshRuntime.h"

namespace localsongtest {
namespace fs = std::filesystem;

// The desktop's storage with the drives, the answers and the unreadable folders a test chooses.
// (Tests run as root, who may open any folder: refusing is the helper's part here.)
class TestDevice : public DesktopFileBrowserHelper {
public:
    std::vector<std::string> drives;
    std::string documents = "/";
    int check = kGranted;
    int answer = kGranted;
    std::vector<int> storedAtRequest;
    std::set<fs::path> unreadable;

    std::string DocumentsFolder() override { return documents; }
    std::vector<std::string> GetExternalDrives() override { return drives; }
    int CheckPermission() override { return check; }
    int RequestPermission(int stored) override {
        storedAtRequest.push_back(stored);
        return answer;
    }
    fs::directory_iterator OpenFolder(const fs::path& folder, std::error_code& error) override {
        if (unreadable.contains(fs::weakly_canonical(folder))) {
            error = std::make_error_code(std::errc::permission_denied);
            return {};
        }
        return DesktopFileBrowserHelper::OpenFolder(folder, error);
    }
};

class LocalSongsTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        engine::Time::UseSimulatedClock();
        root = testsupport::MakeTempDir("orbalo-music");
        device = std::make_shared<TestDevice>();
        device->drives = {root.string()};
        Ruvo_FileBrowser::UseHelper(device);
        Ruvo_FileBrowser::AllowInit();
        browser = engine::GameObject::Create("FileBrowser")->AddComponent<Ruvo_FileBrowser>();
        browser->WireFromCatalogue();
        list = browser->listFileAsset;
    }
    void TearDown() override {
        engine::Application::SetPlaying(false);
        FreshRuntime::TearDown();
        std::error_code error;
        fs::remove_all(root, error);
    }

    // A file of that many bytes (sparse: large files cost nothing to make).
    fs::path File(const fs::path& relative, std::uintmax_t bytes = 10240) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).put('x');
        fs::resize_file(path, bytes);
        return path;
    }
    fs::path Folder(const fs::path& relative) {
        fs::create_directories(root / relative);
        return root / relative;
    }
    // The names in the shown list, in order.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (const FileData& item : list->Value())
            names.push_back(item.name + (item.fileType == FileData::Type::FOLDER ? "/" : ""));
        return names;
    }

    fs::path root;
    std::shared_ptr<TestDevice> device;
    Ruvo_FileBrowser* browser = nullptr;
    ListFileAsset* list = nullptr;
};

} // namespace localsongtest
