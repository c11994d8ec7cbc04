# Scripted runs of the player's actors in the city: a swim across the park's pond that climbs out over its kerb;
# the jump pad onto the lookout tower's roof and a fall from it under the parachute.
add_test(NAME App.ScriptedSwimInThePondAndClimbOut
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/SwimInTheParkPondAndClimbOut.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-pond)
set_tests_properties(App.ScriptedSwimInThePondAndClimbOut PROPERTIES
                     PASS_REGULAR_EXPRESSION "actor SwimmingPlayerActor at .*arrived at PondKerbNorth.*actor DefaultPlayerActor at "
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
add_test(NAME App.ScriptedJumpOntoTheTowerAndParachuteDown
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/JumpOntoTheTowerAndParachuteDown.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-tower)
set_tests_properties(App.ScriptedJumpOntoTheTowerAndParachuteDown PROPERTIES
                     PASS_REGULAR_EXPRESSION "expect PlayerHeight >= 39.0: .*actor FreeFallPlayerActor at .*actor ParachutePlayerActor at .*actor DefaultPlayerActor at "
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
