// Milliseconds since the program started, as the game's noise seeding expects of clock().
#pragma once

namespace cinder {

long clock();

}  // namespace cinder
