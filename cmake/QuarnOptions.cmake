# Shared compile settings for every target of the project.
find_program(QUARN_CCACHE ccache)
if(QUARN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QUARN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QUARN_CCACHE})
endif()
# __FILE__ relative to the source folder: a unit of a unity build names its
# files by absolute path, and the cache then shares nothing between clones.
add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(quarn_warnings INTERFACE)
target_compile_options(quarn_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wformat=2 -Wimplicit-fallthrough)

if(QUARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzzing build (clang only, scripts/fuzz.sh): every library is instrumented
# for libFuzzer's coverage and the sanitizers; tests/fuzz links its targets with
# libFuzzer's own main.
if(QUARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUARN_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# quarn_add_layer(name [DEPS public...] [PRIVATE_DEPS private...])
# One layer of the engine or the game from the folder of the calling
# CMakeLists.txt: its public headers under include/ (include/quarn/<layer>/...
# or include/velmora/<layer>/...), its sources and private
# headers under src/. Dependents see only the include roots of the layers the
# target links, so a header of a higher layer cannot be found. Sources are every
# .cpp under src/, so new classes need no list edits.
# Sources of a layer share most of their headers, which cost far more to read
# than the classes do to compile: they are compiled a few to a unit.
option(QUARN_UNITY_LAYERS "Compile the layers a few files to a unit" ON)
function(quarn_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT _src)
    # A layer with no classes yet still links.
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_src} "namespace { [[maybe_unused]] int unused_${name} = 0; }\n")
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE quarn_warnings ${ARG_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUARN_UNITY_LAYERS} UNITY_BUILD_BATCH_SIZE 6)
endfunction()

# Outside libraries several folders link, found once for the whole build.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG GLOBAL)
pkg_check_modules(GLESV1 REQUIRED IMPORTED_TARGET GLOBAL glesv1_cm)
