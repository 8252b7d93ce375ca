# The content reader is compared against an independent MIDI reader.
pkg_check_modules(SMF REQUIRED IMPORTED_TARGET smf)
target_link_libraries(bench_chart_load PRIVATE PkgConfig::SMF)
