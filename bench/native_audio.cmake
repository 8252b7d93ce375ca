# The music library benchmark makes its own music in code (support/GeneratedMusic) and compares
# beat detection with Debian's `aubio tempo` command (package aubio-tools).
target_link_libraries(bench_native_audio PRIVATE nativecpp orbalo_support)
