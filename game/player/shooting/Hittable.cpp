/*
 * Registers the body part of a collider as a reflected field.
 */
#include "game/player/shooting/Hittable.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerShoot::Hittable, "Zumbra.Velk.Mission.PlayerShoot.Hittable")
{
    ENGINE_FIELD(bodyPartType);
}
