#include "engine/assets/JsonParse.h"

#include <cmath>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

/// Builds the document from the parser's events. Unlike the library's own builder it stops at the depth limit,
/// and it adds members to ordered objects without searching them (a name index is kept for large objects), so
/// that an object of n members costs n steps rather than n * n.
template <class BasicJson> class DocumentBuilder {
public:
    using string_t = typename BasicJson::string_t;
    using object_t = typename BasicJson::object_t;
    using array_t = typename BasicJson::array_t;
    static constexpr bool kOrdered = std::is_same_v<BasicJson, nlohmann::ordered_json>;

    DocumentBuilder(BasicJson& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(BasicJson(nullptr)); }
    bool boolean(bool value) { return Put(BasicJson(value)); }
    bool number_integer(typename BasicJson::number_integer_t value) { return Put(BasicJson(value)); }
    bool number_unsigned(typename BasicJson::number_unsigned_t value) { return Put(BasicJson(value)); }
    bool number_float(typename BasicJson::number_float_t value, const string_t& text) {
        // A number beyond a double (1e400) would read as infinity.
        if (!std::isfinite(value)) {
            error = "number " + text + " is out of range";
            return false;
        }
        return Put(BasicJson(value));
    }
    bool string(string_t& value) { return Put(BasicJson(std::move(value))); }
    bool binary(typename BasicJson::binary_t& value) { return Put(BasicJson::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(BasicJson::value_t::object); }
    bool start_array(std::size_t) { return Open(BasicJson::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& name) {
        Frame& frame = stack_.back();
        auto& object = frame.value->template get_ref<object_t&>();
        if constexpr (kOrdered) {
            // The member list itself: the ordered map's own insert searches it first.
            typename object_t::Container& members = object;
            constexpr std::size_t kIndexFrom = 16;
            if (frame.index.empty() && members.size() < kIndexFrom) {
                for (auto& member : members) {
                    if (member.first == name) {
                        slot_ = &member.second;
                        return true;
                    }
                }
            } else {
                if (frame.index.empty()) {
                    for (std::size_t i = 0; i < members.size(); ++i) frame.index.emplace(members[i].first, i);
                }
                const auto [found, added] = frame.index.emplace(name, members.size());
                if (!added) {
                    slot_ = &members[found->second].second;
                    return true;
                }
            }
            members.emplace_back(std::move(name), BasicJson());
            slot_ = &members.back().second;
        } else {
            slot_ = &object[std::move(name)];
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

    std::string error;

private:
    struct Frame {
        BasicJson* value = nullptr;
        std::unordered_map<std::string, std::size_t> index; // member name to place, for large ordered objects
    };

    // Where the next value goes: the root, the end of the open array, or the member just named.
    BasicJson* Slot() {
        if (stack_.empty()) return &root_;
        BasicJson* top = stack_.back().value;
        if (top->is_array()) {
            auto& elements = top->template get_ref<array_t&>();
            elements.emplace_back();
            return &elements.back();
        }
        return slot_;
    }
    bool Put(BasicJson&& value) {
        *Slot() = std::move(value);
        return true;
    }
    bool Open(typename BasicJson::value_t kind) {
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            error = "nesting deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        BasicJson* value = Slot();
        *value = BasicJson(kind);
        stack_.push_back(Frame{value, {}});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    BasicJson& root_;
    int maxDepth_;
    std::vector<Frame> stack_;
    BasicJson* slot_ = nullptr;
};

template <class BasicJson> bool Parse(std::string_view text, BasicJson& out, std::string* error, int maxDepth) {
    BasicJson root;
    DocumentBuilder<BasicJson> builder(root, maxDepth);
    if (!BasicJson::sax_parse(text.data(), text.data() + text.size(), &builder)) {
        if (error) *error = builder.error.empty() ? std::string("not a JSON document") : builder.error;
        return false;
    }
    out = std::move(root);
    return true;
}

} // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth) {
    return Parse(text, out, error, maxDepth);
}

bool ParseJson(std::string_view text, nlohmann::ordered_json& out, std::string* error, int maxDepth) {
    return Parse(text, out, error, maxDepth);
}

} // namespace engine
