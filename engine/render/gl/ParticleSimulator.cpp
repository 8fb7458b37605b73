/*
 * Simulates particles on the CPU and turns them into triangles for drawing. Each update refreshes
 * the state kept per effect, emits, moves and ages its particles, and last drops the state of
 * effects it was not given. Emission reads the effect's settings and its object's transform, while
 * the motion follows a style chosen once from the object's name. Building vertices only reads that
 * state, so several cameras can draw the result of one update.
 */
#include "engine/render/gl/ParticleSimulator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/render/ParticleEffect.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Only the haystack is lowered, so the needle must be passed in lower case.
bool contains(const std::string& haystack, const char* needle) {
    std::string h = haystack;
    for (char& c : h) c = char(std::tolower(static_cast<unsigned char>(c)));
    return h.find(needle) != std::string::npos;
}

constexpr float RAIN_HALF_WIDTH = 28.0f;  ///< box half-size around the viewer, world units
constexpr float RAIN_HEIGHT = 16.0f;      ///< spawn height above the viewer
constexpr float AIR_DRAG = 1.6f;          ///< confetti slow-down per second

const Color CONFETTI[] = {{1.0f, 0.22f, 0.25f}, {1.0f, 0.8f, 0.1f},  {0.2f, 0.55f, 1.0f},
                          {0.2f, 0.85f, 0.4f},  {0.95f, 0.4f, 0.9f}, {1.0f, 1.0f, 1.0f}};

}  // namespace

// The first match wins, so the order of the tests matters: "SparkRain" becomes rain.
ParticleSimulator::Style ParticleSimulator::Style::forName(const std::string& name) {
    Style s;
    if (contains(name, "rain")) {
        s.rain = true;
        s.streak = true;
    } else if (contains(name, "sweat")) {
        s.coneDegrees = 40.0f;
        s.gravity = 14.0f;
        s.upBias = 0.6f;
    } else if (contains(name, "spark")) {
        s.coneDegrees = 70.0f;
        s.gravity = 20.0f;
        s.upBias = 1.2f;
        s.streak = true;
    } else if (contains(name, "finish") || contains(name, "confetti")) {
        s.coneDegrees = 55.0f;
        s.gravity = 6.0f;
        s.upBias = 2.0f;
        s.confetti = true;
    }
    return s;
}

void ParticleSimulator::update(const std::vector<ParticleEffect*>& effects, double now, const Vec3& viewer) {
    for (auto& [id, s] : states_) s.seen = false;
    for (ParticleEffect* e : effects) {
        // Style and seed are set on first sight only; renaming the object later does not change
        // its style.
        auto [it, fresh] = states_.try_emplace(e->id());
        State& s = it->second;
        s.seen = true;
        if (fresh) {
            s.style = Style::forName(e->gameObject().name());
            s.rng.seed(uint32_t(e->id() * 2654435761u));
            s.lastTime = now;
        }
        // The first update yields 0, as does time running backwards. A gap of 2 s counts as 0.1 s,
        // so particles do not leap after a stall.
        const float dt = float(std::clamp(now - s.lastTime, 0.0, 0.1));
        s.lastTime = now;

        const bool playing = e->isPlaying();
        // A burst is due when playing begins, when the cycle number changes, or when the time
        // falls back within the same cycle number.
        const bool newCycle =
            playing && (!s.wasPlaying || e->cycle() != s.lastCycle || e->time() < s.lastCycleTime);
        if (newCycle && e->burstCount > 0) emit(*e, s, e->burstCount, viewer);
        if (playing && dt > 0.0f) {
            // At 30 per second and steps of 1/60 s this adds 0.5 each update, so one particle
            // leaves every second update instead of none.
            s.carry += std::max(e->emissionRate, 0.0f) * dt;
            const int n = int(s.carry);
            s.carry -= float(n);
            if (n > 0) emit(*e, s, n, viewer);
        } else if (!playing) {
            // A restart must not inherit a leftover fraction. Particles already alive still move
            // and age below.
            s.carry = 0.0f;
        }
        s.wasPlaying = playing;
        s.lastCycle = e->cycle();
        s.lastCycleTime = e->time();

        for (Particle& p : s.particles) {
            p.age += dt;
            p.vel.y -= s.style.gravity * dt;
            if (s.style.confetti) p.vel *= std::max(0.0f, 1.0f - AIR_DRAG * dt);
            p.pos += p.vel * dt;
        }
        const bool rain = s.style.rain;
        // Rain also ends below world height y = 0, however much life it has left.
        std::erase_if(s.particles, [rain](const Particle& p) { return p.age >= p.life || (rain && p.pos.y < 0.0f); });
    }
    std::erase_if(states_, [](const auto& kv) { return !kv.second.seen; });
}

void ParticleSimulator::emit(const ParticleEffect& e, State& s, int count, const Vec3& viewer) {
    const Transform& t = e.gameObject().transform();
    const Vec3 origin = t.position();
    const Vec3 scale = t.lossyScale();
    const float k = std::max(e.scale, 0.0f) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const Vec3 fwd = t.forward();
    // Crossing with an up vector nearly parallel to forward would give almost zero, so steep
    // directions use the right vector instead.
    Vec3 side = glm::cross(std::abs(fwd.y) > 0.9f ? VEC_RIGHT : VEC_UP, fwd);
    side = vecNormalized(side);
    const Vec3 up2 = glm::cross(fwd, side);
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    const float cone = std::tan(std::clamp(s.style.coneDegrees, 0.0f, 89.0f) * DEG2RAD);
    // The check comes before the subtraction because size_t would wrap round to a huge number.
    const size_t room = MAX_PER_EFFECT > s.particles.size() ? MAX_PER_EFFECT - s.particles.size() : 0;
    count = std::min(count, int(room));
    for (int i = 0; i < count; ++i) {
        Particle p;
        // Life varies from 0.8 to 1.2 times the setting; the lower bound keeps it above zero for
        // the division in appendVertices.
        p.life = std::max(e.lifetime, 0.01f) * (0.8f + 0.4f * u01(s.rng));
        p.size = std::max(e.startSize, 0.0f) * k * (0.7f + 0.6f * u01(s.rng));
        p.color = e.startColor;
        p.phase = u01(s.rng) * 2.0f * PI;
        const float speed = std::max(e.startSpeed, 0.0f) * k;
        if (s.style.rain) {
            // Drops start 9.6 to 22.4 units above the viewer (16 times 0.6 to 1.4), so they do not
            // fall as one sheet.
            p.pos = viewer + Vec3((u01(s.rng) * 2.0f - 1.0f) * RAIN_HALF_WIDTH, RAIN_HEIGHT * (0.6f + 0.8f * u01(s.rng)),
                                  (u01(s.rng) * 2.0f - 1.0f) * RAIN_HALF_WIDTH);
            p.vel = Vec3(1.5f, -std::max(speed, 1.0f), 0.5f);
            p.size = std::max(e.startSize, 0.01f);
        } else {
            const float a = u01(s.rng) * 2.0f * PI;
            // The square root spreads directions evenly over the cone's disc; without it they
            // would crowd round the axis.
            const float r = std::sqrt(u01(s.rng)) * cone;
            Vec3 dir = fwd + (side * std::cos(a) + up2 * std::sin(a)) * r;
            dir.y += s.style.upBias;
            p.pos = origin;
            p.vel = vecNormalized(dir) * speed * (0.75f + 0.5f * u01(s.rng));
        }
        if (s.style.confetti) {
            // The factor stays below 6, so even a draw of exactly 1 gives index 5, the last
            // colour.
            const Color& c = CONFETTI[size_t(u01(s.rng) * 5.999f)];
            p.color = Color(c.r, c.g, c.b, e.startColor.a);
        }
        s.particles.push_back(p);
    }
}

// Writes six vertices of ten floats per particle, the layout that SceneRenderer's particle vertex
// array expects.
void ParticleSimulator::appendVertices(const Vec3& cameraPos, const Vec3& cameraRight, const Vec3& cameraUp,
                                       std::vector<float>& out) const {
    auto vertex = [&out](const Vec3& p, const Color& c, float u, float v, float square) {
        out.insert(out.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v, square});
    };
    for (const auto& [id, s] : states_) {
        const float square = s.style.confetti ? 1.0f : 0.0f;
        for (const Particle& p : s.particles) {
            Color c = p.color;
            // Fade out over the last quarter of a particle's life.
            const float left = 1.0f - p.age / p.life;
            // With an eighth of its life left a particle has half its alpha; above a quarter the
            // clamp holds it at full.
            c.a *= std::clamp(left * 4.0f, 0.0f, 1.0f);
            const float h = p.size * 0.5f;
            Vec3 right = cameraRight * h;
            Vec3 up = cameraUp * h;
            if (s.style.streak && glm::length(p.vel) > 1e-3f) {
                // Stretch along the velocity as seen from the camera.
                const Vec3 toCam = vecNormalized(cameraPos - p.pos);
                // Taking out the part of the velocity that points at the camera leaves the
                // direction seen on screen.
                const Vec3 along = vecNormalized(p.vel - toCam * glm::dot(p.vel, toCam));
                up = along * std::max(h, glm::length(p.vel) * 0.02f);
                right = vecNormalized(glm::cross(along, toCam)) * h;
            } else if (s.style.confetti) {
                const float spin = p.age * 9.0f + p.phase;
                const float cs = std::cos(spin), sn = std::sin(spin);
                const Vec3 r2 = right * cs + up * sn;
                // The height shrinks to between 0.35 and 1 of its size as it spins, which looks
                // like a square tumbling in depth.
                up = (up * cs - right * sn) * (0.35f + 0.65f * std::abs(std::sin(spin * 0.7f)));
                right = r2;
            }
            const Vec3 a = p.pos - right - up, b = p.pos + right - up, cc = p.pos + right + up, d = p.pos - right + up;
            vertex(a, c, 0, 0, square);
            vertex(b, c, 1, 0, square);
            vertex(cc, c, 1, 1, square);
            vertex(a, c, 0, 0, square);
            vertex(cc, c, 1, 1, square);
            vertex(d, c, 0, 1, square);
        }
    }
}

size_t ParticleSimulator::particleCount() const {
    size_t n = 0;
    for (const auto& [id, s] : states_) n += s.particles.size();
    return n;
}

}  // namespace engine
