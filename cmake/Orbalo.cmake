# Shared build settings and the helpers every folder uses.

set(ORBALO_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string concatenation inside libstdc++ as overlapping copies at -O2
  # (a known false positive, fixed in GCC 13).
  list(APPEND ORBALO_WARNINGS -Wno-restrict)
endif()
if(ORBALO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)

set(ORBALO_GAME_LIBRARIES "" CACHE INTERNAL "")

# Headers made at configure time (engine/Version.h), on the engine's include path.
set(ORBALO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${ORBALO_GENERATED_DIR}/engine/Version.h @ONLY)

# orbalo_folder_library(NAME [DEPS target...] [EXCLUDE subfolder...])
# One static library per game folder, from every .cpp below the folder except the excluded
# subfolders (which build their own targets).
function(orbalo_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(orbalo_${name} STATIC ${sources})
  target_include_directories(orbalo_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(orbalo_${name} PRIVATE ${ORBALO_WARNINGS})
  target_link_libraries(orbalo_${name} PUBLIC orbalo_engine ${ARG_DEPS})
  set(ORBALO_GAME_LIBRARIES ${ORBALO_GAME_LIBRARIES} orbalo_${name} CACHE INTERNAL "")
  set_property(GLOBAL PROPERTY ORBALO_FOLDER_DEPS_${name} ${ARG_DEPS})
endfunction()

# orbalo_registration_source(OUT TARGET LIBS...)
# Writes a source file for TARGET that defines `void RegisterLinkedFolders()`, calling the
# registration function of every folder library in LIBS and of the folders they depend on:
# `X/<Name>Registration.h` declares `Register<Name>()`. orbalo_game registers the whole game.
function(orbalo_registration_source out target)
  set(includes "")
  set(calls "")
  set(pending ${ARGN})
  set(seen "")
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "orbalo_game")
      string(APPEND includes "#include \"app/GameRegistration.h\"\n")
      string(APPEND calls "    RegisterGame();\n")
    elseif(lib MATCHES "^orbalo_(.+)$")
      set(folder ${CMAKE_MATCH_1})
      get_property(deps GLOBAL PROPERTY ORBALO_FOLDER_DEPS_${folder})
      list(APPEND pending ${deps})
      file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*Registration.h)
      foreach(header ${headers})
        get_filename_component(stem ${header} NAME_WE)
        string(REGEX REPLACE "Registration$" "" stem ${stem})
        string(APPEND includes "#include \"${header}\"\n")
        string(APPEND calls "    Register${stem}();\n")
      endforeach()
    endif()
  endwhile()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_registration.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT
       "// Generated: registers the folder libraries ${target} links.\n${includes}\nvoid RegisterLinkedFolders() {\n${calls}}\n")
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# orbalo_test_binary(NAME SOURCES... LIBS ...)
function(orbalo_test_binary name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # The test main (tests/support/TestMain.cpp) registers the linked folders before any test.
  orbalo_registration_source(registration ${name} ${ARG_LIBS})
  add_executable(${name} ${ARG_SOURCES} ${registration})
  target_compile_options(${name} PRIVATE ${ORBALO_WARNINGS})
  target_link_libraries(${name} PRIVATE orbalo_test_support ${ARG_LIBS} GTest::gmock)
  # Listing the tests takes a tenth of a second; a loaded machine with the sanitizers can take
  # many times the default 5 s, and a listing that times out stops the whole test run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
