# Strict warnings for the project's own targets only (never for third-party code).
function(tessarine_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
endfunction()

# tessarine_folder_library(<target> [SUBFOLDERS <folder>... | FLOORS <floor>...] [MODULES <folder>...])
# One library target per source folder; sources are the .cpp files of the folder and of each of
# its SUBFOLDERS (named on purpose: a folder by concern belongs to the library only when it is
# listed), with the files of the other operating system left out (suffix _posix / _windows).
# MODULES are the subfolders that are libraries of their own (a module loaded at run time, or a
# library below this one with a CMakeLists.txt of its own), never part of this one. A subfolder
# with sources that is in neither list stops the configuration, so a new folder is never silently
# left out of the build.
# FLOORS names the subfolders floor by floor from the bottom up, each floor one argument of folders
# separated by spaces: a folder may include only the folders of floors below its own (and the
# library's root files, below every floor); the modules stand above every floor. Every build checks
# it before the library compiles (cmake/check_floors.py), so no cycle can form between the folders.
function(tessarine_folder_library target)
  cmake_parse_arguments(L "" "" "SUBFOLDERS;FLOORS;MODULES" ${ARGN})
  foreach(floor ${L_FLOORS})
    string(REPLACE " " ";" floorFolders "${floor}")
    list(APPEND L_SUBFOLDERS ${floorFolders})
  endforeach()
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${L_SUBFOLDERS})
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(sources)
  foreach(folder ${folders})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()

  file(GLOB_RECURSE everything CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file ${everything})
    get_filename_component(folder ${file} DIRECTORY)
    if(folder STREQUAL "" OR folder IN_LIST L_SUBFOLDERS)
      continue()
    endif()
    set(inModule FALSE)
    foreach(module ${L_MODULES})
      if(folder STREQUAL module OR folder MATCHES "^${module}/")
        set(inModule TRUE)
      endif()
    endforeach()
    if(NOT inModule)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${file}: its folder is neither a SUBFOLDER nor one "
                          "of the MODULES of ${target}")
    endif()
  endforeach()

  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(${target} STATIC ${sources})
  # Its users may include its own folder and what it uses in turn, nothing above it.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  tessarine_public_folders(${target} PUBLIC ${folder})
  tessarine_warnings(${target})
  if(L_FLOORS)
    tessarine_check_floors(${target} "${L_FLOORS}" "${L_MODULES}")
  endif()
endfunction()

# The build step that checks the floors of a folder library (see tessarine_folder_library).
function(tessarine_check_floors target floors modules)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(floorsFile ${CMAKE_CURRENT_BINARY_DIR}/${target}_floors.txt)
  string(REPLACE ";" "\n" floorLines "${floors}")
  file(CONFIGURE OUTPUT ${floorsFile} CONTENT "${floorLines}\n")
  file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_floors.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/check_floors.py
            ${CMAKE_CURRENT_SOURCE_DIR} ${prefix} ${floorsFile} ${modules}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${floorsFile} ${PROJECT_SOURCE_DIR}/cmake/check_floors.py
    COMMENT "Checking that each folder of ${prefix}/ includes only the floors below it"
    VERBATIM)
  add_custom_target(${target}_floors DEPENDS ${stamp})
  add_dependencies(${target} ${target}_floors)
endfunction()

# tessarine_public_folders(<target> <INTERFACE|PUBLIC> <path>...)
# What a library lets its users include: each path (a folder or a header, relative to src/) is
# linked into an include folder of the library's own in the build tree, and only that folder is
# handed on. An include of a folder that is not below, "toolkit/..." in the core for example, then
# finds no file and the compiler refuses it. Where the build tree cannot hold symbolic links (a
# Windows machine without the right), the whole of src/ is handed on instead, unchecked.
function(tessarine_public_folders target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(linked TRUE)
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    # A link left by an earlier configuration may point elsewhere (or nowhere): made again. Only
    # the link goes, never what it points at.
    if(IS_SYMLINK ${root}/${path})
      file(REMOVE ${root}/${path})
    endif()
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} RESULT failed SYMBOLIC)
    if(failed)
      set(linked FALSE)
    endif()
  endforeach()
  if(linked)
    target_include_directories(${target} ${scope} ${root})
  else()
    message(STATUS "${target}: no symbolic links here, its users may include all of src/")
    target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/src)
  endif()
endfunction()
