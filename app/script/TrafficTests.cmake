# The game's own police at 3 stars come for the player: traffic's police cars near the search place are woken and
# ghost cars driving in from beyond the active sectors become AI cars that chase him, unless three police units
# (cops on foot handed to the NPCs, the helicopter's crew) are active already, when the cops on foot chase him.
# The AI cars are in the mission of the global game: a first start plays the tutorial.
velk_scripted_data(PoliceSpawn police-spawn)
velk_scripted_run(ScriptedPoliceSpawnInPlay PoliceSpawnInPlay police-spawn AFTER_TUTORIAL
                  PASS "crime KillNPC x4: 3 stars.*(probe SmartCars: [1-9][0-9]* cars: [0-9]+ Chase|NPC/Police[A-Za-z0-9]* Smart (Chase|Shoot))")
# A hard blow on a moving traffic car throws its crew out to the NPCs as ragdolls, in the global game's mission.
velk_scripted_data(CrewOut crew-out)
velk_scripted_run(ScriptedShoveATrafficCarAndItsCrewFallsOut ShoveATrafficCarAndItsCrewFallsOut crew-out AFTER_TUTORIAL
                  PASS "shoved car [0-9]+ [(]Vehicle/Car/[A-Za-z]+[)] with [12] aboard.*probe NPCs: [^\n]*NPC/Simple(Man|Woman)1 Ragdoll.*probe Traffic: [^\n]*crew members thrown out [12]")
# The player gets into a car that traffic parked, in the global game's mission.
velk_scripted_data(ParkedTraffic parked-traffic)
velk_scripted_run(ScriptedTakeAParkedTrafficCar TakeAParkedTrafficCar parked-traffic AFTER_TUTORIAL
                  PASS "walked to car [0-9]+ Vehicle/Car/[A-Za-z/]+, .*actor CarPlayerActor.*probe CurrentActor: CarPlayerActor")
