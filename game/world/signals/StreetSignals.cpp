/*
 * Carries a signal switch from an intersection down to its colliders and lamps. ChangeLine picks
 * the new currentActiveLineIndex, then UpdateStateLines pushes a state to every line, and each
 * line's SetState passes it on to its blockers and lights. Handles that resolve to null are
 * skipped at each level.
 */
#include "game/world/signals/StreetSignals.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::StreetSignals::StreetSignalLights, "Zumbra.Velk.Mission.StreetSignals.StreetSignalLights")
{
    ENGINE_FIELD(redLight);
    ENGINE_FIELD(greenLight);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::StreetSignals::StreetSignalLine, "Zumbra.Velk.Mission.StreetSignals.StreetSignalLine")
{
    ENGINE_FIELD(carsColliders);
    ENGINE_FIELD(pedestriansColliders);
    ENGINE_FIELD(carLights);
    ENGINE_FIELD(pedestriansLights);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::StreetSignals::StreetIntersection, "Zumbra.Velk.Mission.StreetSignals.StreetIntersection")
{
    ENGINE_FIELD(intersection);
    ENGINE_FIELD(lines);
    ENGINE_FIELD(currentActiveLineIndex);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::StreetSignals::StreetIntersectionContainer,
               "Zumbra.Velk.Mission.StreetSignals.StreetIntersectionContainer")
{
    ENGINE_FIELD(Intersections);
}

namespace Zumbra::Velk::Mission::StreetSignals {

void StreetSignalLights::SetStatus(Status status)
{
    // A value outside the enum, such as a bad number from scene data, would otherwise count as not
    // green and show red.
    if (status != Status::GREEN && status != Status::RED) {
        return;
    }
    const bool green = status == Status::GREEN;
    if (engine::SceneObject* red = redLight.Get()) {
        red->SetActive(!green);
    }
    if (engine::SceneObject* lit = greenLight.Get()) {
        lit->SetActive(green);
    }
}

void StreetSignalLine::SetState(bool freeForCar)
{
    for (const auto& collider : carsColliders) {
        if (engine::Collider* c = collider.Get()) {
            // An enabled collider blocks, so the cars' blockers get the negated flag and the
            // pedestrians' blockers the plain one; the two groups are never open together.
            c->SetEnabled(!freeForCar);
        }
    }
    for (const auto& collider : pedestriansColliders) {
        if (engine::Collider* c = collider.Get()) {
            c->SetEnabled(freeForCar);
        }
    }
    const auto carStatus = freeForCar ? StreetSignalLights::Status::GREEN : StreetSignalLights::Status::RED;
    const auto pedestrianStatus = freeForCar ? StreetSignalLights::Status::RED : StreetSignalLights::Status::GREEN;
    for (const auto& light : carLights) {
        if (StreetSignalLights* l = light.Get()) {
            l->SetStatus(carStatus);
        }
    }
    for (const auto& light : pedestriansLights) {
        if (StreetSignalLights* l = light.Get()) {
            l->SetStatus(pedestrianStatus);
        }
    }
}

void StreetIntersection::ChangeLine()
{
    if (intersection == IntersectionType::Single) {
        currentActiveLineIndex = currentActiveLineIndex == 0 ? -1 : 0;
    } else if (!lines.empty()) {
        // With three lines the index runs 0, 1, 2, 0. The emptiness check above prevents a modulo
        // by zero.
        currentActiveLineIndex = (currentActiveLineIndex + 1) % static_cast<int>(lines.size());
    }
    UpdateStateLines();
}

void StreetIntersection::UpdateStateLines()
{
    // Every line is set, not just the two that changed, so states left from the scene are
    // corrected too. An index of -1 matches no line and closes them all for cars.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (StreetSignalLine* line = lines[i].Get()) {
            line->SetState(static_cast<int>(i) == currentActiveLineIndex);
        }
    }
}

} // namespace Zumbra::Velk::Mission::StreetSignals
