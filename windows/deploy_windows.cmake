# Runs windeployqt for Tessarine.exe, then moves everything it placed in the program folder that
# an installation would not copy (anything but .dll, .exe, .dat and .bin files: plugin folders,
# resources, translations, qt.conf files) under data/, where the compiled-in qt.conf points Qt.
#   cmake -DWINDEPLOYQT=... -DEXECUTABLE=... -DAPP_DIR=... -P deploy_windows.cmake
foreach(var WINDEPLOYQT EXECUTABLE APP_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "deploy_windows.cmake needs -D${var}=...")
  endif()
endforeach()

# windeployqt deploys into a staging folder, so nothing of an earlier deployment is mixed in.
set(stage ${APP_DIR}/../deploy-stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${EXECUTABLE} DESTINATION ${stage})
get_filename_component(exe_name ${EXECUTABLE} NAME)
execute_process(
  COMMAND ${WINDEPLOYQT} --dir ${stage} --no-compiler-runtime --no-system-d3d-compiler
          --no-opengl-sw ${stage}/${exe_name}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windeployqt failed (${result})")
endif()

# Qt's own qt.conf must not be deployed: the one compiled into the executable is the one to use.
file(REMOVE ${stage}/qt.conf)
file(REMOVE ${stage}/${exe_name})

file(GLOB entries RELATIVE ${stage} ${stage}/*)
foreach(entry ${entries})
  set(source ${stage}/${entry})
  string(LENGTH "${entry}" length)
  set(ending "")
  if(length GREATER_EQUAL 4)
    math(EXPR from "${length} - 4")
    string(SUBSTRING "${entry}" ${from} 4 ending)
  endif()
  if(NOT IS_DIRECTORY ${source} AND ending MATCHES "^\\.(dll|exe|dat|bin)$")
    file(COPY ${source} DESTINATION ${APP_DIR})
  elseif(IS_DIRECTORY ${source} AND (entry STREQUAL "resources" OR entry STREQUAL "translations"))
    # The web engine looks for its resources in <Data>/resources, its locales in
    # <Translations>/qtwebengine_locales.
    file(COPY ${source} DESTINATION ${APP_DIR}/data)
  elseif(IS_DIRECTORY ${source})
    # Plugin folders (platforms, styles, imageformats, tls, ...).
    file(COPY ${source} DESTINATION ${APP_DIR}/data/plugins)
  else()
    file(COPY ${source} DESTINATION ${APP_DIR}/data)
  endif()
endforeach()
file(REMOVE_RECURSE ${stage})
