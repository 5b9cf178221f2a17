# SPDX-License-Identifier: GPL-3.0-or-later
# "version/Version.h", made in the build tree from project()'s version and the application
# id that the desktop entry, the icons and the desktop's buses know the program by. What
# names either links skarvel_version.
set(skarvel_app_id io.github.skarvel.Skarvel)
set(skarvel_version_root "${PROJECT_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/Version.h.in"
               "${skarvel_version_root}/version/Version.h" @ONLY)
add_library(skarvel_version INTERFACE)
target_include_directories(skarvel_version INTERFACE "${skarvel_version_root}")
