# Warnings for our own targets: vestrano_warnings(<target>)
function(vestrano_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()
