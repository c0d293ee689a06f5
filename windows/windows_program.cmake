# The Windows build of the whole program (MSVC or MinGW with Qt 6 for Windows).
#
# An installation clones the program by copying the files of its folder that end in .dll, .exe,
# .dat or .bin, plus the data/ folder. So every other file Qt needs at run time (plugins, the web
# engine's resources and locales) is deployed under data/, and a qt.conf compiled into the
# executable tells Qt where: any copy, under any name, in any folder, finds them beside itself.

# The version information (company "Veltorum", product "Tessarine") and the program icon.
set(TESSARINE_WINDOWS_ICON ${PROJECT_SOURCE_DIR}/assets/veltorum_tessarine.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tessarine.rc.in ${CMAKE_BINARY_DIR}/windows/tessarine.rc @ONLY)
target_sources(tessarine PRIVATE ${CMAKE_BINARY_DIR}/windows/tessarine.rc)

# A window program: no console opens beside it.
set_target_properties(tessarine PROPERTIES WIN32_EXECUTABLE ON)

# qt.conf as the resource :/qt/etc/qt.conf, where Qt looks before any file beside the program.
qt_add_resources(tessarine tessarine_qt_conf
  PREFIX /qt/etc
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf)

if(MSVC)
  # The core holds UTF-8 text; the sources are UTF-8 too.
  target_compile_options(tessarine PRIVATE /utf-8)
endif()

# Deployment: `cmake --build <build> --target tessarine_deploy` fills the program folder with Qt's
# DLLs beside the executable and the rest under data/.
find_program(TESSARINE_WINDEPLOYQT windeployqt HINTS ${Qt6_DIR}/../../../bin)
if(TESSARINE_WINDEPLOYQT)
  add_custom_target(tessarine_deploy
    COMMAND ${CMAKE_COMMAND}
      -DWINDEPLOYQT=${TESSARINE_WINDEPLOYQT}
      -DEXECUTABLE=$<TARGET_FILE:tessarine>
      -DAPP_DIR=${TESSARINE_APP_DIR}
      -P ${CMAKE_CURRENT_LIST_DIR}/deploy_windows.cmake
    DEPENDS tessarine tessarine_data
    COMMENT "Deploying Qt into ${TESSARINE_APP_DIR}"
    VERBATIM)
else()
  message(WARNING "windeployqt not found: the tessarine_deploy target is not available")
endif()
