// Every public operation runs through one of these: the lock for its whole run, and no
// exception across the library boundary (a throw becomes the operation's failure result).
#pragma once

#include <Poco/Mutex.h>

#include <utility>

namespace unitlink {

template <class Result, class Body>
Result guarded(Poco::Mutex& lock, Result onError, Body&& body) noexcept {
  try {
    Poco::Mutex::ScopedLock scoped(lock);
    return std::forward<Body>(body)();
  } catch (...) {
    return onError;
  }
}

template <class Result, class Body>
Result unlocked(Result onError, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return onError;
  }
}

}  // namespace unitlink
