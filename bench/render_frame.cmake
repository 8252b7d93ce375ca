# The play scene's look is part of the game binary's composition: the benchmark builds it in.
target_sources(bench_render_frame PRIVATE ${CMAKE_SOURCE_DIR}/app/PlaySceneLook.cpp ${CMAKE_SOURCE_DIR}/app/PlaySceneTheme.cpp)
