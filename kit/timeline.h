// Animated values and the tweens that move them, stepped once per frame by the application.
// Times are seconds on the timeline's own clock (the application steps it to its elapsed time).
#pragma once

#include <functional>
#include <memory>
#include <optional>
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
T lerp(const T& start, const T& end, float e) {
    return start * (1.0f - e) + end * e;
}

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

// One tween's timing and finish callback; Tween<T> holds the values it writes.
class TimelineItem {
public:
    // A negative duration counts as zero.
    TimelineItem(const void* target, double startTime, float duration);
    virtual ~TimelineItem() = default;
    TimelineItem(const TimelineItem&) = delete;
    TimelineItem& operator=(const TimelineItem&) = delete;

    const void* target() const { return target_; }
    double endTime() const { return startTime_ + duration_; }
    bool isEnded() const { return ended_; }
    // It writes nothing more and its finish callback never runs.
    void end() { ended_ = true; }
    void setFinishFn(std::function<void()> fn) { finishFn_ = std::move(fn); }

    // Does nothing before the start time. Otherwise writes the value for `now`; at or past
    // the end time it writes the end value, ends itself and runs the finish callback.
    void stepTo(double now);

private:
    // Called once, just before the first write.
    virtual void begin() {}
    // fraction is 0..1 of the duration; at 1 the end value is written exactly.
    virtual void write(float fraction) = 0;

    const void* target_;
    double startTime_;
    float duration_;
    bool begun_ = false;
    bool ended_ = false;
    std::function<void()> finishFn_;
};

template <typename T>
class Tween : public TimelineItem {
public:
    // Without a start value the tween starts from the value the target holds when it begins.
    Tween(Anim<T>* target, std::optional<T> start, const T& end, double startTime, float duration, EaseFn ease)
        : TimelineItem(target, startTime, duration), target_(target), start_(std::move(start)), end_(end),
          ease_(std::move(ease)) {}

private:
    void begin() override {
        if (!start_) start_ = target_->value();
    }
    void write(float fraction) override {
        *target_->ptr() = fraction >= 1.0f ? end_ : lerp(*start_, end_, ease_(fraction));
    }

    Anim<T>* target_;
    std::optional<T> start_;
    T end_;
    EaseFn ease_;
};

// Returned by apply/appendTo so the caller can set what runs when the tween ends.
class TweenOptions {
public:
    explicit TweenOptions(std::shared_ptr<TimelineItem> item) : item_(std::move(item)) {}
    // Runs once, inside the first step at or past the tween's end time.
    TweenOptions& finishFn(std::function<void()> fn);

private:
    std::shared_ptr<TimelineItem> item_;
};

// Steps its tweens in the order they were made, so a tween that begins where the one before it
// ended (appendTo) starts from the value that one left. A finish callback may end and start
// tweens, of the same value too: tweens made during a step are first stepped in the next step,
// so a cycle of no length advances once per step instead of looping forever.
class Timeline {
public:
    Timeline();
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    // Ends every earlier tween of the value and starts one at the current time.
    template <typename T>
    TweenOptions apply(Anim<T>* target, const T& start, const T& end, float duration,
                       EaseFn ease = EaseInOutSine()) {
        endTweensOf(target);
        return add(std::make_shared<Tween<T>>(target, start, end, currentTime_, duration, std::move(ease)));
    }

    // Starts at the later of now and the end of the value's last tween, from the value it
    // holds at that moment.
    template <typename T>
    TweenOptions appendTo(Anim<T>* target, const T& end, float duration, EaseFn ease = EaseInOutSine()) {
        return add(std::make_shared<Tween<T>>(target, std::nullopt, end, startTimeAfter(target), duration,
                                              std::move(ease)));
    }

    // Advances to an absolute time in seconds: writes every running tween's value and runs the
    // finish callbacks of tweens that end at or before it.
    void stepTo(double seconds);
    double getCurrentTime() const { return currentTime_; }
    // Drops every tween unfinished, with its finish callback, so nothing is left pointing at
    // their values or at what the callbacks captured. Not from a finish callback.
    void clear();

private:
    TweenOptions add(std::shared_ptr<TimelineItem> item);
    void endTweensOf(const void* target);
    double startTimeAfter(const void* target) const;
    void stepItems();
    void finishStep();

    double currentTime_ = 0.0;
    std::vector<std::shared_ptr<TimelineItem>> items_;
    std::vector<std::shared_ptr<TimelineItem>> pending_;  // made during a step
    bool stepping_ = false;
};

}  // namespace cinder
