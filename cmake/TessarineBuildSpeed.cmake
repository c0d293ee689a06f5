# How the build is made fast without changing what it makes.
#
# The linker: lld where the compiler can use it (scripts/setup.sh installs it), else the
# compiler's own. Many programs (every test program) link Qt and its web engine, which GNU ld does
# slowly. TESSARINE_LINKER names another (mold), or default for the compiler's own.
include(CheckLinkerFlag)
set(TESSARINE_LINKER "" CACHE STRING "The linker to use: lld, mold or default (empty: lld when found)")
if(NOT MSVC AND NOT TESSARINE_LINKER STREQUAL "default")
  if(TESSARINE_LINKER)
    set(candidates ${TESSARINE_LINKER})
  elseif(CMAKE_CROSSCOMPILING AND WIN32)
    # The cross build is small: the cross compiler's own linker.
    set(candidates "")
  else()
    set(candidates lld)
  endif()
  foreach(linker ${candidates})
    string(MAKE_C_IDENTIFIER "TESSARINE_HAS_LINKER_${linker}" found)
    check_linker_flag(CXX "-fuse-ld=${linker}" ${found})
    if(${found})
      add_link_options("-fuse-ld=${linker}")
      # The build identity is the build-id note, as GNU ld writes it (lld's own is 8 bytes).
      if(linker STREQUAL "lld")
        add_link_options("LINKER:--build-id=sha1")
      endif()
      message(STATUS "Linking with ${linker}")
      break()
    endif()
  endforeach()
endif()

# tessarine_precompile_library_headers(): the libraries of the program each precompile the
# headers that most of their files include (Qt's widgets, its web engine for the site page), which
# otherwise every file of them parses again.
function(tessarine_precompile_library_headers)
  set(common <QObject> <QPointer> <QString> <QWidget> <functional> <memory> <optional> <string>
             <vector>)
  if(TARGET tessarine_toolkit)
    target_precompile_headers(tessarine_toolkit PRIVATE ${common} <QColor> <QCoroTask> <QPainter>)
  endif()
  if(TARGET tessarine_site)
    target_precompile_headers(tessarine_site PRIVATE ${common} <QCoroTask> <QUrl> <QWebEnginePage>
                              <QWebEngineProfile> <QWebEngineView>)
  endif()
  if(TARGET tessarine_builder)
    target_precompile_headers(tessarine_builder PRIVATE ${common} <QCoroTask>)
  endif()
  if(TARGET tessarine_host)
    target_precompile_headers(tessarine_host PRIVATE ${common} <QCoroTask>)
  endif()
endfunction()
