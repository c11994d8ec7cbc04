# The street, the car, the chase and the player on foot among the traffic drawn in a real window on a virtual
# display; the pictures stay in the build folder (app/pictures/) to be looked at. The cars stand in the global
# game's mission: a first start plays the tutorial.
velk_scripted_data(Pictures pictures)
add_test(NAME App.PicturesOfTheCarAndTheChase
         COMMAND xvfb-run -a -s "-screen 0 1280x720x24" $<TARGET_FILE:velk>
                 --screenshots ${CMAKE_CURRENT_BINARY_DIR}/pictures
                 --script ${PROJECT_SOURCE_DIR}/tests/scripts/PicturesOfTheCarAndTheChase.script
                 --content-dir ${PROJECT_SOURCE_DIR}/content --data-dir ${CMAKE_CURRENT_BINARY_DIR}/test-data-pictures)
set_tests_properties(App.PicturesOfTheCarAndTheChase PROPERTIES
                     FIXTURES_REQUIRED pictures-data
                     PASS_REGULAR_EXPRESSION "wrote [^\n]*street.png.*actor CarPlayerActor.*wrote [^\n]*car.png.*probe SmartCars: 2 cars: [0-9]+ Chase.*wrote [^\n]*chase.png.*actor DefaultPlayerActor.*wrote [^\n]*onfoot.png"
                     FAIL_REGULAR_EXPRESSION "script failed|boot failed|cannot write the screenshot")
