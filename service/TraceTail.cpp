/*
 * Sits between the library's trace and its output. routeTrace installs keep as the library's sink.
 * keep stores each line in a bounded deque under one mutex and forwards it. traceTail reads the
 * kept lines back.
 */
#include "TraceTail.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace vestrano {

namespace {

struct Tail {
  std::mutex mutex;
  std::deque<std::string> lines;
  unitlink::TraceSink passOn;
  bool routed = false;
};

// Never destroyed: a worker thread may still trace while the program ends.
Tail& tail() {
  static Tail* const kept = new Tail;
  return *kept;
}

void keep(const char* text) {
  Tail& t = tail();
  unitlink::TraceSink passOn;
  {
    std::lock_guard lock(t.mutex);
    t.lines.emplace_back(text);
    // The deque never holds more than kTraceTailLines; the oldest line goes first.
    if (t.lines.size() > kTraceTailLines) t.lines.pop_front();
    // The sink is copied under the lock and called after it, so a slow sink does not block other
    // threads keeping lines.
    passOn = t.passOn;
  }
  if (passOn) {
    passOn(text);
  } else {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

}  // namespace

void routeTrace(unitlink::TraceSink passOn) {
  Tail& t = tail();
  {
    std::lock_guard lock(t.mutex);
    t.passOn = std::move(passOn);
    t.routed = true;
  }
  unitlink::setTraceSink(&keep);
}

QByteArray traceTail() {
  Tail& t = tail();
  std::lock_guard lock(t.mutex);
  QByteArray all;
  for (const std::string& line : t.lines) all += QByteArray::fromStdString(line);
  return all;
}

bool traceTailKept() {
  Tail& t = tail();
  std::lock_guard lock(t.mutex);
  return t.routed;
}

}  // namespace vestrano
