# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it has installed (and stripped) the files to package: also drops the
# .comment and .note sections, as dh_strip does for Debian's own packages.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_SKARVEL_STRIP}" --remove-section=.comment
                          --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
