// Unbounded first-in first-out queue between the threads that post requests and the worker.
// Once closed it takes nothing more; it is completed when closed and empty.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace vestrano {

template <class T>
class RequestQueue {
 public:
  // False (the item is dropped) once the queue is closed.
  bool add(T item) {
    {
      std::lock_guard guard(m_mutex);
      if (m_closed) return false;
      m_items.push_back(std::move(item));
    }
    m_ready.notify_one();
    return true;
  }

  // Waits up to `timeout` for an item; returns at once when one is waiting or the queue is
  // completed.
  std::optional<T> take(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_ready.wait_for(lock, timeout, [this] { return !m_items.empty() || m_closed; });
    if (m_items.empty()) return std::nullopt;
    T item = std::move(m_items.front());
    m_items.pop_front();
    return item;
  }

  void close() {
    {
      std::lock_guard guard(m_mutex);
      m_closed = true;
    }
    m_ready.notify_all();
  }

  // Drops the waiting items that `drop` selects; returns how many went.
  template <class Pred>
  std::size_t removeIf(Pred drop) {
    std::lock_guard guard(m_mutex);
    const std::size_t before = m_items.size();
    std::erase_if(m_items, drop);
    return before - m_items.size();
  }

  std::size_t size() const {
    std::lock_guard guard(m_mutex);
    return m_items.size();
  }

  bool isClosed() const {
    std::lock_guard guard(m_mutex);
    return m_closed;
  }

  bool isCompleted() const {
    std::lock_guard guard(m_mutex);
    return m_closed && m_items.empty();
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<T> m_items;
  bool m_closed = false;
};

}  // namespace vestrano
