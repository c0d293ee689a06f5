# Turns one hunspell dictionary (SOURCE.dic and SOURCE.aff) into the web engine's .bdic (OUTPUT)
# with CONVERTER, working in WORK.
#
# The engine's converter stops at an IGNORE line of the affix file (characters that hunspell leaves
# out before it looks a word up: the Arabic file lists the short vowel marks and the tatweel). Such
# a line is left out of the working copy: words written with those marks are then looked up as
# written, so a fully vowelled word may be underlined, while every word as it is usually written
# (without marks) is checked as before.
get_filename_component(name ${SOURCE} NAME)
file(MAKE_DIRECTORY ${WORK})
file(READ ${SOURCE}.aff affix)
string(REGEX REPLACE "(^|\n)IGNORE[^\n]*" "" affix "${affix}")
file(WRITE ${WORK}/${name}.aff "${affix}")
file(COPY_FILE ${SOURCE}.dic ${WORK}/${name}.dic)
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
execute_process(COMMAND ${CONVERTER} ${WORK}/${name}.dic ${OUTPUT}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUTPUT})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "Converting ${SOURCE}.dic failed (${result}):\n${out}")
endif()
