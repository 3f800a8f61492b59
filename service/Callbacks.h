// Binding the library's two callbacks to the wrapper's forwarders.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "unitlink/CUnitLink.h"
#include "service/TextConv.h"

namespace vestrano {

using ProgressDelegate = std::function<void(int value)>;
using ModemTransDelegate = std::function<void(bool rd, const QString& data)>;

// The library's function objects keep the forwarder alive. Nothing a handler throws may unwind
// into the library, so both wrappers swallow it.
inline CUnitLink::ProgressCallback makeStdFun(std::shared_ptr<const ProgressDelegate> forwarder) {
  return [forwarder](int value) {
    try {
      (*forwarder)(value);
    } catch (...) {
    }
  };
}

inline CUnitLink::ModemCallback makeStdFun(std::shared_ptr<const ModemTransDelegate> forwarder) {
  return [forwarder](bool rd, const char* data, int size) {
    try {
      (*forwarder)(rd, fromCodePage(data, size > 0 ? std::size_t(size) : 0));
    } catch (...) {
    }
  };
}

// Progress reaches the program only while one of the long operations runs: bound here, unbound
// on every exit path.
class AutoProgress {
 public:
  AutoProgress(CUnitLink& lib, CUnitLink::ProgressCallback fn) : m_lib(lib) {
    m_lib.setProgressCallback(std::move(fn));
  }
  ~AutoProgress() { m_lib.setProgressCallback({}); }
  AutoProgress(const AutoProgress&) = delete;
  AutoProgress& operator=(const AutoProgress&) = delete;

 private:
  CUnitLink& m_lib;
};

}  // namespace vestrano
