# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer builds as its own target and sees only its own headers and those of the layers below
# it: its include folder holds links to just those source folders, so an include that runs upward
# does not compile.
function(vastrel_layer_includes target)  # vastrel_layer_includes(TARGET LAYER...)
  set(dir ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${dir})
  foreach(layer IN LISTS ARGN)
    set(folders ${layer})
    if(DEFINED VASTREL_LAYER_FOLDERS_${layer})
      set(folders ${VASTREL_LAYER_FOLDERS_${layer}})
    endif()
    foreach(folder IN LISTS folders)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${dir})
endfunction()

# The Qt-free layers from the bottom up; each may include only those before it. The catalogue's
# layer holds the macOS folder too: its records are catalogue rows.
set(VASTREL_CORE_LAYERS platform model engine devtools privileged catalogue)
set(VASTREL_LAYER_FOLDERS_catalogue catalogue macos)

# add_vastrel_layer(LAYER SOURCES...): the library vastrel_LAYER over the layer below it.
function(add_vastrel_layer layer)
  list(FIND VASTREL_CORE_LAYERS ${layer} index)
  math(EXPR last "${index} + 1")
  list(SUBLIST VASTREL_CORE_LAYERS 0 ${last} visible)
  add_library(vastrel_${layer} STATIC ${ARGN})
  vastrel_layer_includes(vastrel_${layer} ${visible})
  if(index GREATER 0)
    math(EXPR below "${index} - 1")
    list(GET VASTREL_CORE_LAYERS ${below} lower)
    target_link_libraries(vastrel_${layer} PUBLIC vastrel_${lower})
  endif()
  vastrel_batch_sources(vastrel_${layer})
endfunction()
