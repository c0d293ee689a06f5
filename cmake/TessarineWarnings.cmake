# Strict warnings for the project's own targets only (never for third-party code).
function(tessarine_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /utf-8)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  endif()
endfunction()

# tessarine_folder_library(<target> [SUBFOLDERS <folder>...] [MODULES <folder>...])
# One library target per source folder; sources are the .cpp files of the folder and of each of
# its SUBFOLDERS (named on purpose: a folder by concern belongs to the library only when it is
# listed), with the files of the other operating system left out (suffix _posix / _windows).
# MODULES are the subfolders that are libraries of their own (a module loaded at run time), never
# part of this one. A subfolder with sources that is in neither list stops the configuration, so a
# new folder is never silently left out of the build.
function(tessarine_folder_library target)
  cmake_parse_arguments(L "" "" "SUBFOLDERS;MODULES" ${ARGN})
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
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  tessarine_warnings(${target})
endfunction()
