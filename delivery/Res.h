#pragma once
// A versioned resource and where it may be found: its id ("name.version"), and the loaded
// object held only through a weak reference, so the loader never keeps an object alive itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

struct Res {
    std::string name;
    int32_t version = 0;
    // The loaded object, if it is still alive, and its kind.
    std::weak_ptr<void> dataRef;
    std::type_index dataKind = typeid(void);

    // "<name>.<version>", formed on first use and remembered.
    const std::string& id();
    void id(std::string value) { idValue = std::move(value); }

    // The loaded object when it is alive and of kind T, else null.
    template <class T> std::shared_ptr<T> TryGet() const {
        if (dataKind != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(dataRef.lock());
    }
    // Remembers the target weakly. Refused (false, with a warning) while an earlier object is
    // still alive.
    template <class T> bool SetCache(const std::shared_ptr<T>& target) {
        if (!CanCache()) return false;
        dataRef = target;
        dataKind = typeid(T);
        return true;
    }
    bool IsAlive() const { return !dataRef.expired(); }
    std::string GetURL(std::string_view basePath) { return std::string(basePath) + id(); }

private:
    bool CanCache() const;
    std::string idValue;
};

struct ResCollection {
    std::vector<std::shared_ptr<Res>> list;
};

// Resources expected among the built-in ones, and in the persistent "files" folder.
struct ResMap {
    ResCollection embed;
    ResCollection local;
};

// Where a resource id is looked for.
class P {
public:
    static constexpr const char* CACHE_PATH = "files";
    // The data folder's "files" folder with forward slashes and a closing "/", formed once.
    static const std::string& LocalFolder();
    static std::string Embed(std::string_view id) { return std::string(id); }
    static std::string LocalFileIO(std::string_view id) { return LocalFolder() + std::string(id); }
    static std::string LocalWWW(std::string_view id) { return "file://" + LocalFolder() + std::string(id); }
};
