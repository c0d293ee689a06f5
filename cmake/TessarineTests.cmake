# tessarine_add_tests(<area> LIBS <libs...> [DEPENDS <targets...>] [SUBFOLDERS <folders...>] [QT]
#                     [PROCESSORS <n>])
# Every *_test.cpp file in the calling folder and in its SUBFOLDERS (the folders by concern of the
# area, as in src/) becomes one GoogleTest program, named <area>_<file>, linked to the given
# libraries and to the shared test helpers (tests/support), and compiled with the helpers of its
# own area (the calling folder's support/*.cpp). QT programs get the Qt
# helpers too and a QApplication-owning main (tests/support/qt_test_main.cpp); the others get
# GoogleTest's own main. Every test runs in a process of its own; under ctest a QT program makes
# its own display and home and runtime folders (tests/support/own_test_session.h), so that tests
# can run side by side (ctest -j). PROCESSORS: how many of ctest's slots each test takes (tests
# that run the whole program with its web engine take more than one core); such tests are started
# before the others, so that the run does not end waiting for them.
function(tessarine_add_tests area)
  cmake_parse_arguments(T "QT" "PROCESSORS" "LIBS;DEPENDS;SUBFOLDERS" ${ARGN})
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
  file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${area}_${name})
    add_executable(${target} ${src} ${support_sources})
    tessarine_warnings(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE
      TESSARINE_APP_DIR="${TESSARINE_APP_DIR}"
      TESSARINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      TESSARINE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(T_QT)
      target_link_libraries(${target} PRIVATE ${T_LIBS} tessarine_test_support_qt tessarine_qt_test_main
                            GTest::gmock)
    else()
      target_link_libraries(${target} PRIVATE ${T_LIBS} tessarine_test_support GTest::gtest_main
                            GTest::gmock)
    endif()
    if(T_DEPENDS)
      add_dependencies(${target} ${T_DEPENDS})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300 ENVIRONMENT TESSARINE_TEST_OWN_SESSION=1 ${share})
  endforeach()
endfunction()
