# Turns one hunspell dictionary (SOURCE.dic and SOURCE.aff) into the web engine's .bdic (OUTPUT)
# with CONVERTER, working in WORK. PYTHON runs prepare_dictionary.py first, which writes the copy
# the converter reads as hunspell reads the original (see there: blanks in the commands, IGNORE).
get_filename_component(name ${SOURCE} NAME)
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/prepare_dictionary.py ${SOURCE}
                        ${WORK}/${name}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Preparing ${SOURCE}.dic/.aff failed (${result}):\n${out}")
endif()
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
execute_process(COMMAND ${CONVERTER} ${WORK}/${name}.dic ${OUTPUT}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUTPUT})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "Converting ${SOURCE}.dic failed (${result}):\n${out}")
endif()
