# tessarine_add_tests(<area> LIBS <libs...> [DEPENDS <targets...>] [SUBFOLDERS <folders...>] [QT]
#                     [PROCESSORS <n>] [LONG <names...>] [PRECOMPILE <headers...>])
# Every *_test.cpp file in the calling folder and in its SUBFOLDERS (the folders by concern of the
# area, as in src/) becomes one GoogleTest program, named <area>_<file>, linked to the given
# libraries, to the shared test helpers (tests/support) and to the helpers of its own area (the
# calling folder's support/*.cpp, compiled once into the library <area>_test_helpers). QT programs
# get the Qt helpers too and a QApplication-owning main (tests/support/qt_test_main.cpp); the
# others get GoogleTest's own main. Every test runs in a process of its own; under ctest a QT
# program makes its own display and home and runtime folders (tests/support/own_test_session.h),
# so that tests can run side by side (ctest -j). PROCESSORS: how many of ctest's slots each test
# takes (tests that run the whole program with its web engine take more than one core); such tests
# are started before the others, so that the run does not end waiting for them. LONG: the programs
# (by file name without .cpp) whose cases take longest of all, started before even those.
# The programs of an area share one precompiled header: GoogleTest, the standard library's common
# headers, for QT areas the Qt headers nearly every test includes, and the area's PRECOMPILE ones.
function(tessarine_add_tests area)
  cmake_parse_arguments(T "QT" "PROCESSORS" "LIBS;DEPENDS;SUBFOLDERS;PRECOMPILE;LONG" ${ARGN})
  set(share "")
  if(T_PROCESSORS)
    set(share PROCESSORS ${T_PROCESSORS} COST 1000)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(sub ${T_SUBFOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*_test.cpp)
    list(APPEND test_sources ${found})
  endforeach()
  # Tests of one operating system's own behaviour are named *_windows_test.cpp / *_posix_test.cpp.
  if(WIN32)
    list(FILTER test_sources EXCLUDE REGEX "_posix_test\\.cpp$")
  else()
    list(FILTER test_sources EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  if(T_QT)
    set(libs ${T_LIBS} tessarine_test_support_qt tessarine_qt_test_main GTest::gmock)
    set(headers ${tessarine_test_headers} ${tessarine_qt_test_headers} ${T_PRECOMPILE})
  else()
    set(libs ${T_LIBS} tessarine_test_support GTest::gtest_main GTest::gmock)
    set(headers ${tessarine_test_headers} ${T_PRECOMPILE})
  endif()

  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(support_sources)
    set(helpers ${area}_test_helpers)
    add_library(${helpers} STATIC ${support_sources})
    tessarine_test_settings(${helpers})
    target_link_libraries(${helpers} PUBLIC ${libs})
    set(libs ${helpers} ${libs})
  endif()

  set(first "")
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${area}_${name})
    add_executable(${target} ${src})
    tessarine_test_settings(${target})
    target_link_libraries(${target} PRIVATE ${libs})
    # Every program of the area is compiled with the same flags, so one header serves them all.
    if(first)
      target_precompile_headers(${target} REUSE_FROM ${first})
    else()
      target_precompile_headers(${target} PRIVATE ${headers})
      set(first ${target})
    endif()
    if(T_DEPENDS)
      add_dependencies(${target} ${T_DEPENDS})
    endif()
    set(order ${share})
    if(name IN_LIST T_LONG)
      list(APPEND order COST 2000)
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ENVIRONMENT TESSARINE_TEST_OWN_SESSION=1 ${order})
  endforeach()
endfunction()

# What every test target of an area is compiled with.
function(tessarine_test_settings target)
  tessarine_warnings(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TESSARINE_APP_DIR="${TESSARINE_APP_DIR}"
    TESSARINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TESSARINE_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# The precompiled headers of the test programs (see tessarine_add_tests).
set(tessarine_test_headers <gtest/gtest.h> <gmock/gmock.h> <functional> <map> <memory> <string>
                           <vector>)
set(tessarine_qt_test_headers <QApplication> <QByteArray> <QDir> <QFile> <QObject> <QPointer>
                              <QProcess> <QString> <QStringList> <QTemporaryDir> <QTest> <QTimer>
                              <QUrl> <QWidget>)
