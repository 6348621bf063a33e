# Installs the build into a fresh prefix and checks the layout the program relies on: the real
# executable with its side files in lib/varnelo, and bin/varnelo a relative link to it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

foreach(file lib/varnelo/varnelo lib/varnelo/db21.mdb lib/varnelo/Quillmere.ico
             lib/varnelo/bg_poetry.bmp bin/varnelo-bank lib/varnelo/banks/tang300.mdb
             lib/varnelo/banks/tang300.txt lib/varnelo/banks/songci300.mdb
             lib/varnelo/banks/songci300.txt lib/varnelo/banks/qianjiashi.mdb
             lib/varnelo/banks/qianjiashi.txt lib/varnelo/banks/xiaoxue-chuzhong.mdb
             lib/varnelo/banks/xiaoxue-chuzhong.txt share/applications/varnelo.desktop)
    if(NOT EXISTS ${PREFIX}/${file} OR IS_SYMLINK ${PREFIX}/${file})
        message(FATAL_ERROR "not installed as a file: ${file}")
    endif()
endforeach()
if(NOT IS_SYMLINK ${PREFIX}/bin/varnelo)
    message(FATAL_ERROR "bin/varnelo is not a symbolic link")
endif()
file(READ_SYMLINK ${PREFIX}/bin/varnelo target)
if(NOT target STREQUAL "../lib/varnelo/varnelo")
    message(FATAL_ERROR "bin/varnelo points to '${target}', not ../lib/varnelo/varnelo")
endif()
# The desktop entry, written at install time, names the banks under this prefix.
file(READ ${PREFIX}/share/applications/varnelo.desktop entry)
string(FIND "${entry}" "Exec=varnelo ${PREFIX}/lib/varnelo/banks/tang300.mdb\n" at)
if(at EQUAL -1 OR entry MATCHES "@")
    message(FATAL_ERROR "the desktop entry does not start the installed banks:\n${entry}")
endif()
# Nothing of the tests or benchmarks, and no build folder names, in the installed tree.
file(GLOB_RECURSE installed RELATIVE ${PREFIX} LIST_DIRECTORIES false ${PREFIX}/*)
foreach(file ${installed})
    if(file MATCHES "test|bench|probe|fuzz")
        message(FATAL_ERROR "installed by mistake: ${file}")
    endif()
endforeach()
