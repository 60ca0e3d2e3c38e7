# The LibreOffice SDK (Debian's libreoffice-dev): the C++ UNO runtime and the type headers that
# cppumaker generates from the office's type libraries. TF_HAVE_LIBREOFFICE_SDK says whether it
# was found; without it the Calc host and its tests are left out and the rest builds as before.
set(TF_LO_PROGRAM "/usr/lib/libreoffice/program" CACHE PATH "LibreOffice program folder")
set(TF_LO_SDK "/usr/lib/libreoffice/sdk" CACHE PATH "LibreOffice SDK folder")
find_program(TF_CPPUMAKER cppumaker HINTS "${TF_LO_SDK}/bin" NO_DEFAULT_PATH)
find_path(TF_UNO_INCLUDE sal/config.h HINTS /usr/include/libreoffice "${TF_LO_SDK}/include")
set(TF_HAVE_LIBREOFFICE_SDK OFF)
if(TF_CPPUMAKER AND TF_UNO_INCLUDE AND EXISTS "${TF_LO_PROGRAM}/types/offapi.rdb"
   AND EXISTS "${TF_LO_SDK}/lib/libuno_cppu.so")
  set(TF_HAVE_LIBREOFFICE_SDK ON)
  # The office API's headers, generated once per build tree (a couple of seconds).
  set(TF_UNO_GENERATED "${PROJECT_BINARY_DIR}/uno-headers")
  if(NOT EXISTS "${TF_UNO_GENERATED}/com/sun/star/sheet/XSpreadsheet.hpp")
    execute_process(COMMAND "${TF_CPPUMAKER}" -O "${TF_UNO_GENERATED}"
                            "${TF_LO_PROGRAM}/types.rdb" "${TF_LO_PROGRAM}/types/offapi.rdb"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cppumaker could not generate the UNO headers")
    endif()
  endif()
  add_library(libreoffice_uno INTERFACE)
  # System include folders: the SDK's headers are not ours to warn about.
  target_include_directories(libreoffice_uno SYSTEM INTERFACE "${TF_UNO_GENERATED}" "${TF_UNO_INCLUDE}")
  target_compile_definitions(libreoffice_uno INTERFACE LINUX UNX CPPU_ENV=gcc3)
  # The office's objects and the bridge's proxies carry type information of the office's own
  # build, which the sanitizer's virtual-pointer check cannot match: that one check is off here.
  if(TF_SANITIZE)
    target_compile_options(libreoffice_uno INTERFACE -fno-sanitize=vptr)
  endif()
  target_link_directories(libreoffice_uno INTERFACE "${TF_LO_SDK}/lib")
  target_link_libraries(libreoffice_uno INTERFACE uno_cppuhelpergcc3 uno_cppu uno_sal uno_salhelpergcc3)
  target_link_options(libreoffice_uno INTERFACE "LINKER:-rpath,${TF_LO_PROGRAM}")
  message(STATUS "LibreOffice SDK found: the Calc host and extension are built")
else()
  message(STATUS "LibreOffice SDK not found (install libreoffice-dev): the Calc host is left out")
endif()
