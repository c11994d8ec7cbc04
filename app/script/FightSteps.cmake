# Scripted fights: the player opens fire on the home gang, which turns on him; a jump pad in the park launches him;
# the two gangs of the east turf fight each other once he comes near.
# (ShootAtTheGang, which checks the damage and the kill, is declared with the boot's scripted runs.)
velk_scripted_run(ScriptedGangShootOut GangShootOut gang
                  PASS "aimed at [0-9]+ NPC/BlackGangster1 .*probe PlayerHP")
velk_scripted_run(ScriptedJumpPadInThePark JumpPadInThePark pad
                  PASS "expect PlayerHeight >= 3.0: [0-9.]+")
velk_scripted_run(ScriptedGangWarOnTheEastTurf GangWarOnTheEastTurf gang-war
                  PASS "(Gangster|RivalGang) died, hit by [0-9]+ NPC/[A-Za-z0-9]+ (Gangster|RivalGang).*expect Deaths >= 1.0: [1-9]")
