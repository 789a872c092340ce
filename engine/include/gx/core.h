// Core types of the engine layer: points, boxes, colours, reference counting, the log.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace gx {

struct Pt {
    float x = 0, y = 0;
    Pt() = default;
    Pt(float x_, float y_) : x(x_), y(y_) {}
    Pt operator+(Pt o) const { return {x + o.x, y + o.y}; }
    Pt operator-(Pt o) const { return {x - o.x, y - o.y}; }
    Pt operator*(float k) const { return {x * k, y * k}; }
    Pt operator/(float k) const { return {x / k, y / k}; }
    Pt& operator+=(Pt o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Pt& operator-=(Pt o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
    float Len() const { return std::sqrt(x * x + y * y); }
    float Dist(Pt o) const { return (*this - o).Len(); }
};

struct Extent {
    float w = 0, h = 0;
    bool operator==(const Extent& o) const { return w == o.w && h == o.h; }
};

// Rectangles include all four edges.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    // Without short-circuits: one branch for the caller instead of four hard-to-predict ones.
    bool Contains(Pt p) const {
        return (int(p.x >= x) & int(p.x <= x + w) & int(p.y >= y) & int(p.y <= y + h)) != 0;
    }
    bool Intersects(const Box& o) const {
        return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
    }
};

struct Rgb {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Intrusive reference counting. A freshly made object is deferred: it is released when
// DeferPool::Drain() runs at the end of the frame unless something retained it first.
class Counted {
  public:
    Counted() = default;
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    void Retain() { ++refs_; }
    void Release();    // deletes at zero
    Counted* Defer();  // one release at the next DeferPool::Drain()
    int Refs() const { return refs_; }

  protected:
    virtual ~Counted() = default;

  private:
    int refs_ = 1;
};

struct DeferPool {
    static void Drain();
    static size_t Pending();
};

// Intrusive holder: retains on copy, releases on destruction.
template <class T>
class Ptr {
  public:
    Ptr() = default;
    Ptr(T* p) : p_(p) {
        if (p_) p_->Retain();
    }
    Ptr(const Ptr& o) : p_(o.p_) {
        if (p_) p_->Retain();
    }
    Ptr(Ptr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ptr() {
        if (p_) p_->Release();
    }
    Ptr& operator=(const Ptr& o) {
        Ptr(o).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept {
        Ptr(std::move(o)).swap(*this);
        return *this;
    }
    Ptr& operator=(T* p) {
        Ptr(p).swap(*this);
        return *this;
    }
    void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }

  private:
    T* p_ = nullptr;
};

// new T(args...); a false Init() deletes it and gives null, otherwise the object is deferred.
template <class T, class... A>
T* Make(A&&... a) {
    T* t = new T(std::forward<A>(a)...);
    if (!t->Init()) {
        t->Release();
        return nullptr;
    }
    t->Defer();
    return t;
}

// The engine's log: one line per call, printf style.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogLine(const std::string& line);
// Every line also goes to the sink (tests capture lines). An empty function removes it.
void SetLogSink(std::function<void(const std::string&)> sink);
// Lines also go to stderr when on (the desktop host's --log).
void SetLogToStderr(bool on);

// The engine's own generator, fixed seed. The engine never draws from the C library's generators.
std::mt19937& EngineRandom();

}  // namespace gx
