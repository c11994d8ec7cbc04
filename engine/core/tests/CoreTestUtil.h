/*
 * Shared helpers for the core tests: a recorder of callback order and a component that feeds it.
 * Each callback the component overrides appends its tag, a dot and the callback's name, so a test
 * can compare a whole sequence or count a single line.
 */
#pragma once

#include "engine/core/Engine.h"

#include <string>
#include <vector>

namespace coretest {

/// Records callback names in order ("A.OnCreate", "B.OnUpdate", ...).
struct Trace {
    std::vector<std::string> lines;

    void Add(const std::string& line) { lines.push_back(line); }
    void Clear() { lines.clear(); }
    /// Lines that start with the prefix, in order.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    int Count(const std::string& line) const
    {
        int n = 0;
        for (const auto& l : lines) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
};

/// A component that writes every callback into a trace under its tag.
class Traced : public engine::Component {
public:
    Traced(Trace& trace, std::string tag) : trace_(&trace), tag_(std::move(tag)) {}
    ENGINE_CLONEABLE(Traced)

    void OnCreate() override { Log("OnCreate"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnStart() override { Log("OnStart"); }
    void OnUpdate() override { Log("OnUpdate"); }
    void OnPhysicsStep() override { Log("OnPhysicsStep"); }
    void OnLateUpdate() override { Log("OnLateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

    const std::string& Tag() const { return tag_; }

private:
    void Log(const char* what) { trace_->Add(tag_ + "." + what); }
    // Not owned: the trace must outlive the component, whose OnDisable and OnDestroy write to it
    // as well.
    Trace* trace_;
    std::string tag_;
};

constexpr float kFrame = 1.0f / 60.0f;

} // namespace coretest
