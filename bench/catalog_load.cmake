# The first load downloads the song from the delivery tests' local server (cpp-httplib), so the
# timed loads find it in the download cache.
pkg_check_modules(BENCH_CATALOG_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(bench_catalog_load PRIVATE ${CMAKE_SOURCE_DIR}/tests/delivery/TestServer.cpp)
target_link_libraries(bench_catalog_load PRIVATE PkgConfig::BENCH_CATALOG_HTTPLIB)
