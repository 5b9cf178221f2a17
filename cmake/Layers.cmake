# SPDX-License-Identifier: GPL-3.0-or-later
# Headers are included by their folder ("parts/PartNames.h"). Each layer's target exposes
# only its own folder, through a build-tree folder that holds a link to it, so a layer sees
# the headers of exactly the layers it links: an upward include does not compile.
function(skarvel_expose_folder target folder)
  set(root "${PROJECT_BINARY_DIR}/layers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
