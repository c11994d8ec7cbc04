# Scripted runs of the player's actors in the city: a swim across the park's pond that climbs out over its kerb;
# the jump pad onto the lookout tower's roof and a fall from it under the parachute; a balloon on a parked car;
# each ability once.
velk_scripted_run(ScriptedSwimInThePondAndClimbOut SwimInTheParkPondAndClimbOut pond
                  PASS "actor SwimmingPlayerActor at .*arrived at PondKerbNorth.*actor DefaultPlayerActor at ")
velk_scripted_run(ScriptedJumpOntoTheTowerAndParachuteDown JumpOntoTheTowerAndParachuteDown tower
                  PASS "expect PlayerHeight >= 39.0: .*actor FreeFallPlayerActor at .*actor ParachutePlayerActor at .*actor DefaultPlayerActor at ")
# A balloon that lifts a parked car, which the player ties to himself with the tow rope and tows until the rope
# breaks. It is played in the mission of the global game: a first start plays the tutorial.
# From a fresh data folder each time: every run spends a balloon of the first-run ammunition.
velk_scripted_data(Balloon balloon)
velk_scripted_run(ScriptedBalloonLiftsACarAndTheTowRopeBreaks BalloonLiftsACarAndTheTowRopeBreaks balloon AFTER_TUTORIAL
                  PASS "probe Weapon: Weapon/Pistol/AerostatGun.*expectlift >= 9.00: .*tow rope tied to [0-9]+.*arrived at Home .*tow rope broke after [0-9.]+ s, strained (2\\.9[0-9]|3\\.0[0-9]) s")
# Each ability once, with its effect: a kicked car flies off, a roped gangster falls, the drone fires beside the
# player, a balloon lifts a gangster and a fall ends in the ground slam. Played in the mission of the global game,
# after the tutorial.
# From a fresh data folder each time: every run spends a balloon of the first-run ammunition.
velk_scripted_data(Abilities abilities)
velk_scripted_run(ScriptedAbilitiesAtTheGang AbilitiesAtTheGang abilities AFTER_TUTORIAL
                  PASS "Kick slot 0 active, 1 targets.*aimed at car [0-9]+ [^ ]+ at \\([-0-9.]+, [1-9][0-9]*\\.[0-9]+, .*BlackGangster1 Ragdoll .*drone out shooting.*probe Balloons: 1 balloons; [0-9]+ on [0-9]+ at .*BlackGangster1 Aerostat .*actor ImpactLandingPlayerActor")
