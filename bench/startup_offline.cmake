# The cached copies are filled by one start against a local content host (support/ContentServer);
# the timed starts then run offline, in this process and as the real game binary.
target_link_libraries(bench_startup_offline PRIVATE orbalo_support)
if(TARGET orbalo)
  target_compile_definitions(bench_startup_offline PRIVATE ORBALO_GAME_BINARY="$<TARGET_FILE:orbalo>")
  add_dependencies(bench_startup_offline orbalo)
endif()
