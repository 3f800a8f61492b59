// A multicast event: handlers added and removed at any time, from any thread. Raising calls a
// snapshot of the handlers on the raising thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace vestrano {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id add(Handler handler) {
    std::lock_guard guard(m_mutex);
    m_handlers.emplace_back(++m_lastId, std::move(handler));
    return m_lastId;
  }

  void remove(Id id) {
    std::lock_guard guard(m_mutex);
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
  }

  bool hasHandlers() const {
    std::lock_guard guard(m_mutex);
    return !m_handlers.empty();
  }

  void raise(Args... args) const {
    std::vector<std::pair<Id, Handler>> snapshot;
    {
      std::lock_guard guard(m_mutex);
      snapshot = m_handlers;
    }
    for (const auto& entry : snapshot) entry.second(args...);
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::pair<Id, Handler>> m_handlers;
  Id m_lastId = 0;
};

}  // namespace vestrano
