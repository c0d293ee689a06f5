# Third-party pieces of the cross build for Windows, where Debian's packages offer no mingw build:
# GoogleTest is compiled from its source package with the cross compiler, and nlohmann_json (header
# only) is taken from the host's headers through a folder that holds nothing else, so the host's C
# library headers never shadow mingw's.

set(TESSARINE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
if(NOT EXISTS ${TESSARINE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "The cross build needs GoogleTest's sources in ${TESSARINE_GOOGLETEST_SOURCE} "
                      "(Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${TESSARINE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
foreach(lib gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

set(TESSARINE_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann_json headers for the cross build")
if(NOT EXISTS ${TESSARINE_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "The cross build needs nlohmann_json's headers in ${TESSARINE_JSON_HEADERS} "
                      "(Debian package nlohmann-json3-dev)")
endif()
set(json_include ${CMAKE_BINARY_DIR}/third_party_include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${TESSARINE_JSON_HEADERS} ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${json_include})

# The test programs are listed when ctest runs, not after each link: the build then needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
