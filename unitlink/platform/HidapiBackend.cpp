#include <hidapi.h>

#include <filesystem>
#include <string>
#include <system_error>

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

// Where a hidraw node sits: its HID device's name, which the kernel numbers afresh at every plug
// ("0003:04D8:003C.0005"), and the USB port path of the device above it ("1-2.3", from the
// interface "1-2.3:1.0").
struct NodePlace {
  std::string hidDevice;
  std::string port;
};

NodePlace placeOf(const std::string& node) {
  namespace fs = std::filesystem;
  NodePlace place;
  std::error_code ec;
  const fs::path hid = fs::canonical(fs::path("/sys/class/hidraw") / fs::path(node).filename() / "device", ec);
  if (ec) return place;
  place.hidDevice = hid.filename().string();
  const std::string interface = hid.parent_path().filename().string();
  if (auto colon = interface.find(':'); colon != std::string::npos) place.port = interface.substr(0, colon);
  return place;
}

class HidapiBackend final : public IHidBackend {
 public:
  std::unique_ptr<IHidDevice> open(uint16_t vendorId, uint16_t productId) override {
    hid_device* handle = hid_open(vendorId, productId, nullptr);
    if (!handle) return nullptr;
    return std::make_unique<HidapiDevice>(handle);
  }

  std::unique_ptr<IHidDevice> openUnit(uint16_t vendorId, uint16_t productId, const std::string& unit,
                                       std::string& identity) override {
    std::string path, found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (hid_device_info* info = list; info; info = info->next) {
      if (!info->path) continue;
      const NodePlace place = placeOf(info->path);
      if (unit != info->path && (place.port.empty() || unit != place.port)) continue;
      if (place.hidDevice.empty() || (!identity.empty() && identity != place.hidDevice)) break;
      path = info->path;
      found = place.hidDevice;
      break;
    }
    hid_free_enumeration(list);
    if (path.empty()) return nullptr;
    hid_device* handle = hid_open_path(path.c_str());
    if (!handle) return nullptr;
    identity = found;
    return std::make_unique<HidapiDevice>(handle);
  }
};

}  // namespace

std::shared_ptr<IHidBackend> hidapiBackend() {
  static auto backend = std::make_shared<HidapiBackend>();
  return backend;
}

}  // namespace unitlink
