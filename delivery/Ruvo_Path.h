#pragma once
// Where the content-delivery classes keep their files inside the persistent data folder, and the
// check that keeps a file name from outside (a catalog row, a cache name) inside its folder.
#include <string>
#include <string_view>

class Ruvo_Path {
public:
    // The data folder joined with `folder` and `fileName`; with `createDir` the folder (data
    // folder joined with `folder`) is made first when missing.
    static std::string GetPersistent(std::string_view folder, std::string_view fileName, bool createDir);

    // True for a plain file name. A name with path separators, "..", or an absolute path is
    // refused with the warning "File name leaves its folder: " followed by the name.
    static bool IsSafeFileName(std::string_view fileName);
};
