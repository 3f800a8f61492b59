# The hardening a distribution expects of its binaries: fortified libc calls, a stack protector,
# read-only relocations resolved at load time. Left out of sanitizer and fuzzing builds, whose
# instrumentation does the checking there.
option(VESTRANO_HARDENING "Build with fortify, stack protector and full RELRO" ON)
if(VESTRANO_HARDENING AND NOT VESTRANO_SANITIZE AND NOT VESTRANO_FUZZ)
  # Fortify needs the optimiser: not in Debug builds.
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
