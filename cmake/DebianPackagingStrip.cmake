# Run by cpack on the Debian package's files once they are installed into its staging folder (and
# stripped of their debug information): takes out of each program what Debian's own dh_strip takes
# out too, the compilers' version notes in .comment, which no program reads at run time.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_BRENLOW_OBJCOPY}" --remove-section=.comment "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not take .comment out of ${program}")
  endif()
endforeach()
