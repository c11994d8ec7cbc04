// Framework figures: a context start of 300 beans with 1,000 injections, an event raised to 100
// listeners, pool take/return pairs (with a heap-allocation count after warm-up), and Dial over 30
// managers.

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/framework/container/BaseCorvaneContext.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/pool/PoolManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// ---- heap allocation counter (this program only) ----
static std::atomic<long long> g_allocations{0};

// Counts each allocation that goes through new; direct malloc calls stay out of the figure. The
// library's default array new forwards here, so arrays count too. The counter is atomic, so
// allocations from several threads are not lost, and relaxed order is enough because only the
// total is read.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhaustion and thrown as bad_alloc, so a
    // zero size asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free. Replace or remove these together with it.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace Zumbra::Corvane::Core;

namespace {

// ---- container ----
class IRootBench : public virtual IBean {
public:
    ENGINE_INTERFACE(IRootBench, "Bench.IRoot", IBean)
};
class IZBench : public virtual IBean {
public:
    ENGINE_INTERFACE(IZBench, "Bench.IZ", IBean)
};
class IYBench : public virtual IBean {
public:
    ENGINE_INTERFACE(IYBench, "Bench.IY", IBean)
};
class IXBench : public virtual IBean {
public:
    ENGINE_INTERFACE(IXBench, "Bench.IX", IBean)
};

class RootBean final : public IRootBench, public IPostResolved {
public:
    ENGINE_TYPE_INLINE(RootBean, void, "Bench.RootBean") { t.Implements<IRootBench, IPostResolved>(); }
    void PostResolved() override {}
};
// Three fields of one interface make three separate injections per bean, although the context
// holds a single IRootBench.
class ZBean final : public IZBench, public IPostResolved {
public:
    ENGINE_TYPE_INLINE(ZBean, void, "Bench.ZBean")
    {
        t.Implements<IZBench, IPostResolved>();
        ENGINE_INJECT(r1);
        ENGINE_INJECT(r2);
        ENGINE_INJECT(r3);
    }
    void PostResolved() override {}
    IRootBench *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
};
// The fields name interfaces only, and a hundred ZBeans implement IZBench, so the lookup for z1
// and z2 meets many candidates where r has one.
class YBean final : public IYBench, public IPostResolved {
public:
    ENGINE_TYPE_INLINE(YBean, void, "Bench.YBean")
    {
        t.Implements<IYBench, IPostResolved>();
        ENGINE_INJECT(z1);
        ENGINE_INJECT(z2);
        ENGINE_INJECT(r);
    }
    void PostResolved() override {}
    IZBench *z1 = nullptr, *z2 = nullptr;
    IRootBench* r = nullptr;
};
// No bean has a field of type IXBench, so these beans only consume: each adds four lookups and is
// never the answer to one.
class XBean final : public IXBench, public IPostResolved {
public:
    ENGINE_TYPE_INLINE(XBean, void, "Bench.XBean")
    {
        t.Implements<IXBench, IPostResolved>();
        ENGINE_INJECT(y1);
        ENGINE_INJECT(y2);
        ENGINE_INJECT(z);
        ENGINE_INJECT(r);
    }
    void PostResolved() override {}
    IYBench *y1 = nullptr, *y2 = nullptr;
    IZBench* z = nullptr;
    IRootBench* r = nullptr;
};

// 1 root + 100 Z (3 fields) + 100 Y (3 fields) + 99 X (4 fields) = 300 beans, 996 injections.
void BM_ContextStart300Beans(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the beans, and any first-use work behind the TypeOf calls, stays off the clock.
        // What is timed starts with registration.
        state.PauseTiming();
        std::vector<std::unique_ptr<IBean>> beans;
        beans.push_back(std::make_unique<RootBean>());
        // The X beans go in ahead of the Y and Z beans they need, so registration order does not
        // follow dependency order.
        for (int i = 0; i < 99; ++i) {
            beans.push_back(std::make_unique<XBean>());
        }
        for (int i = 0; i < 100; ++i) {
            beans.push_back(std::make_unique<YBean>());
            beans.push_back(std::make_unique<ZBean>());
        }
        (void)engine::TypeOf<RootBean>(), (void)engine::TypeOf<XBean>(), (void)engine::TypeOf<YBean>(),
            (void)engine::TypeOf<ZBean>();
        // A new context for each iteration starts with no beans registered. It is declared after
        // the vector and so destroyed before it, while the raw pointers it was given still point
        // at live beans.
        auto context = engine::MakeComponent<Zumbra::BaseCorvaneContext>();
        state.ResumeTiming();

        // Registration has to finish before the first injection: an XBean is added before any
        // YBean exists in the context, so injecting in this same loop would look for beans not yet
        // there. The vector keeps ownership; the context gets raw pointers.
        for (const auto& bean : beans) {
            context->AddToSingletonContext(bean.get());
        }
        for (IBean* bean : context->SingletonBeans()) {
            context->InjectBeanFields(bean);
        }
        // Runs last, when the fields of every bean have been through injection. The PostResolved
        // bodies are empty, so this step costs only the walk and the calls.
        context->PostResolve(context->SingletonBeans());
        benchmark::DoNotOptimize(context.get());
    }
}
BENCHMARK(BM_ContextStart300Beans)->Unit(benchmark::kMicrosecond);

// ---- event bus ----
using namespace Zumbra::Velk::Common::EventController;

struct StarsListener {
    int heard = 0;
    ListenerLifetime life;
    // With CurrentStars at 1, each raise adds one to every listener's sum, which gives the handler
    // a small real effect.
    void OnStars(const PoliceEventParametrs& p) { heard += p.CurrentStars; }
};

void BM_RaiseEventTo100Listeners(benchmark::State& state)
{
    EventController<PoliceEvent, PoliceEventParametrs> controller;
    // Each listener has its own heap object because Bind takes its address and its life member;
    // stored by value, they would move when the vector grows and leave the bindings dangling.
    std::vector<std::unique_ptr<StarsListener>> listeners;
    for (int i = 0; i < 100; ++i) {
        listeners.push_back(std::make_unique<StarsListener>());
        controller.AddListener<PoliceStarsChangeEvent>(
            Listener<PoliceEventParametrs>::Bind(listeners.back().get(), &StarsListener::OnStars, listeners.back()->life),
            i % 2 == 0 ? EventContextType::Scene : EventContextType::Global);
    }
    PoliceEventParametrs parameters;
    parameters.CurrentStars = 1;
    // One raise before the counter is read keeps any first-raise allocations out of the steady
    // figure.
    controller.RaiseEvent<PoliceStarsChangeEvent>(parameters);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        controller.RaiseEvent<PoliceStarsChangeEvent>(parameters);
    }
    state.counters["allocations_per_raise"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaiseEventTo100Listeners);

// ---- pool ----
void BM_PoolTakeReturn100k(benchmark::State& state)
{
    engine::Engine engine;
    auto* pool = engine.CreateObject("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
    engine::SceneObject* bullet = engine.TemplateScene().CreateObject("Bullet");
    // Warm-up: the pool, its holder and its copy exist, the scratch buffers have their capacity.
    for (int i = 0; i < 16; ++i) {
        pool->ReturnToPool(&pool->GetFromPool(*bullet));
    }
    long long allocations = 0;
    for (auto _ : state) {
        // Read inside the iteration, around the inner loop only, so allocations made elsewhere
        // between iterations are not charged to the pool.
        const long long before = g_allocations.load();
        // One benchmark iteration is 100,000 pairs, so the reported time is for all of them: 5 ms
        // would mean 50 ns a pair.
        for (int i = 0; i < 100000; ++i) {
            engine::SceneObject& copy = pool->GetFromPool(*bullet, {1.0f, 2.0f, 3.0f}, engine::Quaternion::Identity());
            pool->ReturnToPool(&copy);
        }
        allocations += g_allocations.load() - before;
    }
    state.counters["allocations_per_100k_pairs"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PoolTakeReturn100k)->Unit(benchmark::kMillisecond);

// ---- dialer ----
using namespace Zumbra::Velk::Mission::UniversalDialing;

class RangeOwner final : public IHitReceiverManager {
public:
    ENGINE_TYPE_INLINE(RangeOwner, void, "Bench.RangeOwner") { t.Implements<IHitReceiverManager>(); }
    RangeOwner() = default;
    RangeOwner(int from, int to) : from_(from), to_(to) {}
    // The range is half open, so neighbours never share an id: 99 belongs to the owner of 0 to
    // 100, and 100 to the next one. A default-constructed owner has the range 0 to 0 and contains
    // nothing.
    bool IsContainsID(int id) const override { return id >= from_ && id < to_; }
    void Hit(int, int, float damage, DamageType, const engine::Vector3&, const engine::Vector3&) override { total_ += damage; }
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return true; }
    float total_ = 0.0f;

private:
    int from_ = 0, to_ = 0;
};
class KickOnly final : public IKickableManager {
public:
    ENGINE_TYPE_INLINE(KickOnly, void, "Bench.KickOnly") { t.Implements<IKickableManager>(); }
    // Claims every id, so a search that asked for the id without regard to the manager's kind
    // would stop here instead of at the hit receiver.
    bool IsContainsID(int) const override { return true; }
    void Kick(int, float, float, const engine::Vector3&, const engine::Vector3&) override {}
    Zumbra::Velk::Common::EntityType GetTargetType() const override { return Zumbra::Velk::Common::EntityType::PDO; }
};

void BM_DialOver30Managers(benchmark::State& state)
{
    // 15 hit receivers owning 100 ids each, interleaved with 15 managers of another kind.
    std::vector<std::unique_ptr<IDialableManager>> managers;
    // A KickOnly precedes every RangeOwner. The last owner covers 1400 to 1499, so ids 0 to 1499
    // have exactly one hit receiver each.
    for (int i = 0; i < 15; ++i) {
        managers.push_back(std::make_unique<KickOnly>());
        managers.push_back(std::make_unique<RangeOwner>(i * 100, (i + 1) * 100));
    }
    auto context = engine::MakeComponent<Zumbra::BaseCorvaneContext>();
    for (const auto& manager : managers) {
        // Recovers the concrete class before registering. The else branch relies on there being
        // just these two kinds; a third would reach the context as a null pointer.
        if (auto* owner = dynamic_cast<RangeOwner*>(manager.get())) {
            context->AddToSingletonContext(owner);
        } else {
            context->AddToSingletonContext(dynamic_cast<KickOnly*>(manager.get()));
        }
    }
    auto dialer = engine::MakeComponent<UniversalDialer>();
    // The managers are already in the context when the dialer's fields are injected, so the
    // injection can find them.
    context->AddToSingletonContext(dialer.get());
    context->InjectBeanFields(dialer.get());
    // 37 shares no factor with 1600, so the targets pass through all 1600 ids before repeating: 0,
    // 37, 74, 111, which is already the second owner's, and at step 41 the id 1517, which nobody
    // owns.
    int id = 0;
    for (auto _ : state) {
        // Ids spread over every owner, the last manager included; every 16th id belongs to nobody.
        const int target = (id++ * 37) % 1600;
        // The result is called with no check, for unowned ids too, so Dial has to yield something
        // that accepts Hit even when no manager matches.
        dialer->Dial<IHitReceiverManager>(target).Hit(target, -1, 1.0f, DamageType::Bullet, {}, {});
    }
}
BENCHMARK(BM_DialOver30Managers);

} // namespace

BENCHMARK_MAIN();
