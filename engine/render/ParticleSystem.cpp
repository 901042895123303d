/*
 * Simulates and draws particles. The rate, the bursts and both Emit calls all go through EmitOne,
 * which applies the particle limit; Advance then ages and moves the particles, and Render draws
 * each as a sprite quad. Positions and velocities are stored in the simulation space and turned
 * into world positions only when read. Two flags hold the state: _emitting means the system's own
 * emission runs, while _playing lasts until the last particle has gone. Awake has to seed the
 * random state before anything is emitted.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/InputFile.h"
#include "engine/render/RenderContext.h"

namespace engine {

namespace {
// World units per second squared, scaled by gravityModifier.
constexpr float GRAVITY = 9.81f;
// Above this, a content slip (max particles in the millions) would eat the memory.
constexpr int PARTICLE_LIMIT = 100000;

// Made on first use and then shared by every system that has no sprite, or a sprite without a
// texture.
const Sprite& DefaultDot() {
    static const std::shared_ptr<Sprite> dot =
        Sprite::FromShape("softGlow", 32, Color::white(), 32);
    return *dot;
}
}  // namespace

// A single number gives a fixed value. A pair may come in either order: [3, 1] reads as 1 to 3.
// Anything else is reported and leaves the value as it was.
void FieldTraits<MinMaxFloat>::Read(MinMaxFloat& v, const Json& j, LoadContext& ctx) {
    float f[2] = {0, 0};
    if (j.is_number()) {
        v = MinMaxFloat(j.get<float>());
    } else if (ReadFloats(j, f, 2, 2)) {
        v = MinMaxFloat(std::min(f[0], f[1]), std::max(f[0], f[1]));
    } else {
        ContentFieldError(ctx, "expected a number or [min, max], got " + JsonExcerpt(j));
    }
}

const std::vector<std::pair<const char*, ParticleSystemSimulationSpace>>*
EnumNames<ParticleSystemSimulationSpace>::Table() {
    static const std::vector<std::pair<const char*, ParticleSystemSimulationSpace>> t{
        {"Local", ParticleSystemSimulationSpace::Local},
        {"World", ParticleSystemSimulationSpace::World}};
    return &t;
}

const std::vector<std::pair<const char*, ParticleSystemShapeType>>*
EnumNames<ParticleSystemShapeType>::Table() {
    static const std::vector<std::pair<const char*, ParticleSystemShapeType>> t{
        {"Point", ParticleSystemShapeType::Point},
        {"Circle", ParticleSystemShapeType::Circle},
        {"Cone", ParticleSystemShapeType::Cone}};
    return &t;
}

void ParticleSystem::MainModule::Reflect(StructBuilder<MainModule>& b) {
    b.Field("duration", &MainModule::duration)
        .Field("loop", &MainModule::loop)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startColor", &MainModule::startColor)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("maxParticles", &MainModule::maxParticles)
        .Field("playOnAwake", &MainModule::playOnAwake);
}
void ParticleSystem::EmissionModule::Reflect(StructBuilder<EmissionModule>& b) {
    b.Field("enabled", &EmissionModule::enabled)
        .Field("rateOverTime", &EmissionModule::rateOverTime)
        .Field("bursts", &EmissionModule::bursts);
}
void ParticleSystem::ShapeModule::Reflect(StructBuilder<ShapeModule>& b) {
    b.Field("enabled", &ShapeModule::enabled)
        .Field("shapeType", &ShapeModule::shapeType)
        .Field("radius", &ShapeModule::radius)
        .Field("angle", &ShapeModule::angle);
}
void ParticleSystem::ColorOverLifetimeModule::Reflect(StructBuilder<ColorOverLifetimeModule>& b) {
    b.Field("enabled", &ColorOverLifetimeModule::enabled)
        .Field("color", &ColorOverLifetimeModule::color);
}
void ParticleSystem::SizeOverLifetimeModule::Reflect(StructBuilder<SizeOverLifetimeModule>& b) {
    b.Field("enabled", &SizeOverLifetimeModule::enabled)
        .Field("start", &SizeOverLifetimeModule::start)
        .Field("end", &SizeOverLifetimeModule::end);
}

void ParticleSystem::Reflect(TypeBuilder& t) {
    t.Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("randomSeed", &ParticleSystem::randomSeed);
    t.Operation("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::PlayAll));
    t.Operation("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopAll));
}

ParticleSystem::ParticleSystem() {
    _children.reserve(4);
}

// A non-zero randomSeed makes the random sequence repeat from run to run; with 0 the instance id
// is mixed in, so that systems differ from one another.
void ParticleSystem::Awake() {
    _rng = randomSeed != 0 ? randomSeed
                           : 0x9E3779B9u ^ static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
    // xorshift never leaves a state of 0, and every draw would then be 0.
    if (_rng == 0) _rng = 1;
    if (main.playOnAwake) Play(false);
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and independent of the game's own random stream.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(_rng >> 8) / 16777216.0f;
}

// Collects into the _children member so that its storage is reused between calls. `f` must not
// start another walk with children on the same system, as that would clear the list being walked.
// Without a game object only this system is visited.
template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren || !HasGameObject()) {
        f(*this);
        return;
    }
    _children.clear();
    gameObject().GetComponentsInChildren(_children, true);
    for (ParticleSystem* p : _children) f(*p);
    _children.clear();
}

// Reserves room up front so that emitting does not reallocate in the middle of play. A negative
// maxParticles counts as 0, and the storage never shrinks here.
void ParticleSystem::EnsureCapacity() {
    int cap = std::clamp(main.maxParticles, 0, PARTICLE_LIMIT);
    if (_particles.capacity() < static_cast<size_t>(cap))
        _particles.reserve(static_cast<size_t>(cap));
}

// A system that is already emitting is left alone, so a repeated Play does not restart it. One
// that has stopped emitting but still has live particles starts its clock again and keeps them.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        p.EnsureCapacity();
        if (p._playing && p._emitting) return;
        p._playing = p._emitting = true;
        // Advance walks the bursts with one index and stops at the first that is not yet due, so
        // they must be in time order.
        std::sort(p.emission.bursts.begin(), p.emission.bursts.end(),
                  [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
        p._time = 0;
        p._emitAccumulator = 0;
        p._nextBurst = 0;
    });
}

// Without `clear` the live particles play out, and Advance ends the playing state once the last
// has died. With it the system stops at once.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
        p._emitting = false;
        if (clear) p._particles.clear();
        p._playing = !p._particles.empty();
    });
}

// Removes the particles but leaves the clock and both flags alone, so a system that is emitting
// carries on.
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p._particles.clear(); });
}

// Works on a stopped system too, and does not turn on its rate or bursts. Requests beyond the
// particle limit are dropped.
void ParticleSystem::Emit(int count) {
    EnsureCapacity();
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    EnsureCapacity();
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

// The order matters: the shape gives a local start, the start values are drawn, the result is
// moved to world space if needed, and only then do the caller's overrides apply. When the system
// is full the new particle is dropped; no live one is replaced.
void ParticleSystem::EmitOne(const EmitParams* params) {
    if (static_cast<int>(_particles.size()) >= std::clamp(main.maxParticles, 0, PARTICLE_LIMIT))
        return;
    Particle p;
    // Shape: start point and direction in the object's local space.
    Vector3 dir{0, 1, 0};
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Point: {
                float a = Random01() * 2 * PI;
                dir = {std::cos(a), std::sin(a), 0};
                break;
            }
            case ParticleSystemShapeType::Circle: {
                // The square root spreads particles evenly over the disc. Half the radius encloses
                // a quarter of the area, and the root falls below 0.5 for just a quarter of the
                // draws.
                float a = Random01() * 2 * PI, r = shape.radius * std::sqrt(Random01());
                dir = {std::cos(a), std::sin(a), 0};
                p.position = dir * r;
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // The angle is measured to either side of straight up: 25 gives directions from
                // -25 to 25 degrees. The start points lie on a line that reaches `radius` to each
                // side.
                float a = (Random01() * 2 - 1) * shape.angle * DEG2RAD;
                dir = {-std::sin(a), std::cos(a), 0};
                p.position = Vector3{(Random01() * 2 - 1) * shape.radius, 0, 0};
                break;
            }
        }
    }
    p.velocity = dir * Range(main.startSpeed);
    p.size = Range(main.startSize);
    // Kept above zero because Render divides the age by it.
    p.lifetime = std::max(Range(main.startLifetime), 1e-3f);
    p.color = main.startColor;
    bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    // World particles take the object's transform once, at birth, and do not follow it afterwards.
    // Local ones stay untransformed here and follow the object through GetParticleWorldPosition.
    if (world && HasGameObject()) {
        const Transform& t = transform();
        p.position = t.TransformPoint(p.position);
        p.velocity = t.TransformDirection(p.velocity);
    }
    if (params) {
        // Given positions and velocities are in the simulation space, as the emitter's own.
        if (params->applyPosition) p.position = params->position;
        if (params->applyVelocity) p.velocity = params->velocity;
        if (params->applyStartColor) p.color = params->startColor;
        if (params->applyStartSize) p.size = params->startSize;
        if (params->applyStartLifetime) p.lifetime = std::max(params->startLifetime, 1e-3f);
    }
    _particles.push_back(p);
    if (!_playing) _playing = true;  // emitted particles play out even when the system was stopped
}

// Emission comes before movement, so a particle born in this step also ages and moves by the whole
// step. Particles are still moved after emission has ended.
void ParticleSystem::Advance(double deltaTime) {
    const float dt = static_cast<float>(deltaTime);
    if (_playing && _emitting) {
        _time += dt;
        if (emission.enabled) {
            // The fraction left over is carried to the next step. At a rate of 10 and steps of
            // 0.25 s, the first step emits 2 and keeps 0.5, and the second emits 3.
            _emitAccumulator += emission.rateOverTime * dt;
            int n = static_cast<int>(_emitAccumulator);
            _emitAccumulator -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) EmitOne(nullptr);
            // Runs before the clock wraps below, so bursts due at the end of a cycle fire before
            // the index returns to 0. A burst at time 0 fires on the first step.
            while (_nextBurst < emission.bursts.size() &&
                   emission.bursts[_nextBurst].time <= _time) {
                for (int i = 0; i < emission.bursts[_nextBurst].count; ++i) EmitOne(nullptr);
                ++_nextBurst;
            }
        }
        if (_time >= main.duration) {
            // Keeps the overshoot, so a loop does not drift: with a duration of 5, time 5.1
            // becomes 0.1. The check for a positive duration keeps fmod from dividing by zero and
            // turning the clock into NaN; such a system emits for one step and ends.
            if (main.loop && main.duration > 0) {
                _time = std::fmod(_time, main.duration);
                _nextBurst = 0;
            } else {
                _emitting = false;
            }
        }
    }
    // Already multiplied by the step, so it is a change of velocity. With a modifier of 1 and a
    // step of 0.1 s, each particle loses 0.981 of upward speed, and its position then moves with
    // the new velocity.
    const Vector3 gravity{0, -GRAVITY * main.gravityModifier * dt, 0};
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal costs the same wherever it happens. The
            // index stays put, as the particle moved here has not been advanced yet.
            p = _particles.back();  // order among particles does not matter
            _particles.pop_back();
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ++i;
    }
    // Checked after the removals, so playing ends in the same step in which the last particle
    // dies.
    if (!_emitting && _particles.empty()) _playing = false;
}

// An index out of range gives a default particle instead of failing.
ParticleSystem::Particle ParticleSystem::GetParticle(int index) const {
    if (index < 0 || index >= particleCount()) return {};
    return _particles[static_cast<size_t>(index)];
}

// An index out of range gives the object's own position, or the origin when there is no object.
Vector3 ParticleSystem::GetParticleWorldPosition(int index) const {
    if (index < 0 || index >= particleCount())
        return HasGameObject() ? transform().position() : Vector3{};
    const Vector3 p = _particles[static_cast<size_t>(index)].position;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World || !HasGameObject()) return p;
    return transform().TransformPoint(p);
}

// The box runs around the particle centres and is then widened by half the largest start size.
// Centres at x 0 and 4 with a largest size of 1 give a middle of 2 and a half width of 2.5. The
// depth is that of the first particle; with no particles the box is a point at the object.
Bounds ParticleSystem::bounds() const {
    if (_particles.empty()) return {transform().position(), {}};
    Vector3 lo = GetParticleWorldPosition(0), hi = lo;
    float maxSize = 0;
    for (int i = 0; i < particleCount(); ++i) {
        Vector3 w = GetParticleWorldPosition(i);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), lo.z};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), hi.z};
        maxSize = std::max(maxSize, _particles[static_cast<size_t>(i)].size);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3{maxSize / 2, maxSize / 2, 0}};
}

void ParticleSystem::Render(RenderContext& ctx) {
    if (_particles.empty()) return;
    const Sprite& s = sprite && sprite->texture() ? *sprite : DefaultDot();
    // Particles differ in size, so each takes the sprite's picture for its own.
    const Texture2D* drawing = nullptr;
    // Kept from one particle to the next, so the context is asked again only when the chosen
    // picture changes.
    SDL_Texture* tex = nullptr;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    // World particles keep their size whatever the object's scale; only local ones grow and shrink
    // with it.
    const Vector3 scale = local ? transform().lossyScale() : Vector3::one();
    for (int i = 0; i < particleCount(); ++i) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        // Runs from 0 at birth to just under 1, since Advance removes a particle whose age reaches
        // its lifetime.
        float life = p.age / p.lifetime;
        Color c = p.color;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(life);
        float size = p.size;
        if (sizeOverLifetime.enabled)
            size *= Mathf::LerpUnclamped(sizeOverLifetime.start, sizeOverLifetime.end, life);
        // Particles that would not show are skipped before any texture is looked up.
        if (c.a <= 0 || size <= 0) continue;
        SDL_FPoint centre = ctx.WorldToPixel(GetParticleWorldPosition(i));
        // Half the drawn width in pixels: size 2 at scale 1 and 50 pixels per unit gives 50, for a
        // quad 100 wide. The absolute value keeps a mirrored object from producing a negative
        // width.
        float hx = size * std::abs(scale.x) * 0.5f * ctx.pixelsPerUnit();
        float hy = size * std::abs(scale.y) * 0.5f * ctx.pixelsPerUnit();
        const Sprite::Source from = s.SourceFor(2 * hx, 2 * hy);
        if (from.texture != drawing) {
            drawing = from.texture;
            tex = ctx.GetTexture(*drawing);
        }
        // `drawing` is remembered even when there is no texture for it, so the particles that
        // follow with the same picture are skipped without asking again.
        if (!tex) continue;
        const Rect a = from.rect;
        const SDL_Rect source{static_cast<int>(a.x), static_cast<int>(a.y),
                              static_cast<int>(a.width), static_cast<int>(a.height)};
        ctx.DrawRect(tex, source, {centre.x - hx, centre.y - hy, 2 * hx, 2 * hy},
                     RenderContext::ToSdl(c), material());
    }
}

RONDO_REGISTER(ParticleSystem);

}  // namespace engine
