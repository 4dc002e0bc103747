// Animated values and the tweens that move them, stepped once per frame by the application.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace cinder {

using EaseFn = std::function<float(float)>;

// e = -0.5 * (cos(pi * f) - 1), in single precision.
float easeInOutSine(float f);
struct EaseInOutSine {
    float operator()(float f) const { return easeInOutSine(f); }
};

// start * (1 - e) + end * e, per component.
template <typename T>
T lerp(const T& start, const T& end, float e);

class TimelineItem;

// A value that tweens on a Timeline overwrite. It must outlive the tweens that target it.
template <typename T>
class Anim {
public:
    Anim() = default;
    explicit Anim(const T& v) : value_(v) {}
    Anim(const Anim&) = delete;
    Anim& operator=(const Anim&) = delete;
    Anim& operator=(const T& v) { value_ = v; return *this; }

    const T& value() const { return value_; }
    const T& operator()() const { return value_; }
    T* ptr() { return &value_; }

private:
    T value_{};
};

class Timeline;

// Returned by apply/appendTo so the caller can set what runs when the tween ends.
class TweenOptions {
public:
    explicit TweenOptions(std::shared_ptr<TimelineItem> item) : item_(std::move(item)) {}
    TweenOptions& finishFn(std::function<void()> fn);

private:
    std::shared_ptr<TimelineItem> item_;
};

class Timeline {
public:
    Timeline();
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Ends every earlier tween of the value and starts one at the current time.
    template <typename T>
    TweenOptions apply(Anim<T>* target, const T& start, const T& end, float duration,
                       EaseFn ease = EaseInOutSine());
    // Starts at the later of now and the end of the value's last tween, from the value it
    // holds at that moment.
    template <typename T>
    TweenOptions appendTo(Anim<T>* target, const T& end, float duration, EaseFn ease = EaseInOutSine());

    // Advances to an absolute time in seconds: writes every running tween's value and runs the
    // finish callbacks of tweens that end at or before it.
    void stepTo(double seconds);
    double getCurrentTime() const { return currentTime_; }

private:
    TweenOptions add(std::shared_ptr<TimelineItem> item, const void* target, bool replace);
    double endTimeOf(const void* target) const;

    double currentTime_ = 0.0;
    std::vector<std::shared_ptr<TimelineItem>> items_;
    std::vector<std::shared_ptr<TimelineItem>> pending_;  // created during a step
    bool stepping_ = false;
};

}  // namespace cinder

