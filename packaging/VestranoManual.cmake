# cmake -DPROGRAM=path/to/vestrano -DVERSION=x.y.z -DOUTPUT=vestrano.1 -P VestranoManual.cmake
# The manual page vestrano(1) from the program's own --help: its options are listed once, there.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${failed}")
endif()

function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(items "")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ ].*[^ ])   *([^ ].*)$")      # "  --name    description"
    roff("${CMAKE_MATCH_1}" names)
    roff("${CMAKE_MATCH_2}" text)
    string(APPEND items ".TP\n.B ${names}\n${text}")
  elseif(line MATCHES "^     *([^ ].*)$" AND items)  # a description's next line
    roff("${CMAKE_MATCH_1}" text)
    string(APPEND items "${text}")
  endif()
  if(line MATCHES "^  ")
    string(APPEND items "\n")
  endif()
endforeach()

file(WRITE ${OUTPUT} ".TH VESTRANO 1 \"\" \"vestrano ${VERSION}\" \"User Commands\"
.SH NAME
vestrano \\- configure, test and service the Vestrano unit
.SH SYNOPSIS
.B vestrano
[\\fIoptions\\fR] [\\fIfile\\fR]
.SH DESCRIPTION
\\fBvestrano\\fR reads, edits and writes the configuration of a Vestrano satellite watchdog
attached over USB, opens and saves configuration files (.bin, .txt), reads its event log,
updates its firmware, manages its SIM card and runs the factory test station.
With \\fB\\-\\-simulate\\fR it works with the simulated unit of \\fBunitctl\\fR(1).
.SH OPTIONS
${items}.SH FILES
.TP
.I /usr/lib/udev/rules.d/70\\-vestrano.rules
gives the logged\\-in user access to the unit's USB HID device.
.TP
.I ~/.config/vestrano/vestrano.conf
the program's settings, kept across upgrades (\\fB$XDG_CONFIG_HOME\\fR replaces
\\fI~/.config\\fR when set); the SIM PIN it remembers is kept in the system keyring.
.SH SEE ALSO
\\fBunitctl\\fR(1)
")
