# Run by cpack on the staged files, after cpack's own strip: the program
# also loses the compiler's .comment and .note sections, as dh_strip does in
# Debian's own builds.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/pairohm")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_PAIROHM_STRIP} --remove-section=.comment --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
