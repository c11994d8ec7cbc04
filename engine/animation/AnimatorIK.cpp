/*
 * Bends a three-joint chain towards a goal: the law of cosines places the middle joint, then the
 * joints' world rotations are turned to match. The position step runs first and carries the end
 * joint's rotation along; the rotation step blends on from that result. Joints are changed in
 * place, and a zero weight skips its step.
 */
#include "engine/animation/AnimatorIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SolveTwoBoneIK(IKJoint& root, IKJoint& mid, IKJoint& end, const TwoBoneIKGoal& goal) {
    const float positionWeight = std::clamp(goal.positionWeight, 0.0f, 1.0f);
    const float rotationWeight = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
    if (positionWeight > 0.0f) {
        // A partial weight moves the target: at 0.5 the chain is solved for the point halfway
        // between the end and the goal.
        const Vector3 target = Vector3::LerpUnclamped(end.position, goal.position, positionWeight);
        const float upper = Vector3::Distance(root.position, mid.position);
        const float lower = Vector3::Distance(mid.position, end.position);
        const Vector3 toTarget = target - root.position;
        const float distance = toTarget.Magnitude();
        if (upper > 1e-6f && lower > 1e-6f && distance > 1e-6f) {
            const Vector3 direction = toTarget / distance;
            // The lower limit is the tightest fold; its margin keeps reach above zero for equal
            // bones, as it is a divisor below.
            const float reach = std::clamp(distance, std::fabs(upper - lower) + 1e-5f, upper + lower);
            // Bend towards the hint, else keep the current elbow or knee side.
            Vector3 poleSource = mid.position;
            if (goal.hintWeight > 0.0f) {
                poleSource = Vector3::LerpUnclamped(mid.position, goal.hint, std::clamp(goal.hintWeight, 0.0f, 1.0f));
            }
            Vector3 pole = Vector3::ProjectOnPlane(poleSource - root.position, direction);
            // A hint in line with the target gives no bend direction, so the current bend, world
            // up and forward are tried in turn.
            if (pole.SqrMagnitude() < 1e-10f) {
                pole = Vector3::ProjectOnPlane(mid.position - root.position, direction);
            }
            if (pole.SqrMagnitude() < 1e-10f) {
                pole = Vector3::ProjectOnPlane(Vector3::Up(), direction);
                if (pole.SqrMagnitude() < 1e-10f) pole = Vector3::ProjectOnPlane(Vector3::Forward(), direction);
            }
            pole = pole.Normalized();
            // With bones 3 and 4 and reach 5, along is (9 - 16 + 25) / 10 = 1.8 and height is
            // sqrt(9 - 3.24) = 2.4.
            const float along = (upper * upper - lower * lower + reach * reach) / (2.0f * reach);
            const float height = std::sqrt(std::max(0.0f, upper * upper - along * along));
            const Vector3 newMid = root.position + direction * along + pole * height;
            const Vector3 newEnd = root.position + direction * reach;

            const Quaternion turnRoot = Quaternion::FromToRotation(mid.position - root.position, newMid - root.position);
            const Vector3 endAfterRoot = root.position + turnRoot * (end.position - root.position);
            // Measured after the root's turn, which has already moved the end.
            const Quaternion turnMid = Quaternion::FromToRotation(endAfterRoot - newMid, newEnd - newMid);
            root.rotation = (turnRoot * root.rotation).Normalized();
            mid.rotation = (turnMid * (turnRoot * mid.rotation)).Normalized();
            end.rotation = (turnMid * (turnRoot * end.rotation)).Normalized();
            mid.position = newMid;
            end.position = newEnd;
        }
    }
    if (rotationWeight > 0.0f) {
        end.rotation = Quaternion::Slerp(end.rotation, goal.rotation, rotationWeight);
    }
}

} // namespace engine
