# Run by cpack once it has made the package: adds the Built-Using field, which CPack does not
# write, to the package's control file. dpkg-deb unpacks the package and packs it again as it
# was, with the times SOURCE_DATE_EPOCH gives and the owner root.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  # CPack ends the control file with an empty line, which dpkg-deb would take as the start of
  # another paragraph.
  file(READ ${tree}/DEBIAN/control control)
  string(STRIP "${control}" control)
  file(WRITE ${tree}/DEBIAN/control "${control}\nBuilt-Using: ${CPACK_FLUMOX_BUILT_USING}\n")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
