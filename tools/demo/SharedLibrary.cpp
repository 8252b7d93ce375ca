/*
 * Loads a system library by trying file names in order and looks up its entry points, turning
 * either failure into an exception.
 */
#include "tools/demo/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(std::initializer_list<const char*> fileNames) {
    std::string tried;
    for (const char* name : fileNames) {
        // RTLD_NOW makes unresolved functions fail here, so the next name gets its chance.
        handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            fileName = name;
            return;
        }
        tried += tried.empty() ? name : std::string(", ") + name;
    }
    throw std::runtime_error("cannot open the library (tried " + tried + ")");
}

SharedLibrary::~SharedLibrary() {
    if (handle) dlclose(handle);
}

void* SharedLibrary::Symbol(const char* name) const {
    void* symbol = dlsym(handle, name);
    if (!symbol) throw std::runtime_error(fileName + " has no entry point " + name);
    return symbol;
}
