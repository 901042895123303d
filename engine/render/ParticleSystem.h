#pragma once
// Particles: a main module (duration, looping, start lifetime / speed / size / colour, gravity,
// simulation space, max particles, play on awake), emission over time and in bursts, a point,
// circle or cone shape, colour and size over lifetime. Child systems (particle systems on
// child objects) follow Play / Stop / Clear when asked to. Storage is sized to maxParticles
// when playing starts, so simulating and drawing allocate nothing.

#include <memory>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// A number drawn uniformly from [min, max] for each particle; content writes 3 or [2, 4].
struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};
template <>
struct FieldTraits<MinMaxFloat> {
    static constexpr bool HAS_REFS = false;
    static void Read(MinMaxFloat& v, const Json& j, LoadContext& ctx);
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Point, Circle, Cone };
template <>
struct EnumNames<ParticleSystemSimulationSpace> {
    static const std::vector<std::pair<const char*, ParticleSystemSimulationSpace>>* Table();
};
template <>
struct EnumNames<ParticleSystemShapeType> {
    static const std::vector<std::pair<const char*, ParticleSystemShapeType>>* Table();
};

struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Reflect(StructBuilder<ParticleBurst>& b) {
        b.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
    }
};

class ParticleSystem final : public Renderer {
    RONDO_OBJECT(ParticleSystem, Renderer)
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        MinMaxFloat startLifetime{5};
        MinMaxFloat startSpeed{5};
        MinMaxFloat startSize{1};
        Color startColor = Color::white();
        float gravityModifier = 0;  // times 9.81 units/s^2 downwards
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        static void Reflect(StructBuilder<MainModule>& b);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<ParticleBurst> bursts;
        static void Reflect(StructBuilder<EmissionModule>& b);
    };
    // Circle and cone emit in the object's xy plane; a cone opens around the object's up axis.
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;
        float angle = 25;  // cone half-angle, degrees
        static void Reflect(StructBuilder<ShapeModule>& b);
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
        static void Reflect(StructBuilder<ColorOverLifetimeModule>& b);
    };
    // Linear from `start` to `end` times the start size.
    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1, end = 0;
        static void Reflect(StructBuilder<SizeOverLifetimeModule>& b);
    };

    // Emit(params, count): the set fields replace the system's start values.
    struct EmitParams {
        Vector3 position;
        Vector3 velocity;
        Color startColor;
        float startSize = 1, startLifetime = 1;
        bool applyPosition = false, applyVelocity = false, applyStartColor = false;
        bool applyStartSize = false, applyStartLifetime = false;
        void SetPosition(Vector3 p) {
            position = p;
            applyPosition = true;
        }
        void SetVelocity(Vector3 v) {
            velocity = v;
            applyVelocity = true;
        }
    };

    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        Color color;
        float size = 1, lifetime = 1, age = 0;
    };

    ParticleSystem();

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    std::shared_ptr<Sprite> sprite;  // null: a soft round dot
    uint32_t randomSeed = 0;         // 0: derived from the object, still the same every run

    void Play(bool withChildren = true);
    // Stops emitting; the particles alive play out unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Play and Stop with children, for events bound in content.
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Particle `index`; a default particle for an index out of range.
    Particle GetParticle(int index) const;
    // World position of particle `index` (the system's position for an index out of range).
    Vector3 GetParticleWorldPosition(int index) const;
    float time() const { return _time; }

    Bounds bounds() const override;
    void Advance(double deltaTime) override;
    void Render(RenderContext& ctx) override;
    void Awake() override;

    static void Reflect(TypeBuilder& t);

private:
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void EmitOne(const EmitParams* params);
    float Random01();
    float Range(const MinMaxFloat& r) { return r.min + (r.max - r.min) * Random01(); }
    void EnsureCapacity();

    std::vector<Particle> _particles;
    std::vector<ParticleSystem*> _children;  // scratch, reused
    bool _playing = false, _emitting = false;
    float _time = 0;
    float _emitAccumulator = 0;
    size_t _nextBurst = 0;
    uint32_t _rng = 0;
};

}  // namespace engine
