# The player flies the helicopter parked at the hospital (taking off, flying, landing, getting out) and the plane
# parked at the port (the take-off run, the climb, getting out in the air), with each hand-over and the flight
# printed. They stand in the mission of the global game: a first start plays the tutorial.
velk_scripted_data(Air air)
velk_scripted_run(ScriptedFlyTheHelicopter FlyTheHelicopter air AFTER_TUTORIAL
                  PASS "actor HelicopterPlayerActor .*climbed to .*landed at .*actor DefaultPlayerActor")
velk_scripted_run(ScriptedFlyThePlane FlyThePlane air AFTER_TUTORIAL
                  PASS "actor AircraftPlayerActor .*climbed to .*probe Flight: plane .*actor [A-Za-z]+PlayerActor")
