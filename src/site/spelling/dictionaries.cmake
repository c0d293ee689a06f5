# The spell checker's dictionaries: Debian's hunspell dictionaries for English (US) and Arabic,
# turned into the web engine's own .bdic form when the program is built, in data/dictionaries/ of
# the program folder (an installation copies data/ whole, so every installed app has them).
# Included from the site page's CMakeLists; TESSARINE_DICTIONARIES_FOLDER is the folder's name
# inside data/, handed to the site page's code too.
set(TESSARINE_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "Where the hunspell .dic/.aff dictionaries are")
set(TESSARINE_DICTIONARIES_FOLDER dictionaries)
set(TESSARINE_DICTIONARIES en_US ar)

# The converter is one of Qt's own tools, beside moc (package qt6-webengine-dev-tools on Debian).
get_target_property(moc_location Qt6::moc IMPORTED_LOCATION)
get_filename_component(qt_tools_dir ${moc_location} DIRECTORY)
find_program(TESSARINE_CONVERT_DICT qwebengine_convert_dict HINTS ${qt_tools_dir} REQUIRED)
# The copy the converter reads is prepared by a script of ours (convert_dictionary.cmake says why).
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(dictionary_outputs)
foreach(language ${TESSARINE_DICTIONARIES})
  set(source ${TESSARINE_HUNSPELL_DIR}/${language})
  if(NOT EXISTS ${source}.dic OR NOT EXISTS ${source}.aff)
    message(FATAL_ERROR "The ${language} dictionary is missing: ${source}.dic/.aff (Debian: the "
                        "hunspell dictionary packages that scripts/setup.sh installs)")
  endif()
  set(output ${TESSARINE_DATA_DIR}/${TESSARINE_DICTIONARIES_FOLDER}/${language}.bdic)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DCONVERTER=${TESSARINE_CONVERT_DICT} -DPYTHON=${Python3_EXECUTABLE}
            -DSOURCE=${source}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/dictionaries -DOUTPUT=${output}
            -P ${CMAKE_CURRENT_LIST_DIR}/convert_dictionary.cmake
    DEPENDS ${source}.dic ${source}.aff ${CMAKE_CURRENT_LIST_DIR}/convert_dictionary.cmake
            ${CMAKE_CURRENT_LIST_DIR}/prepare_dictionary.py
    COMMENT "Converting the ${language} spelling dictionary"
    VERBATIM)
  list(APPEND dictionary_outputs ${output})
endforeach()
add_custom_target(tessarine_dictionaries ALL DEPENDS ${dictionary_outputs})
# Whatever uses the site page (the site page module, its tests) checks spelling only beside them.
add_dependencies(tessarine_site tessarine_dictionaries)
target_compile_definitions(tessarine_site PRIVATE
  TESSARINE_DICTIONARIES_FOLDER="${TESSARINE_DICTIONARIES_FOLDER}")
