# Include roots: a folder in the build tree holding symbolic links to just the source folders a
# target may include from. A target compiled against such a root (and not against the source
# root) cannot include what is not linked there: the include fails with "file not found".

# sprint_include_root(<root> <link>=<source folder>...): (re)creates <root> holding one link per
# pair; <link> may have parents ("game/race"). Links to missing folders are left out.
function(sprint_include_root root)
  file(REMOVE_RECURSE ${root})  # removes the links, never what they point to
  file(MAKE_DIRECTORY ${root})
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 link)
    list(GET parts 1 target)
    if(IS_DIRECTORY ${target})
      get_filename_component(parent ${root}/${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${target} ${root}/${link} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The engine's root: only engine/ (never game/, server/, app/ or tests/).
set(SPRINT_ENGINE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include-roots/engine)
sprint_include_root(${SPRINT_ENGINE_INCLUDE_ROOT} engine=${CMAKE_SOURCE_DIR}/engine)

# The game's layers. sprint_game_layer() declares one, bottom to top;
# sprint_game_layer_exception() allows a layer a temporary upward use;
# sprint_game_layers_finish() makes the libraries, their include roots and the `game` target.

# sprint_game_layer(<library> FOLDERS <folder>... [USES <library below>...])
function(sprint_game_layer lib)
  cmake_parse_arguments(L "" "" "FOLDERS;USES" ${ARGN})
  if(L_UNPARSED_ARGUMENTS OR NOT L_FOLDERS)
    message(FATAL_ERROR "sprint_game_layer(${lib}): expected FOLDERS <folder>... [USES <library>...]")
  endif()
  get_property(layers GLOBAL PROPERTY SPRINT_GAME_LAYERS)
  foreach(use ${L_USES})
    if(NOT use IN_LIST layers)
      message(FATAL_ERROR "${lib} uses ${use}, which is not a layer declared below it")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SPRINT_GAME_LAYERS ${lib})
  set_property(GLOBAL PROPERTY SPRINT_GAME_LAYER_FOLDERS_${lib} ${L_FOLDERS})
  set_property(GLOBAL PROPERTY SPRINT_GAME_LAYER_USES_${lib} ${L_USES})
  # What the layer may use: what it names and everything those use.
  set(below ${L_USES})
  foreach(use ${L_USES})
    get_property(more GLOBAL PROPERTY SPRINT_GAME_LAYER_BELOW_${use})
    list(APPEND below ${more})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set_property(GLOBAL PROPERTY SPRINT_GAME_LAYER_BELOW_${lib} ${below})
endfunction()

# sprint_game_layer_exception(<library> <library above>...): an upward use still in the
# sources. The library includes from and links the ones above (and what they use).
function(sprint_game_layer_exception lib)
  get_property(layers GLOBAL PROPERTY SPRINT_GAME_LAYERS)
  get_property(below GLOBAL PROPERTY SPRINT_GAME_LAYER_BELOW_${lib})
  if(NOT lib IN_LIST layers)
    message(FATAL_ERROR "layer exception for ${lib}, which is not a layer")
  endif()
  foreach(up ${ARGN})
    if(NOT up IN_LIST layers OR up IN_LIST below OR up STREQUAL lib)
      message(FATAL_ERROR "layer exception ${lib} -> ${up}: not a layer above ${lib}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SPRINT_GAME_LAYER_EXCEPTIONS_${lib} ${ARGN})
endfunction()

# The layers a library's sources can reach: itself, what it uses, and each exception with what
# that one uses. Upward includes stand in sources only, never in headers (the layer check fails
# one in a header), so a library's headers reach nothing above it, and a library above sees it
# through its ordinary uses alone.
function(sprint_game_layer_reach lib out)
  get_property(reach GLOBAL PROPERTY SPRINT_GAME_LAYER_BELOW_${lib})
  list(APPEND reach ${lib})
  get_property(ups GLOBAL PROPERTY SPRINT_GAME_LAYER_EXCEPTIONS_${lib})
  foreach(up ${ups})
    get_property(more GLOBAL PROPERTY SPRINT_GAME_LAYER_BELOW_${up})
    list(APPEND reach ${up} ${more})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# sprint_game_include_root(<target> <scope> <name> [DIRS <link>=<folder>...] LAYERS <library>...):
# gives <target> an include root holding the folders of the named layers and all they reach,
# plus the extra DIRS (e.g. server=...).
function(sprint_game_include_root target scope name)
  cmake_parse_arguments(R "" "" "DIRS;LAYERS" ${ARGN})
  set(reach)
  foreach(lib ${R_LAYERS})
    sprint_game_layer_reach(${lib} r)
    list(APPEND reach ${r})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(links ${R_DIRS})
  foreach(l ${reach})
    get_property(folders GLOBAL PROPERTY SPRINT_GAME_LAYER_FOLDERS_${l})
    foreach(f ${folders})
      list(APPEND links game/${f}=${CMAKE_SOURCE_DIR}/game/${f})
    endforeach()
  endforeach()
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  sprint_include_root(${root} ${links})
  target_include_directories(${target} ${scope} ${root})
endfunction()

function(sprint_game_layers_finish)
  get_property(layers GLOBAL PROPERTY SPRINT_GAME_LAYERS)
  foreach(lib ${layers})
    get_property(folders GLOBAL PROPERTY SPRINT_GAME_LAYER_FOLDERS_${lib})
    set(globs)
    foreach(f ${folders})
      list(APPEND globs ${CMAKE_SOURCE_DIR}/game/${f}/*.cpp)
    endforeach()
    # A folder may be empty or not there yet; the glob notices when sources appear.
    file(GLOB srcs CONFIGURE_DEPENDS ${globs})
    if(NOT srcs)
      # An empty layer still takes part in the link (possibly in a cycle of exceptions, which
      # CMake allows only among static libraries), so it is a static library of no code.
      set(srcs ${CMAKE_BINARY_DIR}/include-roots/${lib}.empty.cpp)
      file(WRITE ${srcs} "// ${lib} has no sources yet.\n")
    endif()
    add_library(${lib} STATIC ${srcs})
    target_compile_options(${lib} PRIVATE ${SPRINT_WARNINGS})
    get_property(uses GLOBAL PROPERTY SPRINT_GAME_LAYER_USES_${lib})
    get_property(ups GLOBAL PROPERTY SPRINT_GAME_LAYER_EXCEPTIONS_${lib})
    target_link_libraries(${lib} PUBLIC engine_sim ${uses} ${ups})
    sprint_game_include_root(${lib} PRIVATE ${lib} LAYERS ${lib})
  endforeach()
  # Everything above the game (the program, tests, benchmarks, fuzz targets) sees the whole
  # source tree through `game`.
  add_library(game INTERFACE)
  target_include_directories(game INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(game INTERFACE ${layers})
endfunction()
