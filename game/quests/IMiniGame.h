#pragma once

// Mini games take the player over as player actors of their own: a mini-game task asks the current actor,
// when it offers mini games, to hand over to the actor of its game with the game's settings. The quest
// subsystem implements the settings and the actors.

#include "engine/core/TypeRegistry.h"
#include "game/actors/IPlayerActor.h"

namespace Zumbra::Velk::Mission::MiniGames {

/// The settings of one game, as its task hands them to the game's actor.
class IMiniGameSettings {
public:
    ENGINE_INTERFACE(IMiniGameSettings, "Zumbra.Velk.Mission.MiniGames.IMiniGameSettings")
    virtual ~IMiniGameSettings() = default;
};

/// The player actor of a mini game; it hands back to the on-foot or the ragdoll actor when the game ends.
class IMiniGameActor : public virtual PlayerActors::IPlayerActor {
public:
    ENGINE_INTERFACE(IMiniGameActor, "Zumbra.Velk.Mission.MiniGames.IMiniGameActor", PlayerActors::IPlayerActor)
    using PlayerActors::IPlayerActor::Play;
    /// Takes the player over with the game's settings.
    virtual void Play(IMiniGameSettings& settings) = 0;
};

/// A player actor from which the player can start mini games.
class IAvailableToMiniGame {
public:
    ENGINE_INTERFACE(IAvailableToMiniGame, "Zumbra.Velk.Mission.MiniGames.IAvailableToMiniGame")
    virtual ~IAvailableToMiniGame() = default;
    /// Hands over to the first of the actor's mini-game actors whose class is actorType or derives from it;
    /// nothing happens when it has none.
    virtual void LaunchMiniGame(const engine::TypeInfo& actorType, IMiniGameSettings& settings) = 0;
};

} // namespace Zumbra::Velk::Mission::MiniGames
