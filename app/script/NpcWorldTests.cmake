# The city's reactions in the mission of the global game (a first start plays the tutorial): a crime spree to 3
# stars, a run to the port out of the search area and the wanted level cleared 30 s later, the stars printed on
# the way.
add_test(NAME App.CrimeSpreeDataPlaysTheTutorialFirst
         COMMAND velk --headless --frames 300 --content-dir ${PROJECT_SOURCE_DIR}/content
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-crime-spree)
set_tests_properties(App.CrimeSpreeDataPlaysTheTutorialFirst PROPERTIES FIXTURES_SETUP crime-spree-data)
add_test(NAME App.ScriptedCrimeSpreeAndEscape
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/CrimeSpree.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-crime-spree)
set_tests_properties(App.ScriptedCrimeSpreeAndEscape PROPERTIES
                     FIXTURES_REQUIRED crime-spree-data
                     PASS_REGULAR_EXPRESSION "crime KillNPC x4: 3 stars.*probe Police: 3 stars, [0-9]+ points, out of the search area.*probe Police: 0 stars, 0 points, out of the search area"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
# Shots beside a walking pedestrian hand it to the NPCs, and it flees. From a fresh data folder of its own each
# time: the pickups and crate runs change what the shared one holds, and their order varies.
add_test(NAME App.ScaredStreetDataFromAFreshFolder
         COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/test-data-scared-street)
set_tests_properties(App.ScaredStreetDataFromAFreshFolder PROPERTIES FIXTURES_SETUP scared-street-fresh)
add_test(NAME App.ScaredStreetDataPlaysTheTutorialFirst
         COMMAND velk --headless --frames 300 --content-dir ${PROJECT_SOURCE_DIR}/content
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-scared-street)
set_tests_properties(App.ScaredStreetDataPlaysTheTutorialFirst PROPERTIES
                     FIXTURES_SETUP scared-street-data FIXTURES_REQUIRED scared-street-fresh)
add_test(NAME App.ScriptedShotsScareTheStreet
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/ShotsScareTheStreet.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-scared-street)
set_tests_properties(App.ScriptedShotsScareTheStreet PROPERTIES
                     FIXTURES_REQUIRED "scared-street-fresh;scared-street-data"
                     PASS_REGULAR_EXPRESSION "beside walker [0-9]+ NPC/Simple.*probe Shots: [1-9][0-9]* shots.*probe NPCs: [^\n]*NPC/Simple(Man|Woman)1 Smart Flee"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
# Pickups are collected where the player walks over them and come back after their respawn time.
add_test(NAME App.ScriptedPickupsOnTheHomeBlock
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/PickupsOnTheHomeBlock.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-street)
set_tests_properties(App.ScriptedPickupsOnTheHomeBlock PROPERTIES
                     FIXTURES_REQUIRED street-data
                     RESOURCE_LOCK street-data
                     PASS_REGULAR_EXPRESSION "0 collected[^\n]*money [+]0, 9 mm rounds [+]0 .*1 collected[^\n]*money [+]50, 9 mm rounds [+]0 .*2 collected[^\n]*money [+]50, 9 mm rounds [+]24 .*9 mm rounds [+]48 "
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
# A broken crate throws out its loot, which lands as pickups beside it (or, where it falls at the player's feet, is
# picked up at once: the loot roll and where each piece flies vary from run to run).
add_test(NAME App.ScriptedCrateOnTheHomeBlock
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/CrateOnTheHomeBlock.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-street)
set_tests_properties(App.ScriptedCrateOnTheHomeBlock PROPERTIES
                     FIXTURES_REQUIRED street-data
                     RESOURCE_LOCK street-data
                     PASS_REGULAR_EXPRESSION "probe Pickups: 6 pickups.*hit Crate .*probe Pickups: ([7-9] pickups, 0 collected, nearest Pickup/[^ ]+ [0-4][.][0-9] m away|[^\n]*money [+][1-9])"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
