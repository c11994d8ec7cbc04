#include "engine/core/Engine.h"
#include "engine/render/assets/TextureAsset.h"
#include "game/actors/abilities/AbilityManager.h"
#include "game/actors/standins/StandIns.h"
#include "game/actors/tests/AbilityTestSupport.h"

#include <gtest/gtest.h>

namespace actors_test {
namespace {

/// What a recording controller is told to answer.
class RecordingParametrs final : public Db::BaseAbilityParametrs {
public:
    ENGINE_TYPE_INLINE(RecordingParametrs, Db::BaseAbilityParametrs, "Test.Abilities.RecordingParametrs") {}
    // Prefix of this ability's journal lines, so "Gone" gives "Gone.Init".
    std::string name;
    // The controller reads this on each query, so a test can flip it between frames through the
    // rig's `parametrs`.
    bool canUse = true;
};

// The manager creates the controllers itself from a class name, so a test cannot hand them a log;
// a function-local static is reachable from both sides. It outlives every rig.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

/// Logs every call as "<name>.<call>" into the shared journal.
class RecordingAbility final : public Ab::IAbility {
public:
    ENGINE_TYPE_INLINE(RecordingAbility, void, "Test.Abilities.RecordingAbility") { t.Implements<Ab::IAbility>(); }
    void Init(Zumbra::Corvane::Core::CorvaneContext*, Db::BaseAbilityParametrs* p, Global::Sound::ISoundManager*) override
    {
        // Set before logging, or the Init line would carry "?" instead of the name. Parameters of
        // another type, or none, leave the pointer null.
        parametrs = dynamic_cast<RecordingParametrs*>(p);
        Log("Init");
    }
    void Activate() override { Log("Activate"); }
    void Deactivate(bool completely) override { Log(completely ? "Deactivate(true)" : "Deactivate(false)"); }
    // Steps are counted rather than journalled, so exact journal comparisons do not depend on how
    // many frames ran.
    void ProcessUpdate() override { ++updates; }
    void ProcessFixedUpdate() override { ++fixedUpdates; }
    void InactiveUpdate() override { ++inactiveUpdates; }
    void InactiveFixedUpdate() override { ++inactiveFixedUpdates; }
    bool IsCanUseAbility() override
    {
        // Counts the queries themselves, which lets a test show that an inactive controller is not
        // even asked.
        ++asked;
        return parametrs == nullptr || parametrs->canUse;
    }
    // Keeps zeros too: a controller that heard 0 holds {0}, one that heard nothing holds an empty
    // list.
    void SetInput(float value) override { inputs.push_back(value); }
    void Log(const std::string& call) { Journal().push_back((parametrs ? parametrs->name : "?") + "." + call); }

    RecordingParametrs* parametrs = nullptr;
    int updates = 0;
    int fixedUpdates = 0;
    int inactiveUpdates = 0;
    int inactiveFixedUpdates = 0;
    int asked = 0;
    std::vector<float> inputs;
};

// These strings must match the names given to ENGINE_TYPE_INLINE, because abilities refer to their
// classes by name.
constexpr const char* Recording = "Test.Abilities.RecordingAbility";
constexpr const char* Walker = "Test.Abilities.WalkerActor";
constexpr const char* Faller = "Test.Abilities.FallerActor";

// The processor and the actor log must stay declared above the actors, whose constructors receive
// them.
struct AbilityRig {
    engine::Engine engine;
    AbilitySlots slots;
    SwitchingProcessor processor;
    FakeInput input;
    RecordingHud hud;
    FakeSound sound;
    BeanContext context;
    std::vector<std::string> actorLog;
    WalkerActor walker{"Walker", processor, actorLog};
    SpecialWalkerActor special{"Special", processor, actorLog};
    FallerActor faller{"Faller", processor, actorLog};
    engine::SceneObject* object = nullptr;
    Ab::AbilityManager* manager = nullptr;
    // Held by pointer so that each entry keeps its address while the vector grows; the slots use
    // that address as key and Ability returns a reference to it.
    std::vector<std::unique_ptr<Db::AbilityInfo>> infos;
    // In order of the Ability calls, so [0] belongs to the first. Entries pushed straight into
    // `infos` add nothing here.
    std::vector<std::shared_ptr<RecordingParametrs>> parametrs;

    AbilityRig()
    {
        Journal().clear();
        // The results are dropped; the calls matter for making the types known before the manager
        // looks them up by name.
        engine::TypeOf<RecordingAbility>();
        engine::TypeOf<WalkerActor>();
        engine::TypeOf<SpecialWalkerActor>();
        engine::TypeOf<FallerActor>();
        object = engine.CreateObject("Abilities");
        // Deactivated before the component is added, so the manager does not run until its
        // dependencies are injected and Start switches the object on.
        object->SetActive(false);
        manager = object->AddComponent<Ab::AbilityManager>();
        SetInjected(*manager, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*manager, "slotsManager", static_cast<Global::Slots::ISlotsManager*>(&slots));
        SetInjected(*manager, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(&processor));
        SetInjected(*manager, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(&input));
        SetInjected(*manager, "commonGameUIController", static_cast<Mission::UI::ICommonGameUIController*>(&hud));
        SetInjected(*manager, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
    }
    // Only creates the entry. The test still has to put it in a slot, through `slots.placed`
    // before Start or Place afterwards.
    Db::AbilityInfo& Ability(const std::string& name, std::vector<std::string> actors, bool active = true,
                             bool canUse = true)
    {
        auto p = std::make_shared<RecordingParametrs>();
        p->name = name;
        p->canUse = canUse;
        parametrs.push_back(p);
        infos.push_back(MakeAbility(name, Recording, std::move(actors), active, p));
        return *infos.back();
    }
    // Equipment and current actor must be set before this call, since writing those fields
    // directly raises no event. PostResolved builds the containers; activating the object then
    // lets engine steps reach the manager.
    void Start()
    {
        manager->PostResolved();
        object->SetActive(true);
    }
    // Finds the container by the entry's address. A missing container throws, and so does a
    // controller of another class, through the reference cast. The returned reference is valid
    // only while the ability stays equipped.
    RecordingAbility& Controller(const Db::AbilityInfo& info) const
    {
        for (const Ab::AbilityContainer& container : manager->Containers()) {
            if (container.AbilityInfo == &info) {
                return dynamic_cast<RecordingAbility&>(*container.AbilityController);
            }
        }
        throw std::logic_error("no controller for " + info.abilityName);
    }
    void Frames(float seconds)
    {
        // The small margin absorbs rounding in the summed time: for 0.1 s the steps start at 0,
        // 0.02, 0.04, 0.06 and 0.08, and a sum of 0.0999999 does not add a sixth.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            engine.Step(0.02f);
        }
    }
};

TEST(AbilityManager, AnAbilityRunsOnlyUnderTheExactActorClassesItLists)
{
    struct Case {
        const char* name;
        std::vector<std::string> listed;
        int actor; // 0 none, 1 walker, 2 walker subclass, 3 faller
        bool active;
    };
    // The subclass row matters most: SpecialWalkerActor is a WalkerActor in C++, yet listing the
    // base does not cover it.
    const std::vector<Case> cases = {
        {"listed class", {Walker}, 1, true},
        {"a subclass of the listed class", {Walker}, 2, false},
        {"empty list", {}, 1, false},
        {"second of two listed", {Faller, Walker}, 1, true},
        {"another class", {Walker}, 3, false},
        {"no current actor", {Walker}, 0, false},
    };
    for (const Case& c : cases) {
        AbilityRig rig;
        Db::AbilityInfo& info = rig.Ability("A", c.listed);
        rig.slots.placed[&info] = 0;
        // The order must match the numbering of `Case::actor`.
        PA::IPlayerActor* actors[] = {nullptr, &rig.walker, &rig.special, &rig.faller};
        rig.processor.current = actors[c.actor];
        rig.Start();
        // A container exists for each equipped ability, active or not, so activity is read from
        // its flag. The assert also guards the [0] below.
        ASSERT_EQ(rig.manager->Containers().size(), 1u) << c.name;
        EXPECT_EQ(rig.manager->Containers()[0].IsActive, c.active) << c.name;
        rig.Frames(0.1f);
        EXPECT_EQ(rig.hud.Shown(InputType::Ability1), c.active) << c.name << ": the button follows the activity";
    }
}

TEST(AbilityManager, ControllersSwitchWithTheActorAndInactiveOnesStillGetTheirSteps)
{
    AbilityRig rig;
    Db::AbilityInfo& info = rig.Ability("Kickish", {Walker});
    rig.slots.placed[&info] = 1;
    // Starting under an actor that is not listed gives the controller an inactive phase before its
    // first activation.
    rig.processor.current = &rig.faller;
    rig.Start();
    RecordingAbility& controller = rig.Controller(info);
    rig.Frames(0.1f);
    EXPECT_GT(controller.inactiveUpdates, 0);
    EXPECT_GT(controller.inactiveFixedUpdates, 0);
    EXPECT_EQ(controller.updates, 0);
    EXPECT_EQ(controller.asked, 0) << "an inactive controller is not asked whether it may be used";

    rig.processor.Switch(&rig.walker);
    // The repeated switch raises a second event for the same actor; the journal below must still
    // hold a single Activate.
    rig.processor.Switch(&rig.walker);
    rig.Frames(0.1f);
    EXPECT_GT(controller.updates, 0);
    EXPECT_GT(controller.fixedUpdates, 0);
    rig.processor.Switch(&rig.faller);
    // No frame has run since the switch, so the poll cannot be what hid the button.
    EXPECT_FALSE(rig.hud.Shown(InputType::Ability2)) << "deactivation hides the button at once";
    // The inactive start leaves no Deactivate line, and losing the actor passes false, whereas
    // unequipping passes true.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Kickish.Init", "Kickish.Activate", "Kickish.Deactivate(false)"}))
        << "never two activations in a row";
}

TEST(AbilityManager, ButtonsArePolledEveryFifthOfASecondAndHiddenAfterEachEquipmentChange)
{
    AbilityRig rig;
    Db::AbilityInfo& info = rig.Ability("A", {Walker});
    rig.slots.placed[&info] = 2;
    rig.processor.current = &rig.walker;
    rig.Start();
    EXPECT_FALSE(rig.hud.Shown(InputType::Ability3)) << "hidden until the first refresh";
    rig.engine.Step(0.02f);
    EXPECT_TRUE(rig.hud.Shown(InputType::Ability3)) << "the first frame refreshes";

    rig.parametrs[0]->canUse = false;
    // Seven steps bring the time since the first refresh to 0.14 s, still inside the 0.2 s period.
    rig.Frames(0.14f);
    EXPECT_TRUE(rig.hud.Shown(InputType::Ability3)) << "not polled again before 0.2 s";
    // Five more steps make 0.24 s, so the next poll has happened and has seen the changed answer.
    rig.Frames(0.1f);
    EXPECT_FALSE(rig.hud.Shown(InputType::Ability3)) << "polled within 0.2 s";

    rig.parametrs[0]->canUse = true;
    rig.Frames(0.2f);
    ASSERT_TRUE(rig.hud.Shown(InputType::Ability3));
    // This ability lists another actor and goes into another slot, so A's button is hidden by the
    // equipment event alone, not by any change to A.
    Db::AbilityInfo& other = rig.Ability("B", {Faller});
    rig.slots.Place(other, 0);
    EXPECT_FALSE(rig.hud.Shown(InputType::Ability3)) << "an equipment change hides every button";
    rig.Frames(0.2f);
    EXPECT_TRUE(rig.hud.Shown(InputType::Ability3));
}

TEST(AbilityManager, ASlotsButtonReachesOnlyItsActiveController)
{
    AbilityRig rig;
    Db::AbilityInfo& active = rig.Ability("Active", {Walker});
    Db::AbilityInfo& idle = rig.Ability("Idle", {Faller});
    Db::AbilityInfo& passive = rig.Ability("Passive", {Walker}, false);
    rig.slots.placed[&active] = 0;
    rig.slots.placed[&idle] = 1;
    // Slot 3 lies past the three slots with buttons (0 to 2 map to Ability1 to Ability3). Slot 2
    // stays empty, so raising Ability3 below would reveal an off-by-one mapping.
    rig.slots.placed[&passive] = 3;
    rig.processor.current = &rig.walker;
    rig.Start();

    rig.input.RaiseInputEvent(InputType::Ability1, 1.0f);
    rig.input.RaiseInputEvent(InputType::Ability2, 1.0f);
    rig.input.RaiseInputEvent(InputType::Ability3, 1.0f);
    EXPECT_EQ(rig.Controller(active).inputs, (std::vector<float>{1.0f}));
    // The press is not swallowed: the 1 that was raised arrives as a single 0.
    EXPECT_EQ(rig.Controller(idle).inputs, (std::vector<float>{0.0f})) << "an inactive controller hears 0";
    EXPECT_TRUE(rig.Controller(passive).inputs.empty()) << "passive slots have no button";
}

TEST(AbilityManager, UnequippingDropsTheControllerEvenWhenItIsInactive)
{
    AbilityRig rig;
    Db::AbilityInfo& info = rig.Ability("Gone", {Faller});
    rig.slots.placed[&info] = 0;
    rig.processor.current = &rig.walker;
    rig.Start();
    // The listed actor was never current, so the controller goes from Init straight to its final
    // deactivation.
    rig.slots.Remove(info);
    EXPECT_TRUE(rig.manager->Containers().empty());
    // The container is already gone here, so the journal is the only remaining witness of the
    // call.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Gone.Init", "Gone.Deactivate(true)"}));
}

TEST(AbilityManager, MovingAnAbilityToAnotherSlotKeepsItsControllerAndRepaintsTheNewButton)
{
    AbilityRig rig;
    auto picture = std::make_shared<engine::TextureAsset>();
    Db::AbilityInfo& info = rig.Ability("Mover", {Walker});
    info.abilityButtonSprite = engine::AssetRef<engine::TextureAsset>("", picture);
    rig.slots.placed[&info] = 0;
    rig.processor.current = &rig.walker;
    rig.Start();
    // The picture is set during Start, before any frame has run.
    EXPECT_EQ(rig.hud.sprites[InputType::Ability1], picture.get());
    // Kept only to compare identity: the same address after the move shows that the controller was
    // not rebuilt.
    const Ab::IAbility* before = rig.manager->Containers()[0].AbilityController.get();

    rig.slots.Place(info, 2);
    EXPECT_EQ(rig.manager->Containers()[0].AbilityController.get(), before);
    EXPECT_EQ(rig.manager->Containers()[0].SlotIndex, 2);
    EXPECT_EQ(rig.hud.sprites[InputType::Ability3], picture.get()) << "the new slot's button shows the ability";
    rig.Frames(0.1f);
    EXPECT_TRUE(rig.hud.Shown(InputType::Ability3));
    rig.input.RaiseInputEvent(InputType::Ability3, 1.0f);
    EXPECT_EQ(rig.Controller(info).inputs, (std::vector<float>{1.0f})) << "input follows the new slot";
}

TEST(AbilityManager, AnActiveAbilityPlacedInAPassiveSlotTouchesNoButton)
{
    AbilityRig rig;
    Db::AbilityInfo& info = rig.Ability("Misplaced", {Walker});
    rig.slots.placed[&info] = 5;
    rig.processor.current = &rig.walker;
    rig.Start();
    rig.Frames(0.3f);
    // The HUD fake adds an entry even for a null sprite, so an empty map means no picture was ever
    // sent.
    EXPECT_TRUE(rig.hud.sprites.empty());
    EXPECT_TRUE(rig.manager->Containers()[0].IsActive);
}

TEST(AbilityManager, AControllerTypeThatIsNoAbilityIsAConfigurationFault)
{
    AbilityRig rig;
    // Bypasses Ability, which always names the recording controller. WalkerActor is a registered
    // type, so the lookup can succeed and the fault is that it does not implement IAbility.
    rig.infos.push_back(MakeAbility("Broken", "Test.Abilities.WalkerActor", {Walker}, true));
    rig.slots.placed[rig.infos.back().get()] = 0;
    // Calls PostResolved directly, because the error is expected while containers are built,
    // before the object is activated.
    EXPECT_THROW(rig.manager->PostResolved(), std::invalid_argument);
}

TEST(AbilityManager, TheWallClimbNeverShowsItsButton)
{
    AbilityRig rig;
    // Uses the real climb controller with its own parameter type. The rig's Controller helper
    // would throw on it, so the test reads the container instead.
    rig.infos.push_back(MakeAbility("Climb", "Zumbra.Velk.Mission.Abilities.WallClimbAbilityController", {Walker},
                                    true, std::make_shared<Ab::WallClimbAbilityParametrs>()));
    rig.slots.placed[rig.infos.back().get()] = 0;
    rig.processor.current = &rig.walker;
    rig.Start();
    rig.Frames(0.3f);
    // Rules out the simple explanation: the button stays hidden although the ability is active.
    EXPECT_TRUE(rig.manager->Containers()[0].IsActive);
    EXPECT_FALSE(rig.hud.Shown(InputType::Ability1));
}

TEST(AbilityButtons, TheStandInHudShowsTheSlotsButtonAndTheBalloonButtonItIsAskedFor)
{
    engine::Engine engine;
    auto* hud = engine.CreateObject("Hud")->AddComponent<Zumbra::Velk::StandIns::CommonGameUIControllerStandIn>();
    auto* controls = engine.CreateObject("Controls")->AddComponent<Zumbra::Velk::StandIns::DefaultUIControllerStandIn>();
    std::vector<engine::SceneObject*> buttons;
    // The order fixes the indexes used below: 0 to 2 are the ability buttons, 3 is bind and 4 is
    // unbind. All start hidden, so a visible one was switched on by the call under test.
    for (const char* name : {"Ability1Button", "Ability2Button", "Ability3Button", "BindButton", "UnbindButton"}) {
        buttons.push_back(engine.CreateObject(name));
        buttons.back()->SetActive(false);
    }
    hud->abilityButtons = {buttons[0], buttons[1], buttons[2]};
    controls->bindButton = buttons[3];
    controls->unbindButton = buttons[4];

    hud->ToggleAbilityButtons(InputType::Ability2, true);
    EXPECT_EQ(std::vector<bool>({buttons[0]->ActiveSelf(), buttons[1]->ActiveSelf(), buttons[2]->ActiveSelf()}),
              std::vector<bool>({false, true, false}));
    hud->ToggleAbilityButtons(InputType::Jump, true); // not an ability channel
    hud->ToggleAbilityButtons(InputType::Ability2, false);
    EXPECT_FALSE(buttons[1]->ActiveSelf());

    using ButtonType = Mission::UI::AerostatButtonType;
    // Each pair holds the expected bind and unbind visibility. The rows share the same objects, so
    // Unbind must also hide the button Bind left visible, and None must hide Unbind's.
    const std::vector<std::pair<ButtonType, std::pair<bool, bool>>> cases = {
        {ButtonType::Bind, {true, false}}, {ButtonType::Unbind, {false, true}}, {ButtonType::None, {false, false}}};
    for (const auto& [type, shown] : cases) {
        controls->ToggleAerostatButton(type);
        EXPECT_EQ(buttons[3]->ActiveSelf(), shown.first) << static_cast<int>(type);
        EXPECT_EQ(buttons[4]->ActiveSelf(), shown.second) << static_cast<int>(type);
    }
}

} // namespace
} // namespace actors_test
