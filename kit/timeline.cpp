// The timeline's stepping: tween timing, finish callbacks and safe changes during a step.
#include "kit/timeline.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace cinder {

// Eases with zero slope at both ends: 0 gives 0, 0.5 gives -0.5 * (cos(pi/2) - 1) = 0.5, and 1
// gives 1.
float easeInOutSine(float f) {
    const float pi = 3.1415927f;
    return -0.5f * (std::cos(pi * f) - 1.0f);
}

// Written so that a NaN duration counts as zero too.
TimelineItem::TimelineItem(const void* target, double startTime, float duration)
    : target_(target), startTime_(startTime), duration_(duration > 0.0f ? duration : 0.0f) {}

// Nothing happens before the start time or once the item has ended. begin() runs once, on the
// first step at or after the start. ended_ is set before the finish callback runs, so the callback
// already sees the item as ended.
void TimelineItem::stepTo(double now) {
    if (ended_ || now < startTime_) return;
    if (!begun_) {
        begun_ = true;
        begin();
    }
    if (now < endTime()) {
        // Elapsed fraction: an item starting at 2 with duration 4, stepped at 3, gets 0.25.
        write(static_cast<float>((now - startTime_) / duration_));
        return;
    }
    write(1.0f);
    ended_ = true;
    if (finishFn_) finishFn_();
}

TweenOptions& TweenOptions::finishFn(std::function<void()> fn) {
    item_->setFinishFn(std::move(fn));
    return *this;
}

Timeline::Timeline() = default;
Timeline::~Timeline() = default;

// During a step a new item waits in pending_, so the index loop over items_ in stepItems is never
// disturbed.
TweenOptions Timeline::add(std::shared_ptr<TimelineItem> item) {
    (stepping_ ? pending_ : items_).push_back(item);
    return TweenOptions(std::move(item));
}

void Timeline::endTweensOf(const void* target) {
    for (auto* list : {&items_, &pending_}) {
        for (const auto& item : *list) {
            if (item->target() == target) item->end();
        }
    }
}

// Returns the latest end among the target's unended items, never earlier than the current time, so
// a new tween can queue behind them.
double Timeline::startTimeAfter(const void* target) const {
    double start = currentTime_;
    for (const auto* list : {&items_, &pending_}) {
        for (const auto& item : *list) {
            if (item->target() == target && !item->isEnded()) start = std::max(start, item->endTime());
        }
    }
    return start;
}

void Timeline::stepTo(double seconds) {
    assert(!stepping_ && "a finish callback must not step its own timeline");
    currentTime_ = seconds;
    stepping_ = true;
    // stepping_ is cleared and pending items are merged even when an item throws; the exception is
    // then rethrown.
    try {
        stepItems();
    } catch (...) {
        finishStep();
        throw;
    }
    finishStep();
}

void Timeline::clear() {
    assert(!stepping_ && "a finish callback must not clear its own timeline");
    // Outside a step nothing is pending.
    items_.clear();
}

void Timeline::stepItems() {
    // By index: finish callbacks may end items but only ever add to pending_, never to items_.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->stepTo(currentTime_);
    }
}

void Timeline::finishStep() {
    stepping_ = false;
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const auto& item) { return item->isEnded(); }),
                 items_.end());
    // Pending items join items_ only if not already ended, for example by endTweensOf in the same
    // step. They are first stepped at the next step.
    for (auto& item : pending_) {
        if (!item->isEnded()) items_.push_back(std::move(item));
    }
    pending_.clear();
}

}  // namespace cinder
