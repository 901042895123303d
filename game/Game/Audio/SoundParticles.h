#pragma once
// The scene's particles that sound players with a visual effect play at their place (the
// positioned particles, a layer above the sounds). Current() is the service in force, found
// through the lookup that the service's class provides; null while there is none.

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

class SoundParticles {
public:
    SoundParticles(const SoundParticles&) = delete;
    SoundParticles& operator=(const SoundParticles&) = delete;

    static SoundParticles* Current() { return _lookup ? _lookup() : nullptr; }
    // The service class's static initialiser sets how Current() finds it.
    using Lookup = SoundParticles* (*)();
    static bool Provide(Lookup lookup) {
        _lookup = lookup;
        return true;
    }

    virtual void Register(engine::Transform& anchor,
                          const engine::ParticleSystem& particlesTemplate) = 0;
    virtual void Unregister(engine::Transform& anchor) = 0;
    virtual void Play(engine::Transform& anchor) = 0;
    virtual void Play(engine::Transform& anchor, double clock) = 0;

protected:
    SoundParticles() = default;
    ~SoundParticles() = default;

private:
    static inline Lookup _lookup = nullptr;
};
