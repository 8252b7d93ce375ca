# The music library benchmark makes its own test music (libsndfile, libmp3lame) and compares
# beat detection with Debian's `aubio tempo` command (package aubio-tools).
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
pkg_check_modules(BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
target_sources(bench_native_audio PRIVATE ${CMAKE_SOURCE_DIR}/tests/nativecpp/GeneratedMusic.cpp)
target_link_libraries(bench_native_audio PRIVATE nativecpp PkgConfig::BENCH_SNDFILE ${MP3LAME_LIBRARY})
