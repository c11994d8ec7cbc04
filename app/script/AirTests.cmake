# The player flies the helicopter parked at the hospital (taking off, flying, landing, getting out) and the plane
# parked at the port (the take-off run, the climb, getting out in the air), with each hand-over and the flight
# printed. They stand in the mission of the global game: a first start plays the tutorial.
add_test(NAME App.AirDataPlaysTheTutorialFirst
         COMMAND velk --headless --frames 300 --content-dir ${PROJECT_SOURCE_DIR}/content
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-air)
set_tests_properties(App.AirDataPlaysTheTutorialFirst PROPERTIES FIXTURES_SETUP air-data)
add_test(NAME App.ScriptedFlyTheHelicopter
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/FlyTheHelicopter.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-air)
set_tests_properties(App.ScriptedFlyTheHelicopter PROPERTIES
                     FIXTURES_REQUIRED air-data
                     RESOURCE_LOCK air-data
                     PASS_REGULAR_EXPRESSION "actor HelicopterPlayerActor .*climbed to .*landed at .*actor DefaultPlayerActor"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
add_test(NAME App.ScriptedFlyThePlane
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/FlyThePlane.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-air)
set_tests_properties(App.ScriptedFlyThePlane PROPERTIES
                     FIXTURES_REQUIRED air-data
                     RESOURCE_LOCK air-data
                     PASS_REGULAR_EXPRESSION "actor AircraftPlayerActor .*climbed to .*probe Flight: plane .*actor [A-Za-z]+PlayerActor"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
