# FLUMOX.COM is compiled by the native compiler for 16-bit real mode (-m16) and linked by the
# native linker as 32-bit x86 ELF, which only a compiler and linker for x86 can do. Asked at
# configure time, so that a build on another architecture stops at once with what to do
# instead of failing half way.
function(flumox_check_dos_compiler)
  set(probe ${PROJECT_BINARY_DIR}/CMakeFiles/flumox_dos_compiler_check)
  file(WRITE ${probe}/probe.cpp "int Probe(int value) { return value + 1; }\n")
  string(REPLACE ";" " " flags "${FLUMOX_DOS_FLAGS}")
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  try_compile(compiles ${probe}/build SOURCES ${probe}/probe.cpp
              CMAKE_FLAGS "-DCMAKE_CXX_FLAGS=${flags}")
  execute_process(COMMAND ${CMAKE_LINKER} -V OUTPUT_VARIABLE emulations ERROR_QUIET)
  if(NOT compiles OR NOT emulations MATCHES "elf_i386")
    if(NOT compiles)
      set(missing "${CMAKE_CXX_COMPILER} does not compile 16-bit x86 code (-m16)")
    else()
      set(missing "${CMAKE_LINKER} does not link 32-bit x86 ELF (elf_i386)")
    endif()
    message(FATAL_ERROR "FLUMOX.COM needs an x86 compiler and linker, and ${missing}. "
                        "Build on x86 (amd64 or i386), or configure with "
                        "-DFLUMOX_DOS_PROGRAM=OFF to build the player alone: its --make-com "
                        "then says that this build has no FLUMOX.COM.")
  endif()
endfunction()
