// Orderings that Qt guarantees out of the thread race detector's sight: its mutexes and reference
// counts live in a library built without the detector. `publishHappensBefore(key)` on one thread,
// then `observeHappensBefore(key)` on another, tells the detector that everything before the first
// comes before everything after the second. Only state what Qt truly guarantees; in a build
// without the detector both are nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VESTRANO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VESTRANO_THREAD_SANITIZER 1
#endif
#endif

#ifdef VESTRANO_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace vestrano {

inline void publishHappensBefore([[maybe_unused]] const void* key) {
#ifdef VESTRANO_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(key));
#endif
}

inline void observeHappensBefore([[maybe_unused]] const void* key) {
#ifdef VESTRANO_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace vestrano
