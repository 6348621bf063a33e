# Builds the shipped bank from the question source. Run by the build as
#   cmake -DTOOL=varnelo-bank -DSOURCE=questions.csv -DBANK=db21.mdb [-DEMULATOR=wine]
#         -P make_bank.cmake
# The tool takes the source on standard input and the build's password setting as its default,
# so the password never appears on a command line. The tool writes into an existing folder only.
get_filename_component(bank_folder ${BANK} DIRECTORY)
file(MAKE_DIRECTORY ${bank_folder})
execute_process(COMMAND ${EMULATOR} ${TOOL} create ${BANK} --force
                INPUT_FILE ${SOURCE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "varnelo-bank create failed (${result}) for ${SOURCE}")
endif()
