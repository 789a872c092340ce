// Particle systems: the JSON description, the simulation on the engine's own generator.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include "json_fields.h"
#include "gx/draw.h"
#include "internal.h"

namespace gx {

// One parsed description, shared read-only by the Sparks objects made from the same path. The
// values here stand in for fields the JSON lacks. The two-element arrays differ in meaning: life
// and speed are the ends of a random range, angle is a centre and a spread in degrees, and rgba is
// the colour at birth and at the end of life.
struct SparkDesc {
    std::string image, cell;
    double duration = -1;  // -1 = endless
    double rate = 10;
    int max = 100;
    double life[2] = {1, 1}, speed[2] = {0, 0}, angle[2] = {0, 0};
    Pt gravity, posVar;
    float size[2] = {8, 8};
    float rgba[2][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
};

namespace {

using nlohmann::json;

// Leaves `out` alone when the key is missing, no array or too short, so the caller's defaults
// survive. Elements are judged one by one: [50, "x"] sets the first and keeps the default of the
// second.
void Pair(const json& j, const char* key, double out[2]) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2) return;
    for (int i = 0; i < 2; ++i)
        if ((*it)[i].is_number()) out[i] = std::clamp((*it)[i].get<double>(), -1e7, 1e7);
}

std::shared_ptr<const SparkDesc> ParseSparks(const std::string& where, const std::string& bytes) {
    json j = json_fields::ParseCapped(bytes, where);
    if (j.is_discarded() || !j.is_object()) {
        Log("Sparks: %s is not a JSON object", where.c_str());
        return nullptr;
    }
    // value() throws when a key is present with the wrong type, so "rate": "fast" rejects the
    // whole description, while the fields read through Pair merely keep their defaults.
    try {
        if (j.value("kind", std::string("sparks")) != "sparks") {
            Log("Sparks: %s is not a particle description", where.c_str());
            return nullptr;
        }
        auto d = std::make_shared<SparkDesc>();
        d->image = j.value("image", std::string());
        d->cell = j.value("cell", std::string());
        d->duration = std::clamp(j.value("duration", -1.0), -1.0, 1e7);
        d->rate = std::clamp(j.value("rate", 10.0), 0.0, 1e6);
        // Clamped while still a double, because casting an out-of-range number to int is
        // undefined; the limit also bounds the reserve in Create.
        d->max = static_cast<int>(std::clamp(j.value("max", 100.0), 0.0, 100000.0));
        Pair(j, "life", d->life);
        Pair(j, "speed", d->speed);
        Pair(j, "angle", d->angle);
        double g[2] = {0, 0}, pv[2] = {0, 0}, sz[2] = {8, 8};
        Pair(j, "gravity", g);
        Pair(j, "posVar", pv);
        Pair(j, "size", sz);
        d->gravity = {static_cast<float>(g[0]), static_cast<float>(g[1])};
        d->posVar = {static_cast<float>(pv[0]), static_cast<float>(pv[1])};
        d->size[0] = static_cast<float>(sz[0]);
        d->size[1] = static_cast<float>(sz[1]);
        if (d->life[0] < 0) d->life[0] = 0;
        // A reversed range collapses to its first value: [3, 1] becomes [3, 3].
        if (d->life[1] < d->life[0]) d->life[1] = d->life[0];
        auto rgba = j.find("rgba");
        if (rgba != j.end() && rgba->is_array()) {
            for (size_t k = 0; k < 2 && k < rgba->size(); ++k) {
                const json& c = (*rgba)[k];
                if (!c.is_array()) continue;
                for (size_t i = 0; i < 4 && i < c.size(); ++i)
                    if (c[i].is_number())
                        d->rgba[k][i] = static_cast<float>(std::clamp(c[i].get<double>(), 0.0, 255.0));
            }
        }
        return d;
    } catch (const std::exception& e) {
        Log("Sparks: %s has a bad field (%s)", where.c_str(), e.what());
        return nullptr;
    }
}

struct DescCache {
    uint64_t generation = 0;
    std::map<std::string, std::shared_ptr<const SparkDesc>> byPath;
};

DescCache& Cache() {
    static DescCache c;
    return c;
}

double Between(const double r[2]) {
    return r[0] + (r[1] - r[0]) * detail::Unit();
}

}  // namespace

Sparks* Sparks::Create(const std::string& file) {
    std::string full = Assets::Resolve(file);
    if (full.empty()) return nullptr;  // a missing particle file is tolerated by the callers
    DescCache& c = Cache();
    // A new asset generation empties the cache. Systems already running keep their old description
    // through their own shared_ptr.
    if (c.generation != detail::AssetsGeneration()) {
        c.byPath.clear();
        c.generation = detail::AssetsGeneration();
    }
    std::shared_ptr<const SparkDesc> desc;
    auto hit = c.byPath.find(full);
    if (hit != c.byPath.end()) {
        desc = hit->second;
    } else {
        auto bytes = Assets::Read(full);
        if (!bytes) return nullptr;
        desc = ParseSparks(full, *bytes);
        if (!desc) return nullptr;
        c.byPath[full] = desc;
    }
    auto* s = new Sparks();
    s->desc_ = desc;
    // SelfUpdate never lets live_ grow past max, so adding sparks does not reallocate.
    s->live_.reserve(static_cast<size_t>(desc->max));
    s->Defer();
    return s;
}

Sparks::~Sparks() = default;

// The end of emission is not enough: sparks still alive must die out first. An endless system can
// finish only after StopEmitting.
bool Sparks::Finished() const {
    bool emitDone = !emitting_ || (desc_->duration >= 0 && elapsed_ >= desc_->duration);
    return emitDone && live_.empty();
}

void Sparks::StopEmitting() {
    emitting_ = false;
}

void Sparks::Rewind() {
    live_.clear();  // keeps its capacity
    elapsed_ = 0;
    emitAcc_ = 0;
    emitting_ = true;
    autoRemove_ = false;
}

void Sparks::SelfUpdate(float dtf) {
    const SparkDesc& d = *desc_;
    double dt = dtf;
    // Age and move the live sparks; the dead ones go (order does not matter for drawing additive sparks).
    for (size_t i = 0; i < live_.size();) {
        Spark& s = live_[i];
        s.age += dtf;
        if (s.age >= s.life) {
            // The last spark fills the gap and i stays put, since the moved spark has not been
            // updated in this pass yet.
            live_[i] = live_.back();
            live_.pop_back();
            continue;
        }
        s.vel += d.gravity * dtf;
        s.pos += s.vel * dtf;
        ++i;
    }
    // Decided before elapsed_ advances, so the step that crosses the duration still emits for its
    // whole dt. A duration of 0 emits nothing.
    bool emit = emitting_ && (d.duration < 0 || elapsed_ < d.duration);
    elapsed_ += dt;
    if (emit) {
        // The fraction carries over: rate 10 with dt 0.25 adds 2.5, which gives two sparks now and
        // leaves 0.5 for the next step.
        emitAcc_ += d.rate * dt;
        while (emitAcc_ >= 1.0) {
            emitAcc_ -= 1.0;
            // At the cap the due spark is dropped, not saved up, so no burst follows when room
            // appears.
            if (static_cast<int>(live_.size()) >= d.max) continue;
            Spark s;
            // The random draws run in a fixed order: x, y, angle, speed, life. Changing it gives
            // different sparks for the same generator state.
            s.pos = {static_cast<float>(d.posVar.x * detail::Signed()),
                     static_cast<float>(d.posVar.y * detail::Signed())};
            double dir = (d.angle[0] + d.angle[1] * detail::Signed()) * M_PI / 180.0;  // clockwise from up
            double speed = Between(d.speed);
            s.vel = {static_cast<float>(speed * std::sin(dir)), static_cast<float>(speed * std::cos(dir))};
            s.life = static_cast<float>(Between(d.life));
            s.size0 = d.size[0];
            s.size1 = d.size[1];
            if (s.life > 0) live_.push_back(s);
        }
    }
    if (autoRemove_ && Finished() && Parent()) Detach(true);
}

void Sparks::ColorAt(const Spark& s, uint8_t out[4]) const {
    // Linear blend over the life: alpha going from 255 to 0, at age 0.5 of life 2, has k = 0.25
    // and gives 191.
    float k = s.life > 0 ? std::clamp(s.age / s.life, 0.f, 1.f) : 1.f;
    for (int i = 0; i < 4; ++i) {
        float v = desc_->rgba[0][i] + (desc_->rgba[1][i] - desc_->rgba[0][i]) * k;
        out[i] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
    }
}

Image* Sparks::Texture() const {
    if (!textureResolved_) {
        // Set before the lookup, so a failed one is not repeated at each call. The named cell goes
        // first, and the image file is used only when that yields nothing.
        textureResolved_ = true;
        if (!desc_->cell.empty())
            if (const Cell* c = CellBook::Find(desc_->cell)) texture_ = c->image;
        if (!texture_ && !desc_->image.empty()) texture_ = ImageStore::Load(desc_->image);
    }
    return texture_.get();
}

}  // namespace gx
