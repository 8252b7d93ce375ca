# The first load downloads the song from the shared local server (support/TestServer), so the
# timed loads find it in the download cache.
target_link_libraries(bench_catalog_load PRIVATE orbalo_support)
