# Makes its songs in code (support/GeneratedMusic).
target_link_libraries(bench_music_memory PRIVATE nativecpp orbalo_support)
