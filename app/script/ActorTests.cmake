# Scripted runs of the player's actors in the city: a swim across the park's pond that climbs out over its kerb;
# the jump pad onto the lookout tower's roof and a fall from it under the parachute; a balloon on a parked car;
# each ability once.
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
# A balloon that lifts a parked car, which the player ties to himself with the tow rope and tows until the rope
# breaks. It is played in the mission of the global game: a first start plays the tutorial.
# From a fresh data folder each time: every run spends a balloon of the first-run ammunition.
add_test(NAME App.BalloonDataFromAFreshFolder
         COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/test-data-balloon)
set_tests_properties(App.BalloonDataFromAFreshFolder PROPERTIES FIXTURES_SETUP balloon-fresh)
add_test(NAME App.BalloonDataPlaysTheTutorialFirst
         COMMAND velk --headless --frames 300 --content-dir ${PROJECT_SOURCE_DIR}/content
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-balloon)
set_tests_properties(App.BalloonDataPlaysTheTutorialFirst PROPERTIES FIXTURES_SETUP balloon-data FIXTURES_REQUIRED balloon-fresh)
add_test(NAME App.ScriptedBalloonLiftsACarAndTheTowRopeBreaks
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/BalloonLiftsACarAndTheTowRopeBreaks.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-balloon)
set_tests_properties(App.ScriptedBalloonLiftsACarAndTheTowRopeBreaks PROPERTIES
                     FIXTURES_REQUIRED balloon-data
                     RESOURCE_LOCK balloon-data
                     PASS_REGULAR_EXPRESSION "probe Weapon: Weapon/Pistol/AerostatGun.*expectlift >= 9.00: .*tow rope tied to [0-9]+.*arrived at Home .*tow rope broke after [0-9.]+ s, strained (2\\.9[0-9]|3\\.0[0-9]) s"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
# Each ability once, with its effect: a kicked car flies off, a roped gangster falls, the drone fires beside the
# player, a balloon lifts a gangster and a fall ends in the ground slam. Played in the mission of the global game,
# after the tutorial.
# From a fresh data folder each time: every run spends a balloon of the first-run ammunition.
add_test(NAME App.AbilitiesDataFromAFreshFolder
         COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/test-data-abilities)
set_tests_properties(App.AbilitiesDataFromAFreshFolder PROPERTIES FIXTURES_SETUP abilities-fresh)
add_test(NAME App.AbilitiesDataPlaysTheTutorialFirst
         COMMAND velk --headless --frames 300 --content-dir ${PROJECT_SOURCE_DIR}/content
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-abilities)
set_tests_properties(App.AbilitiesDataPlaysTheTutorialFirst PROPERTIES FIXTURES_SETUP abilities-data FIXTURES_REQUIRED abilities-fresh)
add_test(NAME App.ScriptedAbilitiesAtTheGang
         COMMAND velk --headless --script ${PROJECT_SOURCE_DIR}/tests/scripts/AbilitiesAtTheGang.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-abilities)
set_tests_properties(App.ScriptedAbilitiesAtTheGang PROPERTIES
                     FIXTURES_REQUIRED abilities-data
                     RESOURCE_LOCK abilities-data
                     PASS_REGULAR_EXPRESSION "Kick slot 0 active, 1 targets.*aimed at car [0-9]+ [^ ]+ at \\([-0-9.]+, [1-9][0-9]*\\.[0-9]+, .*BlackGangster1 Ragdoll .*drone out shooting.*probe Balloons: 1 balloons; [0-9]+ on [0-9]+ at .*BlackGangster1 Aerostat .*actor ImpactLandingPlayerActor"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|Exception")
