# Read by cpack before it packages: every time in the package is the last commit's, unless
# SOURCE_DATE_EPOCH is set already (dpkg-buildpackage sets it from the change log). Outside a
# git checkout the files' own times go in.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_FLUMOX_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE last_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE no_commit ERROR_QUIET)
  if(no_commit EQUAL 0 AND last_commit MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${last_commit})
  endif()
endif()
