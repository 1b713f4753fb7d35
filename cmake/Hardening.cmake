# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on
# (fortified functions, the stack protector, read-only relocations bound at start), for the
# native code of optimised builds. The build type chooses the optimisation and the debug
# information, so -O and -g are left out of what dpkg-buildflags says. FLUMOX.COM and its
# check compile with their own flags alone and never take these.
#
# Paths are mapped out of what the compiler writes, so that two builds of one source in
# different folders give the same programs: the build ID the linker computes covers the debug
# information, and stripping keeps it.
function(flumox_add_hardening target)
  find_program(FLUMOX_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT FLUMOX_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags is missing: install Debian's dpkg-dev package "
                        "(scripts/setup does) or configure with -DFLUMOX_HARDENING=OFF.")
  endif()
  set(flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${FLUMOX_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(output UNIX_COMMAND "${output}")
    list(FILTER output EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
    set(${kind} ${output})
  endforeach()
  list(JOIN CPPFLAGS " " shown_cppflags)
  list(JOIN CXXFLAGS " " shown_cxxflags)
  list(JOIN LDFLAGS " " shown_ldflags)
  message(STATUS "Hardening flags from dpkg-buildflags: ${shown_cppflags} ${shown_cxxflags} "
                 "${shown_ldflags}")
  # A Debug build is not optimised, and the fortified functions need the optimiser.
  set(optimised $<NOT:$<CONFIG:Debug>>)
  target_compile_options(${target} INTERFACE
    "$<${optimised}:${CPPFLAGS};${CXXFLAGS}>"
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
  target_link_options(${target} INTERFACE "$<${optimised}:${LDFLAGS}>")
endfunction()
