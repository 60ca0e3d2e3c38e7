# Build helpers shared by every folder. Each source folder is one static library whose
# sources are globbed, so adding a file never means editing a list kept elsewhere.

add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)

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

# tf_library(NAME FOLDER [DEPS targets...]) : a static library of FOLDER/*.cpp (not recursive).
function(tf_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tf_test(NAME FOLDER [DEPS targets...]) : one GoogleTest executable of FOLDER/*.cpp, registered with CTest.
function(tf_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TF_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TF_SOURCE_DIR=${PROJECT_SOURCE_DIR};TF_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
