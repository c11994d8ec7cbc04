# The wave played through in one run of the global game's city (tests/scripts/WholeWave.script): a kill and the
# damage dealt, the death and the respawn, the actor hand-overs in their order and the stars rising and falling,
# with no error logged.
# A first start plays the tutorial, so the run's data folder is made by one first.
velk_scripted_data(WholeWave wave)
velk_scripted_run(ScriptedWholeWave WholeWave wave AFTER_TUTORIAL
                  PASS "probe Shots: [1-9][0-9]* shots.*expect Kills >= 1.0: [1-9].*actor RagdollPlayerActor.*died at.*respawned at [^\n]* with 200 hp.*actor GoToCarPlayerActor[^\n]*\nactor CarPlayerActor.*probe Police: 2 stars.*actor GetOutFromCarPlayerActor[^\n]*\nactor DefaultPlayerActor.*actor SwimmingPlayerActor.*actor DefaultPlayerActor.*probe Police: 0 stars.*actor FreeFallPlayerActor.*actor ImpactLandingPlayerActor[^\n]*\nactor DefaultPlayerActor.*script done"
                  FAIL "script failed|boot failed|Exception|\\[error\\]")
