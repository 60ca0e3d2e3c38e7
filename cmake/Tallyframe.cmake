# Build helpers shared by every folder. Each source folder is one static library whose
# sources are globbed, so adding a file never means editing a list kept elsewhere.

add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(TF_WERROR)
  add_compile_options(-Werror)
endif()

# Several build trees of the same sources (test, release, bench, fuzz) share compiled objects.
find_program(TF_CCACHE ccache)
if(TF_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${TF_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${TF_CCACHE}")
endif()

if(TF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TF_FUZZ)
  # Every object goes through the coverage instrumentation; the fuzz targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Headers are seen through the libraries that own them. Each library publishes the headers of
# its own folder, and no others, in an include root of its own in the build tree: links with
# the same paths as under src/ (build/include/tf_table/table/clsColumns.h -> src/table/...).
# A target thus sees the headers of the libraries it links (and of theirs, as every library
# links its dependencies publicly) and nothing else of src/: an include of a folder that is
# not among a target's dependencies does not compile, and scripts/check-layers.py keeps the
# dependencies themselves to the layer table.
set(TF_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include")

# tf_publish_headers(ROOT FOLDER...) : links every FOLDER/*.h (not recursive) into ROOT.
function(tf_publish_headers root)
  foreach(folder IN LISTS ARGN)
    string(REGEX REPLACE "^src/" "" visible "${folder}")
    file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    file(MAKE_DIRECTORY "${root}/${visible}")
    foreach(header IN LISTS headers)
      get_filename_component(name "${header}" NAME)
      file(CREATE_LINK "${header}" "${root}/${visible}/${name}" SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# tf_library(NAME FOLDER [SUBFOLDERS sub...] [PRIVATE_SUBFOLDERS sub...] [DEPS targets...]) :
# a static library of FOLDER/*.cpp and of each subfolder's *.cpp. SUBFOLDERS publish their
# headers like FOLDER; PRIVATE_SUBFOLDERS only to the library itself and to the targets that
# link NAME_internals (its tests).
function(tf_library name folder)
  cmake_parse_arguments(ARG "" "" "SUBFOLDERS;PRIVATE_SUBFOLDERS;DEPS" ${ARGN})
  set(folders "${folder}")
  set(private_folders)
  foreach(sub IN LISTS ARG_SUBFOLDERS)
    list(APPEND folders "${folder}/${sub}")
  endforeach()
  foreach(sub IN LISTS ARG_PRIVATE_SUBFOLDERS)
    list(APPEND private_folders "${folder}/${sub}")
  endforeach()
  set(sources)
  foreach(f IN LISTS folders private_folders)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${f}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})

  # A fresh root each time the tree is configured, so a removed header disappears.
  set(root "${TF_INCLUDE_ROOTS}/${name}")
  file(REMOVE_RECURSE "${root}")
  tf_publish_headers("${root}" ${folders})
  target_include_directories(${name} PUBLIC "${root}")
  if(private_folders)
    set(private_root "${TF_INCLUDE_ROOTS}/${name}_internals")
    file(REMOVE_RECURSE "${private_root}")
    tf_publish_headers("${private_root}" ${private_folders})
    target_include_directories(${name} PRIVATE "${private_root}")
    add_library(${name}_internals INTERFACE)
    target_include_directories(${name}_internals INTERFACE "${private_root}")
    target_link_libraries(${name}_internals INTERFACE ${name})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tf_test(NAME FOLDER [COST n] [DEPS targets...]) : one GoogleTest executable of FOLDER/*.cpp, registered
# with CTest. It sees the headers of its DEPS and the shared helpers under tests/; the folders
# of the checkout and the build tree come from tf_test_paths (tests/TestPaths.h), not from
# compile definitions, so moving the checkout does not change how any test file compiles.
# COST n puts the executable's tests ahead of cheaper ones when ctest runs them in parallel, so
# a long test does not start last and run alone.
function(tf_test name folder)
  cmake_parse_arguments(ARG "" "COST" "DEPS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tf_test_paths GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TF_SOURCE_DIR=${PROJECT_SOURCE_DIR};TF_BINARY_DIR=${PROJECT_BINARY_DIR}" COST ${ARG_COST})
endfunction()
