# tgdelta-calc --check-record on the record files of record_fixture: exact standard output and
# exit status, and the message on standard error when the file cannot be read.
# CALC_COMMAND_FILE sets CALC; FIXTURE is the fixture program (behind the emulator, if any).
include(${CALC_COMMAND_FILE})
set(dir ${WORK}/check_record)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${FIXTURE} ${dir} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "record_fixture: status ${rc}")
endif()

function(expect_check file expected_out expected_rc expected_err)
  execute_process(COMMAND ${CALC} --check-record ${file}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT "${out}" STREQUAL "${expected_out}" OR NOT "${rc}" STREQUAL "${expected_rc}"
     OR NOT "${err}" MATCHES "${expected_err}")
    message(FATAL_ERROR "--check-record ${file}:\n got [${out}] status ${rc}\n stderr [${err}]\n"
                        " want [${expected_out}] status ${expected_rc}\n stderr ~ [${expected_err}]")
  endif()
endfunction()

# Every row agrees: the journal and its exports in both dialects, from an English and a Russian
# window.
foreach(name good.journal good-point.csv good-comma.csv good-ru-point.csv good-ru-comma.csv)
  expect_check(${dir}/${name} "5 rows checked, all agree\n" 0 "^$")
endforeach()

# A figure never right: the row, the figure, expected and found.
expect_check(${dir}/wrong.journal "row 2: tg δ expected 1.20 found 1.21\n5 rows checked, 1 differs\n" 1 "^$")

# A figure changed afterwards in an export, in each dialect.
file(READ ${dir}/good-point.csv csv)
string(REPLACE ",12.34,15.8," ",12.34,15.9," csv "${csv}")
file(WRITE ${dir}/changed-point.csv "${csv}")
expect_check(${dir}/changed-point.csv "row 3: Cx expected 15.8 found 15.9\n5 rows checked, 1 differs\n" 1 "^$")
file(READ ${dir}/good-comma.csv csv)
string(REPLACE ";-1,57;1613,8;" ";-1,75;1613,8;" csv "${csv}")
file(WRITE ${dir}/changed-comma.csv "${csv}")
expect_check(${dir}/changed-comma.csv "row 4: tg δ expected -1.57 found -1.75\n5 rows checked, 1 differs\n" 1 "^$")
file(READ ${dir}/good-ru-comma.csv csv)
string(REPLACE ";-1,57;1613,8;" ";-1,75;1613,8;" csv "${csv}")
file(WRITE ${dir}/changed-ru-comma.csv "${csv}")
expect_check(${dir}/changed-ru-comma.csv "row 4: tg δ expected -1.57 found -1.75\n5 rows checked, 1 differs\n" 1 "^$")

# A byte changed in the journal: that line is damage, reported; the other rows are checked.
file(READ ${dir}/good.journal journal)
string(FIND "${journal}" "\t161.4\t" at)
string(REPLACE "\t161.4\t" "\t161.5\t" journal "${journal}")
file(WRITE ${dir}/damaged.journal "${journal}")
execute_process(COMMAND ${CALC} --check-record ${dir}/damaged.journal OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out MATCHES "^journal line 2 \\(byte 17\\): checksum mismatch[^\n]*\n4 rows checked, all agree, 1 damaged line skipped\n$")
  message(FATAL_ERROR "damaged journal: got [${out}] status ${rc}")
endif()

# The object passports beside a record: intact, then a byte changed in the first one.
expect_check(${dir}/passports.journal "2 passports checked\n" 0 "^$")
file(READ ${dir}/passports.journal passports)
string(REPLACE "1987" "1988" passports "${passports}")
file(WRITE ${dir}/damaged-passports.journal "${passports}")
execute_process(COMMAND ${CALC} --check-record ${dir}/damaged-passports.journal OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out MATCHES "^journal line 2 \\(byte 20\\): checksum mismatch[^\n]*\njournal line 3 [^\n]*\n0 passports checked, 2 damaged lines skipped\n$")
  message(FATAL_ERROR "damaged passports: got [${out}] status ${rc}")
endif()

# Not readable, or not a record: status 2, a message on standard error, nothing on output.
expect_check(${dir}/missing.journal "" 2 "^tgdelta-calc: cannot read [^\n]*missing.journal: ")
expect_check(${dir} "" 2 "^tgdelta-calc: cannot read ")
file(WRITE ${dir}/measurements.txt "0.012\t1000\n")
expect_check(${dir}/measurements.txt "" 2 "is not a tgdelta record")
# An empty file is an empty record, as the window takes it.
file(WRITE ${dir}/empty.csv "")
expect_check(${dir}/empty.csv "0 rows checked, all agree\n" 0 "^$")
file(WRITE ${dir}/newer.journal "tgdelta record 2\n")
expect_check(${dir}/newer.journal "" 2 "another version")

# The record alone gives the readings and choices.
execute_process(COMMAND ${CALC} --check-record ${dir}/good.journal --co 49.71
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "")
  message(FATAL_ERROR "--check-record with --co: got [${out}] status ${rc}")
endif()
