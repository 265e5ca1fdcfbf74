# Runs `boardgames --virtual-time --script SCRIPT` and checks that it exits 0; then runs a script whose
# expectation fails and checks that it exits non-zero, naming the file and the line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${APP} --virtual-time --seconds 60 --data-dir ${WORK}/data --seed 7 --locale en
                        --script ${SCRIPT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "boardgames exited with ${rc}\n${out}\n${err}")
endif()
string(FIND "${out}" "scene Init" at)
if(at EQUAL -1)
  message(FATAL_ERROR "`show` printed no screen of the scene Init:\n${out}")
endif()

file(WRITE ${WORK}/failing.script "expect scene Init\n\nexpect scene NoSuchScene\n")
execute_process(COMMAND ${APP} --virtual-time --seconds 60 --data-dir ${WORK}/data --seed 7 --locale en
                        --script ${WORK}/failing.script
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0)
  message(FATAL_ERROR "a failing expectation still exited 0\n${out}\n${err}")
endif()
string(FIND "${err}" "failing.script:3: expect scene NoSuchScene: the scene is \"Init\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the failure does not name the file and the line:\n${err}")
endif()
