#include "hosts/embedded/io/package/FastDeflate.h"

#include <dlfcn.h>

#include <cstring>

// minizip's signature (zip.h of minizip 1.1), which libxlsxwriter calls for every part.
extern "C" {
typedef void* tfZipFile;
int zipOpenNewFileInZip4_64(tfZipFile file, const char* filename, const void* zipfi, const void* extrafieldLocal,
                            unsigned int sizeExtrafieldLocal, const void* extrafieldGlobal, unsigned int sizeExtrafieldGlobal,
                            const char* comment, int method, int level, int raw, int windowBits, int memLevel, int strategy,
                            const char* password, unsigned long crcForCrypting, unsigned long versionMadeBy,
                            unsigned long flagBase, int zip64);
}

namespace {

using OpenEntry = int (*)(tfZipFile, const char*, const void*, const void*, unsigned int, const void*, unsigned int,
                          const char*, int, int, int, int, int, int, const char*, unsigned long, unsigned long,
                          unsigned long, int);

}  // namespace

extern "C" int zipOpenNewFileInZip4_64(tfZipFile file, const char* filename, const void* zipfi, const void* extrafieldLocal,
                                       unsigned int sizeExtrafieldLocal, const void* extrafieldGlobal,
                                       unsigned int sizeExtrafieldGlobal, const char* comment, int method, int level,
                                       int raw, int windowBits, int memLevel, int strategy, const char* password,
                                       unsigned long crcForCrypting, unsigned long versionMadeBy, unsigned long flagBase,
                                       int zip64) {
  // The next definition in the search order is minizip's own.
  static const OpenEntry real = reinterpret_cast<OpenEntry>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
  if (real == nullptr) return -104;  // ZIP_INTERNALERROR: libxlsxwriter reports the save as failed
  if (filename != nullptr && std::strncmp(filename, "xl/worksheets/", 14) == 0 && level != 0) level = 1;
  return real(file, filename, zipfi, extrafieldLocal, sizeExtrafieldLocal, extrafieldGlobal, sizeExtrafieldGlobal, comment,
              method, level, raw, windowBits, memLevel, strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
}

namespace tf::embedded::io {

bool FastDeflateInForce() { return true; }

}  // namespace tf::embedded::io
