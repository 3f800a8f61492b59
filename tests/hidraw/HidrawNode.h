// One emulated hidraw device in the umockdev testbed: the sysfs chain USB device -> interface ->
// HID device -> hidraw node, and /dev/hidrawN backed by a pseudo terminal, so poll() and the
// hang-up at unplug are real. umockdev hands every read(), write() and ioctl() on the node to
// this object on its worker thread; nothing there blocks.
//
// Host write: 65 bytes, report id 0 first (no numbered reports), anything else is EINVAL.
// Host read:  one input report per read(), cut to the caller's length (the rest is dropped, as
//             hidraw does); nothing pending is EAGAIN.
// Unplugged:  reads fail with EIO and poll() reports a hang-up, writes fail with ENODEV.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "UsbHidIdentity.h"

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace hidraw {

// Where the device sits: its USB port name.
struct NodePlace {
  std::string port = "1-1";
};

class HidrawNode {
 public:
  static constexpr std::size_t kReportSize = 64;
  static constexpr std::size_t kWriteSize = kReportSize + 1;

  // Receives each output report (its 64 bytes, report id removed) on umockdev's worker thread;
  // false when the device was gone before the report reached it (the host's write fails).
  using OutputHandler = std::function<bool(const unsigned char* report)>;

  HidrawNode(UsbHidIdentity identity, NodePlace place, OutputHandler onOutput);
  ~HidrawNode();

  // Adds the device to the testbed. Each plug takes a fresh HID instance id and the next free
  // hidraw minor of the process (umockdev cannot make a removed node name again).
  bool plug();
  // Hangs up and removes the device with its node.
  void unplug();
  // The device side is gone from now on (reads, writes, poll) while the sysfs entries stay
  // until unplug(). Safe from the output handler.
  void hangUp();
  bool plugged() const { return m_plugged; }

  // A udev event ("add", "remove") for the hidraw device, as the kernel sends at hot-plug.
  void announce(const char* action);

  // Queues one input report for the host. Safe from the output handler.
  void pushInput(const unsigned char* report);

  // /dev/hidrawN of the current (or last) plug.
  const std::string& devNode() const { return m_devNode; }
  std::string hidrawSysPath() const;
  // Writes refused for their length or report id since construction.
  long refusedWrites() const { return m_refusedWrites; }

  HidrawNode(const HidrawNode&) = delete;
  HidrawNode& operator=(const HidrawNode&) = delete;

 private:
  static int onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
  static int onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
  static int onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
  void handleIoctl(UMockdevIoctlClient* client);
  void handleRead(UMockdevIoctlClient* client);
  void handleWrite(UMockdevIoctlClient* client);

  std::string usbSysPath() const;
  std::string interfaceSysPath() const;
  std::string hidSysPath() const;
  std::string sysfsTree() const;
  bool linkCharDevice();
  bool readWholeReport(unsigned char* report);

  const UsbHidIdentity m_identity;
  const NodePlace m_place;
  const OutputHandler m_onOutput;
  UMockdevIoctlBase* m_handler = nullptr;
  int m_instance = 0;            // HID instance id of the current plug
  int m_minor = -1;              // hidraw minor of the current plug
  std::string m_devNode;
  std::string m_charLink;        // /sys/dev/char/<major:minor> of the current plug
  bool m_plugged = false;

  std::mutex m_ptyMutex;         // guards the two descriptors below against hangUp()
  int m_master = -1;             // umockdev's PTY master: bytes written here reach the host
  int m_reader = -1;             // our end of the host's side, to take one report per read
  std::atomic<bool> m_gone{true};
  std::atomic<long> m_refusedWrites{0};
};

}  // namespace hidraw
