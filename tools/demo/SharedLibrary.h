#pragma once
// A system library opened at run time, so that only the demo builder needs the synthesizer and
// the MP3 encoder: the game and the other tool commands start without them.
#include <initializer_list>
#include <stdexcept>
#include <string>

class SharedLibrary {
public:
    // Opens the first of the given file names that loads; throws std::runtime_error otherwise.
    explicit SharedLibrary(std::initializer_list<const char*> fileNames);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The entry point `name`, typed like the declaration in the library's own header:
    //   auto noteOn = library.Get<decltype(fluid_synth_noteon)>("fluid_synth_noteon");
    template <class Function> Function* Get(const char* name) const {
        return reinterpret_cast<Function*>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;
    void* handle = nullptr;
    std::string fileName;
};
