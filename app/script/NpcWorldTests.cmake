# The city's reactions in the mission of the global game (a first start plays the tutorial): a crime spree to 3
# stars, a run out along a pier at the port, out of the search area, and the wanted level cleared 30 s later, the
# stars printed on the way.
velk_scripted_data(CrimeSpree crime-spree)
velk_scripted_run(ScriptedCrimeSpreeAndEscape CrimeSpree crime-spree AFTER_TUTORIAL
                  PASS "crime KillNPC x4: 3 stars.*probe Police: 3 stars, [0-9]+ points, out of the search area.*probe Police: 0 stars, 0 points, out of the search area")
# Shots beside a walking pedestrian hand it to the NPCs, and it flees. From a fresh data folder of its own each
# time: the pickups and crate runs change what the shared one holds, and their order varies.
velk_scripted_data(ScaredStreet scared-street)
velk_scripted_run(ScriptedShotsScareTheStreet ShotsScareTheStreet scared-street AFTER_TUTORIAL
                  PASS "beside walker [0-9]+ NPC/Simple.*probe Shots: [1-9][0-9]* shots.*probe NPCs: [^\n]*NPC/Simple(Man|Woman)1 Smart Flee")
# Pickups are collected where the player walks over them and come back after their respawn time.
velk_scripted_run(ScriptedPickupsOnTheHomeBlock PickupsOnTheHomeBlock street
                  PASS "0 collected[^\n]*money [+]0, 9 mm rounds [+]0 .*1 collected[^\n]*money [+]50, 9 mm rounds [+]0 .*2 collected[^\n]*money [+]50, 9 mm rounds [+]24 .*9 mm rounds [+]48 ")
# A broken crate throws out its loot, which lands as pickups beside it (or, where it falls at the player's feet, is
# picked up at once: the loot roll and where each piece flies vary from run to run).
velk_scripted_run(ScriptedCrateOnTheHomeBlock CrateOnTheHomeBlock street
                  PASS "probe Pickups: 6 pickups.*hit Crate .*probe Pickups: ([7-9] pickups, 0 collected, nearest Pickup/[^ ]+ [0-4][.][0-9] m away|[^\n]*money [+][1-9])")
