# The download benchmark serves its file from the delivery tests' local server (cpp-httplib).
pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(bench_delivery PRIVATE ${CMAKE_SOURCE_DIR}/tests/delivery/TestServer.cpp)
target_link_libraries(bench_delivery PRIVATE PkgConfig::BENCH_HTTPLIB)
