// The office's runtime libraries, loaded into the test process for the UNO bridge, keep type
// descriptions, interned strings and their bootstrap context until the process ends; the leak
// sanitizer is told to leave what those libraries allocate out of its report.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libuno_cppu.so\n"
         "leak:libuno_sal.so\n"
         "leak:libuno_cppuhelpergcc3.so\n"
         "leak:libunoidllo.so\n"
         "leak:libgcc3_uno.so\n"
         "leak:libbinaryurplo.so\n"
         "leak:libreflectionlo.so\n"
         "leak:libbootstraplo.so\n";
}
