/*
 * Plays back input events by frame number. The helpers for touches and keys end in Schedule, which
 * keeps the undelivered part of events_ sorted by frame, while next_ marks the first event Poll
 * has not yet delivered. LoadScript turns text into the same events through a temporary source and
 * copies them over only when every line was good, so a bad script schedules nothing.
 */
#include "engine/input/InputSource.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {

// The search starts at next_, so delivered events keep their places. An event for a frame already
// played lands at the front of the pending ones and goes out with the next poll.
void ScriptedInputSource::Schedule(int frame, const InputEvent& event)
{
    // Insert after every event of the same or an earlier frame, so equal frames keep their order.
    const auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), frame,
                                     [](int f, const Scheduled& s) { return f < s.frame; });
    events_.insert(at, {frame, event});
}

void ScriptedInputSource::Press(int frame, int fingerId, Vector2 position)
{
    Schedule(frame, {InputEvent::Kind::PointerDown, fingerId, position, KeyCode::None});
}

void ScriptedInputSource::Move(int frame, int fingerId, Vector2 position)
{
    Schedule(frame, {InputEvent::Kind::PointerMove, fingerId, position, KeyCode::None});
}

// The event carries a zero position as a filler, since the caller names only the finger.
void ScriptedInputSource::Release(int frame, int fingerId)
{
    Schedule(frame, {InputEvent::Kind::PointerUp, fingerId, {}, KeyCode::None});
}

// The release falls in the following frame, so a tap at frame 4 is down in 4 and up in 5.
void ScriptedInputSource::Tap(int frame, int fingerId, Vector2 position)
{
    Press(frame, fingerId, position);
    Release(frame + 1, fingerId);
}

void ScriptedInputSource::Drag(int frame, int frames, int fingerId, Vector2 from, Vector2 to)
{
    // At least one step, which also keeps the division below from dividing by zero. Drag(1, 2, 0,
    // {100, 100}, {140, 100}) presses in frame 1, moves to x = 120 in frame 2 and x = 140 in frame
    // 3, and releases in frame 4.
    const int steps = std::max(frames, 1);
    Press(frame, fingerId, from);
    for (int i = 1; i <= steps; ++i)
        Move(frame + i, fingerId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Release(frame + steps + 1, fingerId);
}

void ScriptedInputSource::KeyDown(int frame, KeyCode key)
{
    Schedule(frame, {InputEvent::Kind::KeyDown, 0, {}, key});
}

void ScriptedInputSource::KeyUp(int frame, KeyCode key)
{
    Schedule(frame, {InputEvent::Kind::KeyUp, 0, {}, key});
}

void ScriptedInputSource::KeyPress(int frame, KeyCode key)
{
    KeyDown(frame, key);
    KeyUp(frame + 1, key);
}

// Delivered events stay in the list, so this still answers after playback; -1 means nothing was
// ever scheduled.
int ScriptedInputSource::LastFrame() const
{
    return events_.empty() ? -1 : events_.back().frame;
}

void ScriptedInputSource::Poll(int frame, std::vector<InputEvent>& out)
{
    // Comparing with <= delivers events of skipped or past frames late instead of losing them.
    while (next_ < events_.size() && events_[next_].frame <= frame)
        out.push_back(events_[next_++].event);
}

namespace {

// The whole word must be a number: "12x" leaves characters over and fails, as do an empty word, a
// leading plus and a value too large for int.
bool ParseInt(std::string_view text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The words are views into the given line, so its text must outlive them. Runs of blanks give no
// empty words, and treating '\r' as a blank lets scripts with Windows line ends parse alike.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

} // namespace

bool ScriptedInputSource::LoadScript(std::string_view text, std::string& error)
{
    ScriptedInputSource parsed;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // The last line may lack a newline; min turns npos into the text length. The next pos is
        // then past the end, which stops the loop.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines are counted too, so the number in a message matches the file.
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto w = SplitWords(line);
        if (w.empty())
            continue;
        // Returns false so that each check can report and leave in one statement.
        const auto fail = [&](std::string_view why) {
            std::ostringstream s;
            s << "input script line " << lineNumber << ": " << why;
            error = s.str();
            return false;
        };
        int frame = 0;
        if (w.size() < 2 || !ParseInt(w[0], frame) || frame < 0)
            return fail("expected '<frame> <action> ...'");
        const std::string_view action = w[1];
        if (action == "down" || action == "move" || action == "tap") {
            int finger = 0;
            Vector2 p;
            if (w.size() != 5 || !ParseInt(w[2], finger) || !ParseFloat(w[3], p.x) || !ParseFloat(w[4], p.y))
                return fail("expected '<frame> " + std::string(action) + " <finger> <x> <y>'");
            if (action == "down")
                parsed.Press(frame, finger, p);
            else if (action == "move")
                parsed.Move(frame, finger, p);
            else
                parsed.Tap(frame, finger, p);
        } else if (action == "up" || action == "cancel") {
            int finger = 0;
            if (w.size() != 3 || !ParseInt(w[2], finger))
                return fail("expected '<frame> " + std::string(action) + " <finger>'");
            // Release has no cancel counterpart, so both actions are scheduled directly.
            parsed.Schedule(frame, {action == "up" ? InputEvent::Kind::PointerUp : InputEvent::Kind::PointerCancel,
                                    finger, {}, KeyCode::None});
        } else if (action == "keydown" || action == "keyup" || action == "key") {
            if (w.size() != 3)
                return fail("expected '<frame> " + std::string(action) + " <KeyName>'");
            // None doubles as the failure result, so no script can name it as a key.
            const KeyCode key = KeyCodeFromName(w[2]);
            if (key == KeyCode::None)
                return fail("unknown key '" + std::string(w[2]) + "'");
            if (action == "keydown")
                parsed.KeyDown(frame, key);
            else if (action == "keyup")
                parsed.KeyUp(frame, key);
            else
                parsed.KeyPress(frame, key);
        } else if (action == "scroll") {
            Vector2 d;
            if (w.size() != 4 || !ParseFloat(w[2], d.x) || !ParseFloat(w[3], d.y))
                return fail("expected '<frame> scroll <dx> <dy>'");
            // For Scroll the position field holds the wheel delta.
            parsed.Schedule(frame, {InputEvent::Kind::Scroll, 0, d, KeyCode::None});
        } else {
            return fail("unknown action '" + std::string(action) + "'");
        }
    }
    // Scheduling one by one merges the script with events already pending; in an equal frame the
    // earlier ones stay first.
    for (const Scheduled& s : parsed.events_)
        Schedule(s.frame, s.event);
    return true;
}

bool ScriptedInputSource::LoadScriptFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "input script '" + path + "' cannot be read";
        return false;
    }
    // The file is read in binary, so any '\r' reaches LoadScript and is skipped there as a blank.
    std::ostringstream text;
    text << file.rdbuf();
    if (!LoadScript(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Names are case sensitive. The table is tried first, then a single capital letter, then "Alpha"
// with one digit: "C" gives 97 + 2 = 99 and "Alpha7" gives 48 + 7 = 55.
KeyCode KeyCodeFromName(std::string_view name)
{
    // The array size is fixed, so adding a name means raising the count as well.
    static const std::array<std::pair<std::string_view, KeyCode>, 26> named = {{
        {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab}, {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape}, {"Space", KeyCode::Space}, {"Delete", KeyCode::Delete},
        {"UpArrow", KeyCode::UpArrow}, {"DownArrow", KeyCode::DownArrow}, {"RightArrow", KeyCode::RightArrow},
        {"LeftArrow", KeyCode::LeftArrow}, {"RightShift", KeyCode::RightShift}, {"LeftShift", KeyCode::LeftShift},
        {"RightControl", KeyCode::RightControl}, {"LeftControl", KeyCode::LeftControl},
        {"RightAlt", KeyCode::RightAlt}, {"LeftAlt", KeyCode::LeftAlt}, {"Mouse0", KeyCode::Mouse0},
        {"Mouse1", KeyCode::Mouse1}, {"Mouse2", KeyCode::Mouse2}, {"F1", KeyCode::F1}, {"F2", KeyCode::F2},
        {"F3", KeyCode::F3}, {"F4", KeyCode::F4}, {"F5", KeyCode::F5}, {"F10", KeyCode::F10},
        {"F12", KeyCode::F12},
    }};
    for (const auto& [n, key] : named)
        if (n == name)
            return key;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
    return KeyCode::None;
}

} // namespace engine
