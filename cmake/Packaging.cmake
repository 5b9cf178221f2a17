# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: cpack -G DEB in the build folder makes skarvel_<version>_<arch>.deb.
# Its dependencies come from dpkg-shlibdeps, so they follow the libraries the programs
# were linked with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skarvel)
set(CPACK_PACKAGE_VENDOR "Skarvel developers")
set(CPACK_PACKAGE_CONTACT "Skarvel developers <skarvel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut large files into numbered parts and join them back")
set(CPACK_PACKAGE_DESCRIPTION [=[
Skarvel cuts one large file into parts of a chosen size, named name.001,
name.002 and so on, so that it fits on removable disks or passes where the
size of a file is limited, and joins such parts back into the whole file,
from one folder or from several disks in turn.

Every split writes a checksum manifest (name.crc) beside the parts; every join
checks the parts against it, so a missing, short or damaged part is found.

The package holds the window program skarvel and skarvel-cli, which does the
same from scripts. Both speak Russian, and English where the user's language
is another.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SKARVEL_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake")
# Directories the install makes on its way, as Debian wants them whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
