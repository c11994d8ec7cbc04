# The game's own police at 3 stars come for the player: traffic's police cars near the search place are woken and
# ghost cars driving in from beyond the active sectors become AI cars that chase him, unless three police units
# (cops on foot handed to the NPCs, the helicopter's crew) are active already, when the cops on foot chase him.
# The AI cars are in the mission of the global game: a first start plays the tutorial.
add_test(NAME App.PoliceSpawnDataPlaysTheTutorialFirst
         COMMAND velk --headless --frames 300 --content-dir ${PROJECT_SOURCE_DIR}/content
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-police-spawn)
set_tests_properties(App.PoliceSpawnDataPlaysTheTutorialFirst PROPERTIES FIXTURES_SETUP police-spawn-data)
add_test(NAME App.ScriptedPoliceSpawnInPlay
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/PoliceSpawnInPlay.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-police-spawn)
set_tests_properties(App.ScriptedPoliceSpawnInPlay PROPERTIES
                     FIXTURES_REQUIRED police-spawn-data
                     PASS_REGULAR_EXPRESSION "crime KillNPC x4: 3 stars.*(probe SmartCars: [1-9][0-9]* cars: [0-9]+ Chase|NPC/Police[A-Za-z0-9]* Smart (Chase|Shoot))"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
