/*
 * In-memory doubles that let service code run with no disk, scene or audio device behind it. They
 * override the service interfaces and keep their state in public members, so a test prepares input
 * by writing fields and checks results by reading them. The event doubles forward listeners to an
 * EventController member, and the test raises events on that same controller. FakeContext sits in
 * front as a table from type to bean, filled with Put and read by GetBean.
 */
#pragma once

// Small stand-ins for the services and audio layer the global services run over.

#include "game/framework/data/Databases.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/sound/SoundSources.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace services2_test {

namespace Prefs = Zumbra::Velk::Global::Preferences;
namespace Snd = Zumbra::Velk::Global::Sound;
namespace Scenes = Zumbra::Velk::Global::Scenes;
namespace Ev = Zumbra::Velk::Common::EventController;

/// An in-memory store with the store's default-on-miss behaviour.
class FakePreferences final : public Prefs::IPreferenceManager {
public:
    // The transparent comparator lets find take a string_view directly; only writes build a
    // std::string key.
    std::map<std::string, Prefs::PreferenceValue, std::less<>> values;
    void EmergencySave() override {}
    void SaveRawValue(std::string_view key, Prefs::PreferenceValue value) override
    {
        values[std::string(key)] = std::move(value);
    }
    Prefs::PreferenceValue LoadRawValue(std::string_view key, Prefs::PreferenceValue defaultValue) override
    {
        const auto found = values.find(key);
        if (found != values.end()) {
            return found->second;
        }
        // A miss stores the default, so Has turns true after a mere load and the first default
        // sticks: loading "a" with 1 and then with 2 gives 1 both times.
        values[std::string(key)] = defaultValue;
        return defaultValue;
    }
    bool Has(std::string_view key) const { return values.find(key) != values.end(); }
    template <class T>
    T Get(std::string_view key) const
    {
        // The key must already be stored, because the iterator is dereferenced without a
        // comparison to end.
        return Prefs::PreferenceTraits<T>::FromValue(values.find(key)->second);
    }
};

/// Entries by id; owns them.
class FakeDatabases final : public Zumbra::Velk::Common::Database::IDatabaseManager {
public:
    using IInfo = Zumbra::Velk::Common::Database::IInfo;
    std::vector<std::unique_ptr<IInfo>> owned;
    // Non-owning pointers in insertion order. They stay valid while owned grows, since the entries
    // live on the heap and only the unique_ptrs move.
    std::vector<IInfo*> ordered;
    template <class T>
    T& Add(std::unique_ptr<T> info)
    {
        // The reference and the raw pointer are taken before the move, which leaves info null.
        T& ref = *info;
        ordered.push_back(info.get());
        owned.push_back(std::move(info));
        return ref;
    }
    IInfo* FindInfo(std::string_view name) const override
    {
        // With duplicate names the entry added first wins.
        for (IInfo* info : ordered) {
            if (info->GetName() == name) {
                return info;
            }
        }
        return nullptr;
    }
    const std::vector<IInfo*>& IndexedInfos() const override { return ordered; }
};

/// A scene manager that only carries its events.
class FakeSceneManager final : public Scenes::ILoadSceneManager {
public:
    Ev::EventController<Scenes::SceneEvent, Scenes::SceneEventParametrs> controller;
    // Raise does not touch this flag or the location, so a test whose listeners read them sets
    // them before raising.
    bool missionLoaded = false;
    std::string location;
    bool IsAnyMissionSceneLoaded() const override { return missionLoaded; }
    std::string GetCurrentLocationName() const override { return location; }
    void AddListenerOf(std::type_index e, const Ev::Listener<Scenes::SceneEventParametrs>& l, Ev::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Ev::Listener<Scenes::SceneEventParametrs>& l,
                          Ev::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    template <class E>
    void Raise(Scenes::SceneType type)
    {
        Scenes::SceneEventParametrs p;
        // Only the scene type is filled in; the other event parameters keep their defaults.
        p.SceneContainer.SceneType = type;
        controller.RaiseEvent<E>(p);
    }
};

/// A source that plays in name only; `exists` false plays a destroyed object.
class FakeSource final : public Snd::ISoundSource {
public:
    bool exists = true;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float time = 0.0f;
    const Snd::SoundClip* clip = nullptr;
    engine::Vector3 position;
    int plays = 0;
    int stops = 0;

    bool Exists() const override { return exists; }
    // Pausing leaves playing set, so Play, Pause, UnPause reports true, false, true while plays
    // stays at 1.
    bool IsPlaying() const override { return playing && !paused; }
    bool Loop() const override { return loop; }
    float Volume() const override { return volume; }
    // Clamps to 0..1: 1.5 is stored as 1 and -0.2 as 0. The pool's Take writes the field directly
    // and bypasses this.
    void SetVolume(float v) override { volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float Pitch() const override { return pitch; }
    void SetPitch(float p) override { pitch = p; }
    void SetClip(const Snd::SoundClip* c) override
    {
        clip = c;
        // A new clip ends playback without counting as a stop and without rewinding time; Play has
        // to be called again.
        playing = false;
    }
    const Snd::SoundClip* Clip() const override { return clip; }
    void SetPosition(const engine::Vector3& p) override { position = p; }
    float Time() const override { return time; }
    void SetTime(float seconds) override { time = seconds; }
    void Play() override
    {
        // Without a clip, Play changes nothing and is not counted.
        if (clip != nullptr) {
            playing = true;
            paused = false;
            ++plays;
        }
    }
    void Stop() override
    {
        playing = false;
        time = 0;
        // Counts calls, even on a source that was not playing. The paused flag is left as it was
        // until Play or UnPause clears it.
        ++stops;
    }
    void Pause() override { paused = true; }
    void UnPause() override { paused = false; }
};

/// Sources per template, reused after return; counts takes and returns.
class FakeSourcePool final : public Snd::ISoundSourcePool {
public:
    // Owns the sources and never shrinks, so its size is the number of distinct sources ever
    // created; free and out only point into it.
    std::vector<std::unique_ptr<FakeSource>> all;
    std::vector<FakeSource*> free;
    std::map<FakeSource*, bool> out;
    int returns = 0;
    int doubleReturns = 0;

    Snd::ISoundSource& Take(const Snd::SoundSourceTemplate& t) override
    {
        FakeSource* s = nullptr;
        // The source returned last is reused first. Only loop, volume and pitch are reset from the
        // template; clip, position, playing state and counters carry over from the previous use.
        if (!free.empty()) {
            s = free.back();
            free.pop_back();
        } else {
            all.push_back(std::make_unique<FakeSource>());
            s = all.back().get();
        }
        s->loop = t.Loop;
        s->volume = t.Volume;
        s->pitch = t.Pitch;
        out[s] = true;
        return *s;
    }
    bool Return(Snd::ISoundSource& source) override
    {
        auto* s = static_cast<FakeSource*>(&source);
        // Indexing inserts false for a source this pool never handed out, so a foreign FakeSource
        // is also counted as a double return. The cast above requires the source to be a
        // FakeSource.
        if (!out[s]) {
            ++doubleReturns;
            return false;
        }
        out[s] = false;
        ++returns;
        free.push_back(s);
        return true;
    }
    int OutCount() const
    {
        int n = 0;
        // Returned sources keep their map entry with the value false, so the size of out would
        // count too many.
        for (const auto& [s, isOut] : out) {
            n += isOut ? 1 : 0;
        }
        return n;
    }
};

/// Records parameters and snapshot transitions.
class FakeMixer final : public Snd::ISoundMixer {
public:
    std::map<std::string, float, std::less<>> parameters;
    int snapshot = 0;
    // Stays at -1 until the first transition, which tells "never called" from a transition of 0
    // seconds.
    float lastTransition = -1;
    bool SetFloat(std::string_view name, float db) override
    {
        parameters[std::string(name)] = db;
        return true;
    }
    int FindSnapshot(std::string_view name) const override { return name == "Main" ? 0 : (name == "Pause" ? 1 : -1); }
    bool TransitionTo(int s, float seconds) override
    {
        // Recorded even when the index is negative: an unknown name gives -1 from FindSnapshot,
        // and passing that on stores -1 and returns false.
        snapshot = s;
        lastTransition = seconds;
        return s >= 0;
    }
};

} // namespace services2_test

namespace services2_test {

/// A context that answers lookups from a table filled by the test.
class FakeContext final : public Zumbra::Corvane::Core::CorvaneContext {
public:
    // Keyed by the address of the type's TypeInfo, with no search through base types. Put must
    // therefore name the exact type the lookup asks for; a second Put for that type replaces the
    // first.
    std::map<const engine::TypeInfo*, Zumbra::Corvane::Core::IBean*> beans;
    template <class T>
    void Put(Zumbra::Corvane::Core::IBean* bean)
    {
        beans[&engine::TypeOf<T>()] = bean;
    }
    // The second argument is ignored. The using declaration below keeps base overloads of GetBean
    // visible, which this override would otherwise hide.
    Zumbra::Corvane::Core::IBean* GetBean(const engine::TypeInfo& type, Zumbra::Corvane::Core::IBean*) override
    {
        const auto found = beans.find(&type);
        return found == beans.end() ? nullptr : found->second;
    }
    bool IsTest() const override { return true; }
    using CorvaneContext::GetBean;
};

/// The pause events of the canvas switch.
class FakePauseEvents final : public virtual Zumbra::Corvane::Core::IBean,
                              public Ev::IEventController<Ev::PauseEvent, Ev::PauseEventParametrs> {
public:
    // Tests raise pause events on this member to reach the listeners registered through the two
    // overrides.
    Ev::EventController<Ev::PauseEvent, Ev::PauseEventParametrs> controller;
    void AddListenerOf(std::type_index e, const Ev::Listener<Ev::PauseEventParametrs>& l, Ev::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Ev::Listener<Ev::PauseEventParametrs>& l,
                          Ev::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
};

} // namespace services2_test
