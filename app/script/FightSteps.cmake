# Scripted fights: the player opens fire on the home gang, which turns on him; a jump pad in the park launches him;
# the two gangs of the east turf fight each other once he comes near.
# (ShootAtTheGang, which checks the damage and the kill, is declared with the boot's scripted runs.)
add_test(NAME App.ScriptedGangShootOut
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/GangShootOut.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-gang)
set_tests_properties(App.ScriptedGangShootOut PROPERTIES
                     PASS_REGULAR_EXPRESSION "aimed at [0-9]+ NPC/BlackGangster1 .*probe PlayerHP"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
add_test(NAME App.ScriptedJumpPadInThePark
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/JumpPadInThePark.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-pad)
set_tests_properties(App.ScriptedJumpPadInThePark PROPERTIES
                     PASS_REGULAR_EXPRESSION "expect PlayerHeight >= 3.0: [0-9.]+"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
add_test(NAME App.ScriptedGangWarOnTheEastTurf
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/GangWarOnTheEastTurf.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-gang-war)
set_tests_properties(App.ScriptedGangWarOnTheEastTurf PROPERTIES
                     PASS_REGULAR_EXPRESSION "(Gangster|RivalGang) died, hit by [0-9]+ NPC/[A-Za-z0-9]+ (Gangster|RivalGang).*expect Deaths >= 1.0: [1-9]"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
