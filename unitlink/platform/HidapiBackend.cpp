#include <hidapi.h>

#include "unitlink/Platform.h"

namespace unitlink {
namespace {

class HidapiDevice final : public IHidDevice {
 public:
  explicit HidapiDevice(hid_device* handle) : m_handle(handle) {}
  ~HidapiDevice() override { hid_close(m_handle); }
  int setNonblocking(int nonblock) override { return hid_set_nonblocking(m_handle, nonblock); }
  int write(const unsigned char* data, std::size_t length) override {
    return hid_write(m_handle, data, length);
  }
  int read(unsigned char* data, std::size_t length) override { return hid_read(m_handle, data, length); }
  // Waits in the kernel (poll) whatever the non-blocking setting. A signal that interrupts the
  // wait also gives -1; only a second, immediate read that fails too means the device is gone.
  int readTimeout(unsigned char* data, std::size_t length, int milliseconds) override {
    int rc = hid_read_timeout(m_handle, data, length, milliseconds);
    if (rc == -1) rc = hid_read_timeout(m_handle, data, length, 0);
    return rc;
  }

 private:
  hid_device* m_handle;
};

class HidapiBackend final : public IHidBackend {
 public:
  std::unique_ptr<IHidDevice> open(uint16_t vendorId, uint16_t productId) override {
    hid_device* handle = hid_open(vendorId, productId, nullptr);
    if (!handle) return nullptr;
    return std::make_unique<HidapiDevice>(handle);
  }
};

}  // namespace

std::shared_ptr<IHidBackend> hidapiBackend() {
  static auto backend = std::make_shared<HidapiBackend>();
  return backend;
}

}  // namespace unitlink
