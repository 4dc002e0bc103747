// The points at which thrust starts and stops: a place to hang effects such as engine sound.
#pragma once

class ThrustHooks {
public:
    void onThrustStart() {}
    void onThrustStop(float /*level*/) {}
};
