# Run by cpack once it has made the package: gives every folder and file in it the mode a
# package's files have whatever the umask of the build (folders 0755, files 0644, programs
# 0755), and adds the Built-Using field, which CPack does not write, to the control file.
# dpkg-deb unpacks the package and packs it again as it was, with the times SOURCE_DATE_EPOCH
# gives and the owner root.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  if(CPACK_FLUMOX_BUILT_USING)
    # CPack ends the control file with an empty line, which dpkg-deb would take as the start
    # of another paragraph.
    file(READ ${tree}/DEBIAN/control control)
    string(STRIP "${control}" control)
    file(WRITE ${tree}/DEBIAN/control "${control}\nBuilt-Using: ${CPACK_FLUMOX_BUILT_USING}\n")
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
      continue()
    elseif(IS_DIRECTORY ${entry})
      file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
           GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      execute_process(COMMAND test -x ${entry} RESULT_VARIABLE not_executable)
      set(execute)
      if(not_executable EQUAL 0)
        set(execute OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
      endif()
      file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${execute})
    endif()
  endforeach()
  file(CHMOD ${tree} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
