# varnelo_cpp_string_literal(OUT TEXT)
# Sets OUT to TEXT as it must stand between the double quotes of a C++ string literal: backslash,
# double quote and line breaks escaped, so that any build setting compiles and means itself.
function(varnelo_cpp_string_literal out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
