# The download benchmark serves its file from the shared local server (support/TestServer).
target_link_libraries(bench_delivery PRIVATE orbalo_support)
