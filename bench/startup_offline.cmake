# The cached copies are filled by one start against a local content host (cpp-httplib); the
# timed starts then run offline, in this process and as the real game binary.
pkg_check_modules(BENCH_STARTUP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(bench_startup_offline PRIVATE ${CMAKE_SOURCE_DIR}/tests/startup/ContentServer.cpp)
target_link_libraries(bench_startup_offline PRIVATE PkgConfig::BENCH_STARTUP_HTTPLIB)
if(TARGET orbalo)
  target_compile_definitions(bench_startup_offline PRIVATE ORBALO_GAME_BINARY="$<TARGET_FILE:orbalo>")
  add_dependencies(bench_startup_offline orbalo)
endif()
