# Read by cpack before it packages: every time in the package is the last commit's, unless
# SOURCE_DATE_EPOCH is set already (dpkg-buildpackage sets it from the change log). Outside a
# git checkout (a release's tarball) they are the release's, as the change log dates it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  # A tarball unpacked inside some other checkout is not that checkout's commit.
  execute_process(COMMAND git -C ${CPACK_FLUMOX_SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE checkout OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git -C ${CPACK_FLUMOX_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE last_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE no_commit ERROR_QUIET)
  file(REAL_PATH "${CPACK_FLUMOX_SOURCE_DIR}" source)
  if(checkout AND EXISTS "${checkout}")
    file(REAL_PATH "${checkout}" checkout)
  endif()
  if(no_commit EQUAL 0 AND last_commit MATCHES "^[0-9]+$" AND checkout STREQUAL source)
    set(ENV{SOURCE_DATE_EPOCH} ${last_commit})
  else()
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_FLUMOX_RELEASE_EPOCH})
  endif()
endif()
